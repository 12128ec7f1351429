// The fernwhistle program in its window: it starts, runs the frames asked for and saves
// the last one.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "engine/desktop/ImageFile.h"
#include "support/TestEnv.h"

extern char** environ;

namespace {

int runClient(std::vector<std::string> args) {
    args.insert(args.begin(), FW_CLIENT_BINARY);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ClientWindow, SavesAScreenshotOfTheSceneItReachesAtStart) {
    fwtest::TestEnv env;
    std::string shot = env.writable() + "start.png";
    ASSERT_EQ(runClient({"--frames", "30", "--screenshot", shot, "--data-dir", env.writable(),
                         "--log-level", "warn"}),
              0);
    auto image = eng::loadImageFile(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 375);
    EXPECT_EQ(image->height, 667);

    std::string wide = env.writable() + "wide.jpg";
    ASSERT_EQ(runClient({"--frames", "2", "--window", "600x400", "--screenshot", wide, "--data-dir",
                         env.writable(), "--log-level", "warn"}),
              0);
    image = eng::loadImageFile(wide);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 600);
    EXPECT_EQ(image->height, 400);
    EXPECT_NE(runClient({"--window", "600by400", "--frames", "1"}), 0);
    EXPECT_NE(runClient({"--screenshot", shot}), 0);  // needs --frames
}

}  // namespace
