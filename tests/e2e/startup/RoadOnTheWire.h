// The start-up road in this process against a stand-in update site on loopback, over real
// HTTP: a fresh engine with a headless host, a scripted native bridge whose network is up,
// a package of our own that holds the login scene's layouts, and the configuration of the
// production choice with the site's public key. The server that serves the site is the
// test's.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "G.h"
#include "app/update/LaunchUpdater.h"
#include "app/update/Updater.h"
#include "config/NetConfig.h"
#include "engine/crypto/Signature.h"
#include "engine/host/Host.h"
#include "engine/http/Http.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "standin/update/UpdateSite.h"
#include "support/TestEnv.h"

namespace wiretest {

namespace fs = std::filesystem;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class RoadOnTheWire : public ::testing::Test {
  protected:
    explicit RoadOnTheWire(int target)
        : targetScope(target),
          bridgeScope(bridge),
          host(env.director()),
          site(eng::crypto::SigningKey::generate()) {
        fw::G::resetProcessForTests();
        env.files().setPackageRoot(env.writable() + "package/");
        env.files().setSearchPaths({env.writable() + "up/", ""});
        fs::create_directories(env.writable() + "up/");
        for (const char* layout : {"denglu/login.json", "popup/popPrivacy/popPrivacyLayer.json"}) {
            fs::path to = env.writable() + "package/res/" + layout;
            fs::create_directories(to.parent_path());
            fs::copy_file(fwtest::TestEnv::sourceDir() + "/res/" + layout, to);
        }
        fw::NetSettings settings;
        settings.startupPublicKey = site.key().publicKey().toBase64();
        fw::G::NetConfig() = fw::NetConfig::build(1, 1, settings);
        bridge.onAndroid("checkNetworkConnected", [](const std::vector<eng::Json>&,
                                                     const eng::NativeBridge::TextCallback& cb) {
            cb("true");
            return eng::Json();
        });
    }
    ~RoadOnTheWire() override { fw::G::resetProcessForTests(); }

    std::string up() const { return env.writable() + "up/"; }

    // Runs frames, waiting a little for the network between them, until the game launched
    // or the road stopped at its tip box.
    bool runUntilLaunched() {
        bool launched = false;
        env.runUntil([&] {
            auto* u = fw::LaunchUpdater::current();
            launched = u && u->finished() && fw::G::hasApp();
            return launched || (u && u->screens().boxCount() > 0);
        });
        return launched;
    }

    eng::platform::TargetScope targetScope;
    fwtest::TestEnv env;
    eng::FakeBridge bridge;
    eng::BridgeScope bridgeScope;
    eng::HeadlessHost host;
    standin::UpdateSite site;
};

}  // namespace wiretest
