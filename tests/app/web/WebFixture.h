// A frame of the client with a scripted HTTP transport answering web actions by name, a
// scripted native bridge, a running scene and the web base "http://web.test/...".
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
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

namespace fwtest {

using eng::Json;
using eng::http::FakeHttp;

// Ends in "action=" so that an action name can be appended directly; actionOf() looks for the same
// marker to get the name back.
inline constexpr const char* kWebBase = "http://web.test/Home/ProcessRequest?action=";

// Base for tests that need a whole client frame without a network or a device. The members, with
// the transport and bridge scopes among them, are built before the constructor body runs, so the
// first frame already starts on the fakes.
class WebFixture : public ::testing::Test {
  protected:
    using Answer = std::function<FakeHttp::Reply(const eng::http::Request&)>;

    WebFixture() {
        bridge.device.identifier = "imei-0042";
        newProcess();
        // The action is looked up when a request arrives, so a test may script or change answers
        // at any time before that.
        fake.fallback([this](const eng::http::Request& r) { return answerOf(r); });
    }

    // A fresh process (a new install's first start, unless files stay) with its first frame.
    void newProcess() {
        // Has to come first: the settings below are written into the state of the new process, and
        // the frame starts after they are in place.
        fw::G::resetProcessForTests();
        auto& config = fw::G::NetConfig();
        config.BaseWebUrl = kWebBase;
        config.settings.relayPangle = "http://pangle.test";
        config.settings.relayKuaishou = "http://ks.test";
        config.settings.relayGdt = "http://gdt.test";
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        // Delayed work such as the risk session's retry is tied to the running scene, so tests
        // need one from the start.
        env.director().runWithScene(eng::Scene::create());
    }
    // Runs before the members are destroyed, so the process state is released while the
    // environment, transport and bridge still exist.
    ~WebFixture() override { fw::G::resetProcessForTests(); }

    static FakeHttp::Reply json(const Json& body) {
        // The space after the colon matters: the transport decodes a body as JSON just for the
        // exact value " application/json".
        return {200, eng::json::dump(body), "Content-Type: application/json; charset=utf-8\r\n"};
    }
    static FakeHttp::Reply failed() { return {500, "busy", ""}; }

    // The action of an address: what follows "action=" up to the first "&".
    static std::string actionOf(const std::string& url) {
        std::size_t at = url.find("action=");
        if (at == std::string::npos) return {};
        // Skips the 7 characters of "action=". For "?action=ping&userid=1" the result is "ping";
        // without an "&" the rest of the address is taken.
        std::string rest = url.substr(at + 7);
        return rest.substr(0, rest.find('&'));
    }
    std::vector<std::string> urlsOf(const std::string& action) const {
        std::vector<std::string> out;
        for (const auto& u : fake.urls()) {
            if (actionOf(u) == action) out.push_back(u);
        }
        return out;
    }
    std::vector<eng::http::Request> requestsOf(const std::string& action) const {
        std::vector<eng::http::Request> out;
        for (const auto& r : fake.requests()) {
            if (actionOf(r.url) == action) out.push_back(r);
        }
        return out;
    }
    void answer(const std::string& action, FakeHttp::Reply reply) {
        // Replaces an earlier answer for the same action, and the stored copy serves each later
        // request alike.
        actions[action] = [reply](const eng::http::Request&) { return reply; };
    }
    void run(int frames = 3) { env.runFrames(frames); }

    // Records every emission of an event.
    template <class... Ps>
    std::vector<fw::EventArgs>& listen(const fw::Event<Ps...>& event) {
        // The caller gets a live reference. Entries of a std::map stay in place when others are
        // added, so listening to further events does not invalidate it.
        auto& list = heard_[event.name()];
        fwtest::tap(event,
                    [&list](const std::string&, const fw::EventArgs& a) { list.push_back(a); });
        return list;
    }

    TestEnv env;
    FakeHttp fake;
    eng::http::TransportScope transport{fake};
    eng::FakeBridge bridge;
    eng::BridgeScope bridgeScope{bridge};
    std::map<std::string, Answer> actions;
    eng::logging::Capture logs;

  private:
    FakeHttp::Reply answerOf(const eng::http::Request& r) {
        auto it = actions.find(actionOf(r.url));
        // An action without a script gets a 404, so a forgotten answer shows up as a failed
        // request.
        if (it == actions.end()) return {404, "no route", ""};
        return it->second(r);
    }
    std::map<std::string, std::vector<fw::EventArgs>> heard_;
};

}  // namespace fwtest
