#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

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
#include "support/ChildProcess.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

using wiretest::readFile;

// The road against the stand-in update server.
class StandinRoad : public wiretest::RoadOnTheWire {
  protected:
    // The base constructor has already replaced the whole NetConfig with one holding the site's
    // public key, so the document URL can only be set here, in the body, once the server exists to
    // give it.
    explicit StandinRoad(int target) : RoadOnTheWire(target), server(site) {
        fw::G::NetConfig().configVellUrl = {server.documentUrl()};
    }

    // Built from the base's site, and as a derived member destroyed before it, so the server does
    // not outlive the site it serves.
    standin::UpdateServer server;
};

class DesktopRoad : public StandinRoad {
  protected:
    DesktopRoad() : StandinRoad(eng::platform::kWindows) {}
};

TEST_F(DesktopRoad, GoesFromTheStartImageThroughTheSignedDocumentToTheLoginScene) {
    site.setFiles(4, 1, {{"res/a.txt", "alpha"}});
    site.setDocument(standin::standinDocument(server.downloadUrl(), 4));
    // Capturing has to begin before run(), or the acceptance line checked below could be missed.
    eng::logging::Capture log;
    fw::LaunchUpdater::run();
    // False also when the road stops at a tip box, so a refused document fails here and the checks
    // below are not reached.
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
    // Removing "up/" takes the first run's files and its LATEST.json with it. The package then
    // declares version 0 with cpp_version 1, which matches the 1 passed to setFiles below, while
    // the site moves on to version 3.
    fs::create_directories(env.writable() + "package/res/");
    std::ofstream(env.writable() + "package/res/LATEST.json")
        << R"({"version": 0, "cpp_version": 1})";
    site.setFiles(3, 1, {{"res/c.txt", "gamma"}});
    site.setDocument(standin::standinDocument(server.downloadUrl(), 3));
    // Both runs share this process's globals, and runUntilLaunched reads the current updater and
    // app from them, so the first run's frame is dropped before the second starts.
    fw::G::dropFrame();
    fw::LaunchUpdater::run();
    ASSERT_TRUE(runUntilLaunched());
    EXPECT_EQ(site.hits("update.zip"), 1);
    EXPECT_EQ(readFile(env.writable() + "up/res/c.txt"), "gamma");
    EXPECT_TRUE(fs::exists(env.writable() + "up/FistLogin.json"));
}

// ---- the programs themselves

// The stand-in program on loopback, with a signing key of its own, for the client program.
class DesktopRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string key = dir + "standin.pem";
        // The stream is a temporary that closes at the end of the statement, so the key is fully
        // on disk before the child process is given its path.
        std::ofstream(key) << eng::crypto::SigningKey::generate().toPem();
        standin = std::make_unique<fwtest::ChildProcess>(
            std::vector<std::string>{FW_STANDIN_BIN, "--endpoints-out", endpoints, "--key", key},
            dir + "standin.log", true);
        ASSERT_TRUE(standin->ok());
        ASSERT_TRUE(standin->waitFor("ready")) << readFile(dir + "standin.log");
    }
    // Runs the headless client on `dataDir` to its end; its exit code.
    int runClient(const std::string& dataDir) {
        fwtest::ChildProcess client({FW_CLIENT_BIN, "--headless", "--frames", "240", "--data-dir",
                                     dataDir, "--config", endpoints},
                                    dir + "client.log");
        // A client that could not be started gives -1, which fails the tests' comparison with 0.
        return client.ok() ? client.wait() : -1;
    }

    // Declaration order matters: dir is taken from env and endpoints from dir, and standin,
    // declared last, is destroyed before the environment whose folder it uses.
    fwtest::TestEnv env;
    std::string dir = env.writable();
    std::string endpoints = dir + "endpoints.json";
    std::unique_ptr<fwtest::ChildProcess> standin;
};

TEST_F(DesktopRun, PrintsTheRoadItTook) {
    EXPECT_EQ(runClient(dir + "data"), 0);
    std::string out = readFile(dir + "client.log");
    // Each step is looked for anywhere in the output, so this proves that it was printed, not the
    // order.
    for (const char* step : {"start-up document from", "start-up document accepted", "update step",
                             "launchGame", "login scene opened"}) {
        EXPECT_NE(out.find(step), std::string::npos) << step << "\n" << out;
    }
    EXPECT_TRUE(fs::exists(dir + "data/up/userPrivacy.json"));
}

// A player's settings file under a data folder given relative to the working folder is
// read and kept, not replaced by an empty one.
TEST_F(DesktopRun, ARelativeDataFolderKeepsThePlayersSettings) {
    fs::create_directories(dir + "rel");
    std::ofstream(dir + "rel/.LocalSettings")
        << R"({"readUserInfo": true, "100001": {"gameData": {"keep": 42}}})";
    const fs::path cwd = fs::current_path();
    // The working folder belongs to the whole process. It is put back before any check, because a
    // failing ASSERT returns at once and would leave later tests in this folder.
    fs::current_path(dir);
    const int code = runClient("rel");
    fs::current_path(cwd);
    EXPECT_EQ(code, 0) << readFile(dir + "client.log");
    auto kept = eng::json::parse(readFile(dir + "rel/.LocalSettings"));
    ASSERT_TRUE(kept) << readFile(dir + "rel/.LocalSettings");
    EXPECT_EQ((*kept)["readUserInfo"], true);
    EXPECT_EQ((*kept)["100001"]["gameData"]["keep"], 42);
    EXPECT_TRUE(fs::exists(dir + "rel/up/userPrivacy.json"));
}

}  // namespace
