#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "G.h"
#include "RoadOnTheWire.h"
#include "app/update/LaunchUpdater.h"
#include "app/update/Updater.h"
#include "app/update/VersionList.h"
#include "config/NetConfig.h"
#include "engine/base/Log.h"
#include "engine/crypto/Signature.h"
#include "engine/host/Host.h"
#include "engine/http/Http.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "standin/update/UpdateServer.h"
#include "standin/update/UpdateSite.h"
#include "support/TestEnv.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using wiretest::readFile;

// The road against the stand-in update server.
class StandinRoad : public wiretest::RoadOnTheWire {
  protected:
    explicit StandinRoad(int target) : RoadOnTheWire(target), server(site) {
        fw::G::NetConfig().configVellUrl = {server.documentUrl()};
    }

    standin::UpdateServer server;
};

class DesktopRoad : public StandinRoad {
  protected:
    DesktopRoad() : StandinRoad(eng::platform::kWindows) {}
};

TEST_F(DesktopRoad, GoesFromTheStartImageThroughTheSignedDocumentToTheLoginScene) {
    site.setFiles(4, 1, {{"res/a.txt", "alpha"}});
    site.setDocument(standin::standinDocument(server.downloadUrl(), 4));
    eng::logging::Capture log;
    fw::LaunchUpdater::run();
    ASSERT_TRUE(runUntilLaunched());
    env.runFrames(2);
    EXPECT_TRUE(log.contains("start-up document accepted"));
    EXPECT_TRUE(log.contains("login scene opened"));
    EXPECT_EQ(fw::G::NetConfig().downloadUrl, server.downloadUrl());
    // The desktop build has no hot update.
    EXPECT_EQ(site.hits("LATEST.json"), 0);
    EXPECT_FALSE(fs::exists(env.writable() + "up/res/a.txt"));
}

class AndroidRoad : public StandinRoad {
  protected:
    AndroidRoad() : StandinRoad(eng::platform::kAndroid) {}
};

TEST_F(AndroidRoad, UpdatesItsFilesFromTheStandin) {
    site.setFiles(2, 1, {{"res/a.txt", "alpha"}, {"res/ui/b.json", "{\"b\":1}"}});
    site.setDocument(standin::standinDocument(server.downloadUrl(), 2));
    fw::LaunchUpdater::run();
    ASSERT_TRUE(runUntilLaunched());
    EXPECT_EQ(readFile(env.writable() + "up/res/a.txt"), "alpha");
    EXPECT_EQ(readFile(env.writable() + "up/res/ui/b.json"), "{\"b\":1}");
    EXPECT_EQ(fw::decodeVersionJson(readFile(env.writable() + "up/LATEST.json")).version, 2);

    // The first run of a package at the server's package version takes the archive.
    fs::remove_all(env.writable() + "up/");
    fs::create_directories(env.writable() + "package/res/");
    std::ofstream(env.writable() + "package/res/LATEST.json")
        << R"({"version": 0, "cpp_version": 1})";
    site.setFiles(3, 1, {{"res/c.txt", "gamma"}});
    site.setDocument(standin::standinDocument(server.downloadUrl(), 3));
    fw::G::dropFrame();
    fw::LaunchUpdater::run();
    ASSERT_TRUE(runUntilLaunched());
    EXPECT_EQ(site.hits("update.zip"), 1);
    EXPECT_EQ(readFile(env.writable() + "up/res/c.txt"), "gamma");
    EXPECT_TRUE(fs::exists(env.writable() + "up/FistLogin.json"));
}

// ---- the programs themselves

// A program with its output in a file, or, with `piped`, its standard output readable here.
class Process {
  public:
    Process(std::vector<std::string> args, const std::string& output, bool piped = false) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2] = {-1, -1};
        if (piped && ::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (piped) {
            posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
        } else {
            posix_spawn_file_actions_adddup2(&actions, 2, 1);
        }
        ok_ = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (piped) {
            ::close(fds[1]);
            out_ = fds[0];
        }
    }
    // Reads the standard output until `word` appears or it ends.
    bool waitFor(const std::string& word) {
        std::string seen;
        char buf[256];
        ssize_t n = 0;
        while (seen.find(word) == std::string::npos && (n = ::read(out_, buf, sizeof buf)) > 0) {
            seen.append(buf, static_cast<std::size_t>(n));
        }
        return seen.find(word) != std::string::npos;
    }
    ~Process() {
        if (out_ >= 0) ::close(out_);
        if (ok_ && !waited_) {
            ::kill(pid_, SIGTERM);
            wait();
        }
    }
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool ok() const { return ok_; }

  private:
    pid_t pid_ = 0;
    bool ok_ = false;
    bool waited_ = false;
    int out_ = -1;
};

TEST(DesktopRun, PrintsTheRoadItTook) {
    fwtest::TestEnv env;
    std::string dir = env.writable();
    std::string key = dir + "standin.pem";
    std::ofstream(key) << eng::crypto::SigningKey::generate().toPem();
    std::string endpoints = dir + "endpoints.json";
    Process standin({FW_STANDIN_BIN, "--endpoints-out", endpoints, "--key", key},
                    dir + "standin.log", true);
    ASSERT_TRUE(standin.ok());
    ASSERT_TRUE(standin.waitFor("ready")) << readFile(dir + "standin.log");

    Process client({FW_CLIENT_BIN, "--headless", "--frames", "240", "--data-dir", dir + "data",
                    "--config", endpoints},
                   dir + "client.log");
    ASSERT_TRUE(client.ok());
    EXPECT_EQ(client.wait(), 0);
    std::string out = readFile(dir + "client.log");
    for (const char* step : {"start-up document from", "start-up document accepted", "update step",
                             "launchGame", "login scene opened"}) {
        EXPECT_NE(out.find(step), std::string::npos) << step << "\n" << out;
    }
    EXPECT_TRUE(fs::exists(dir + "data/up/userPrivacy.json"));
}

}  // namespace
