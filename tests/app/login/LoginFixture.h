// A frame of the client for the login screens: a scripted HTTP transport answering by
// address prefix, a scripted native bridge, a running scene, recorded toasts and bus events.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "G.h"
#include "config/NetConfig.h"
#include "engine/base/Log.h"
#include "engine/http/FakeHttp.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "mvc/AppBase.h"
#include "support/BusTap.h"
#include "support/TestEnv.h"

namespace logintest {

using eng::Json;
using eng::http::FakeHttp;

inline constexpr const char* kOauth = "http://oauth.test";
inline constexpr const char* kWebBase = "http://web.test/Home/ProcessRequest?action=";

class LoginFixture : public ::testing::Test {
  protected:
    LoginFixture() {
        fw::G::resetProcessForTests();
        auto& config = fw::G::NetConfig();
        // Written after the reset and before startFrame(), so the frame comes up with the test
        // addresses already in place.
        config.settings.wechatOauthBase = kOauth;
        config.BaseWebUrl = kWebBase;
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
        fake.fallback([this](const eng::http::Request& r) {
            for (const auto& [prefix, answer] : routes) {
                if (r.url.rfind(prefix, 0) == 0) return answer(r);
            }
            return FakeHttp::Reply{404, "no route", ""};
        });
    }
    ~LoginFixture() override { fw::G::resetProcessForTests(); }

    static FakeHttp::Reply json(const Json& body) {
        return {200, eng::json::dump(body), "Content-Type: application/json; charset=utf-8\r\n"};
    }
    // A second call with the same prefix replaces the earlier reply, which lets a test change the
    // server's behaviour halfway through.
    void answer(const std::string& prefix, FakeHttp::Reply reply) {
        routes[prefix] = [reply](const eng::http::Request&) { return reply; };
    }
    std::vector<std::string> urlsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& u : fake.urls()) {
            if (u.rfind(prefix, 0) == 0) out.push_back(u);
        }
        return out;
    }
    void run(int frames = 3) { env.runFrames(frames); }

    // Records every emission of an event.
    template <class... Ps>
    std::vector<fw::EventArgs>& listen(const fw::Event<Ps...>& event) {
        // Map nodes do not move when other events are added, so the reference held by the tap and
        // by the test stays valid.
        auto& list = heard_[event.name()];
        fwtest::tap(event,
                    [&list](const std::string&, const fw::EventArgs& a) { list.push_back(a); });
        return list;
    }

    // The order of these members matters. They are built before the constructor body, so the fake
    // transport and bridge are already installed when the frame starts, and they are destroyed
    // only after the destructor body has reset the frame.
    fwtest::TestEnv env;
    eng::ScenePtr scene;
    FakeHttp fake;
    eng::http::TransportScope transport{fake};
    eng::FakeBridge bridge;
    eng::BridgeScope bridgeScope{bridge};
    std::map<std::string, std::function<FakeHttp::Reply(const eng::http::Request&)>> routes;
    eng::logging::Capture logs;

  private:
    std::map<std::string, std::vector<fw::EventArgs>> heard_;
};

}  // namespace logintest
