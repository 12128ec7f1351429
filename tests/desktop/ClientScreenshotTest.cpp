// The fernwhistle program in its window: it starts, runs the frames asked for and saves
// the last one.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/desktop/ImageFile.h"
#include "support/TestEnv.h"
#include "support/ThisMachine.h"

extern char** environ;

namespace {

// The environment of the client: ours, without the leak check at its exit. The display's
// and sound's library threads are still winding down when the program ends, and the leak
// checker cannot stop them reliably then (it fails now and then instead of checking); the
// client's own code is leak-checked by the tests that run it in-process.
std::vector<std::string> clientEnvironment() {
    std::vector<std::string> env;
    std::string lsan = "LSAN_OPTIONS=detect_leaks=0";
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        if (entry.starts_with("LSAN_OPTIONS=")) {
            lsan = std::string(entry) + ":detect_leaks=0";
        } else {
            env.emplace_back(entry);
        }
    }
    env.push_back(lsan);
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> list;
    for (auto& s : strings) list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

// A settings file in the test's folder that keeps the client on this machine: every address
// it would reach at start leads to a loopback port that refuses. Its path.
std::string onThisMachine(const fwtest::TestEnv& env) {
    const std::string origin = fwtest::refusingOrigin();
    const nlohmann::json settings = {
        {"configVellUrl", {origin + "/config"}},
        {"BaseWebUrl", origin + "/"},
        {"ShareWebUrl", origin + "/"},
        {"ServerAddr",
         {{"ip", "127.0.0.1"}, {"port", std::stoi(origin.substr(origin.rfind(':') + 1))}}},
        {"desktopTestAvatar", ""},
        {"robotImageUrl", origin + "/robot"},
        {"relayPangle", origin},
        {"relayKuaishou", origin},
        {"relayGdt", origin},
        {"wechatOauthBase", origin}};
    const std::string path = env.writable() + "settings.json";
    std::ofstream(path) << settings.dump();
    return path;
}

int runClient(std::vector<std::string> args) {
    args.insert(args.begin(), FW_CLIENT_BINARY);
    std::vector<std::string> env = clientEnvironment();
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ClientWindow, SavesAScreenshotOfTheSceneItReachesAtStart) {
    fwtest::TestEnv env;
    std::string shot = env.writable() + "start.png";
    const std::string settings = onThisMachine(env);
    ASSERT_EQ(runClient({"--frames", "30", "--screenshot", shot, "--data-dir", env.writable(),
                         "--log-level", "warn", "--config", settings}),
              0);
    auto image = eng::loadImageFile(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 375);
    EXPECT_EQ(image->height, 667);

    std::string wide = env.writable() + "wide.jpg";
    ASSERT_EQ(runClient({"--frames", "2", "--window", "600x400", "--screenshot", wide, "--data-dir",
                         env.writable(), "--log-level", "warn", "--config", settings}),
              0);
    image = eng::loadImageFile(wide);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 600);
    EXPECT_EQ(image->height, 400);
    EXPECT_NE(runClient({"--window", "600by400", "--frames", "1"}), 0);
    EXPECT_NE(runClient({"--screenshot", shot}), 0);  // needs --frames
}

}  // namespace
