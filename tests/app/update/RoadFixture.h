// A start-up road on a fresh engine: scripted HTTP (answering from a stand-in update site
// below http://up and from routes per test), a scripted native bridge whose network is
// up, a host whose exit can be seen, and the configuration of the server choice with the
// site's public key.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "G.h"
#include "app/update/LaunchUpdater.h"
#include "app/update/Updater.h"
#include "config/NetConfig.h"
#include "engine/base/Log.h"
#include "engine/crypto/Signature.h"
#include "engine/host/Host.h"
#include "engine/http/FakeHttp.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "standin/update/UpdateServer.h"
#include "standin/update/UpdateSite.h"
#include "support/TestEnv.h"

namespace roadtest {

using eng::http::FakeHttp;

inline const std::string kOrigin = "http://up";
inline const std::string kDownloadUrl = kOrigin + "/download/package_folder/";
inline const std::string kDocA = "http://mirror-a/download/package_folder/loadfirst.vell";
inline const std::string kDocB = "http://mirror-b/download/package_folder/loadfirst.vell";

class Road : public ::testing::Test {
  protected:
    explicit Road(int target = eng::platform::kAndroid, int serverChoice = 1)
        : targetScope(target),
          transport(fake),
          bridgeScope(bridge),
          host(env.director()),
          site(eng::crypto::SigningKey::generate()) {
        fw::G::resetProcessForTests();
        // A package of our own (no built-in version list unless a test writes one), with
        // the project's resources for the layouts.
        env.files().setPackageRoot(env.writable() + "package/");
        env.files().setSearchPaths({up(), "", fwtest::TestEnv::sourceDir() + "/res/"});
        fw::NetSettings settings;
        settings.startupPublicKey = site.key().publicKey().toBase64();
        fw::G::NetConfig() = fw::NetConfig::build(serverChoice, 1, settings);
        fw::G::NetConfig().configVellUrl = {kDocA, kDocB};
        std::filesystem::create_directories(up());
        site.setDocument(document(1));
        standin::routeSite(fake, site, kOrigin);
        setNetwork(true);
    }
    ~Road() override { fw::G::resetProcessForTests(); }

    std::string up() const { return env.writable() + "up/"; }
    std::string staging() const { return env.writable() + "tmp/"; }

    // The stand-in's document with the hot update at `littleVersion`.
    eng::Json document(double littleVersion, double largeVersion = 1) {
        eng::Json doc = standin::standinDocument(kDownloadUrl, littleVersion);
        doc["AppVersion"]["data"]["large_version"] = largeVersion;
        return doc;
    }
    std::string signedDocument(const eng::Json& doc) {
        return eng::crypto::sealText(doc.dump(), site.key());
    }
    // Both mirrors answer with the site's document.
    void serveDocument() {
        fake.route(kDocA, [this](const eng::http::Request&) {
            return FakeHttp::Reply{200, signedDocument(site.document())};
        });
        fake.route(kDocB, [this](const eng::http::Request&) {
            return FakeHttp::Reply{200, signedDocument(site.document())};
        });
    }

    void setNetwork(bool upNow) {
        network = upNow;
        bridge.onAndroid(
            "checkNetworkConnected",
            [this](const std::vector<eng::Json>&, const eng::NativeBridge::TextCallback& cb) {
                cb(network ? "true" : "false");
                return eng::Json();
            });
        bridge.onIos("checkNetworkConnected",
                     [this](const eng::Json&, const eng::NativeBridge::Listener&) {
                         if (auto l = bridge.listenerOf("regCheckNetWorkScriptHandler"))
                             l(network ? "true" : "false");
                         return eng::Json();
                     });
    }

    void writeFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& path) { return std::filesystem::exists(path); }

    fw::Updater& updater() { return *fw::LaunchUpdater::current(); }
    bool launched() {
        return fw::LaunchUpdater::current() && updater().finished() && fw::G::hasApp();
    }
    std::size_t documentRequests() { return fake.countOf(kDocA) + fake.countOf(kDocB); }

    eng::platform::TargetScope targetScope;
    fwtest::TestEnv env;
    FakeHttp fake;
    eng::http::TransportScope transport;
    eng::FakeBridge bridge;
    eng::BridgeScope bridgeScope;
    eng::HeadlessHost host;
    standin::UpdateSite site;
    bool network = true;
};

}  // namespace roadtest
