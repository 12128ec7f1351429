// A running frame for the manor: a scene, the manor manager's socket commands and web GETs
// held until the test answers them, a scripted HTTP transport for the withdrawal actions,
// and the bus events and toasts heard on the way.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/ManorDataMgr.h"
#include "app/models/MainGame.h"
#include "config/NetConfig.h"
#include "engine/http/FakeHttp.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "support/BusTap.h"
#include "support/ScreenReads.h"
#include "support/TestEnv.h"

namespace manortest {

using eng::Json;

// Requests are matched by this prefix followed by an action name, compared from the start of the
// URL, so an action also matches longer names that begin with it.
inline constexpr const char* kWebBase = "http://web.test/Home/ProcessRequest?action=";

// An apprentice record as the web service sends it.
inline Json apprentice(std::int64_t uid, double tec = 0, int lev = 1, double all = 0) {
    // Amounts count 10000 units to the yuan, so a today_tec of 100 reads as "0.01元". The level the
    // details popup shows is player_lev; lev defaults to a different number so that a mix-up of
    // the two is noticed.
    return {{"uid", uid},
            {"lev", lev},
            {"tec", tec},
            {"today_tec", 100},
            {"last_tec", 0},
            {"all_tec", all},
            {"nick_name", "p" + std::to_string(uid)},
            {"head", ""},
            {"player_lev", 3},
            {"fruit_id", 2},
            {"friend_draw_flag", 0}};
}

// Requests leave the manager through its links and wait in `commands` and `gets` until a test
// calls answer or answerGet, so the test chooses when a reply comes and can look at the screen
// before it. The transport `fake` is not held this way: it replies from `web`.
class ManorFixture : public ::testing::Test, public fwtest::ScreenReads {
  protected:
    struct Command {
        std::string name;  // "group.cmd"
        Json request;
        fw::links::ReplyFn done;
    };
    struct Get {
        std::string url;
        fw::links::WebDone done;
    };

    // The process is reset before the frame starts so that no manager state of an earlier test is
    // left. The links go in last, once the managers exist, and before any view can send a request.
    ManorFixture() {
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        fw::G::NetConfig().BaseWebUrl = kWebBase;
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
        env.runFrames(1);
        base().setUid(77);
        fw::ManorDataMgr::Links& links = manor().links();
        links.send = [this](std::string_view group, std::string_view cmd, const Json& request,
                            fw::links::ReplyFn done) {
            commands.push_back({std::string(group) + "." + std::string(cmd), request, done});
            return 1;
        };
        links.webGet = [this](const std::string& url, fw::links::WebDone done) {
            gets.push_back({url, done});
        };
        links.toast = [this](const std::string& text) { toasts.push_back(text); };
        fake.fallback([this](const eng::http::Request& r) {
            // `web` is read at each request, so a test may fill it after construction. The keys
            // are tried in sorted order and the first prefix match wins; with no match the reply
            // is a 404.
            for (const auto& [action, reply] : web) {
                if (r.url.rfind(std::string(kWebBase) + action, 0) == 0) return reply;
            }
            return eng::http::FakeHttp::Reply{404, "no route", ""};
        });
    }
    ~ManorFixture() override {
        // The subscriptions are dropped while the app they were made on still stands. The reset
        // then runs in the destructor's body, when the members captured by the links are still
        // alive.
        subs.clear();
        fw::G::resetProcessForTests();
    }

    static fw::BaseDataMgr& base() { return fw::G::MainGame().get<fw::BaseDataMgr>(); }
    static fw::ManorDataMgr& manor() { return fw::G::MainGame().get<fw::ManorDataMgr>(); }

    // A scripted web reply of the withdrawal actions.
    static eng::http::FakeHttp::Reply json(const Json& body, double delay = 0) {
        return {200, eng::json::dump(body), "Content-Type: application/json\r\n", delay};
    }
    // Counts what reached the fake transport; the GETs held in `gets` are not among them.
    int calls(const std::string& action) const {
        int n = 0;
        for (const auto& u : fake.urls()) n += u.rfind(std::string(kWebBase) + action, 0) == 0;
        return n;
    }

    // The held GET of that action (the last one), answered and removed.
    void answerGet(const std::string& action, const std::optional<Json>& reply) {
        for (auto it = gets.rbegin(); it != gets.rend(); ++it) {
            if (it->url.rfind(std::string(kWebBase) + action, 0) != 0) continue;
            // The callback is copied out and its entry erased before the call, because the reply
            // may send a new GET that changes `gets`. For a reverse iterator, std::next(it).base()
            // is the forward iterator to the same element.
            auto done = it->done;
            gets.erase(std::next(it).base());
            done(reply);
            return;
        }
        // A missing request fails the test without stopping it.
        ADD_FAILURE() << "no request of " << action;
    }
    // Counts only GETs still waiting: an answered one no longer shows here.
    int gotten(const std::string& action) const {
        int n = 0;
        for (const auto& g : gets) n += g.url.rfind(std::string(kWebBase) + action, 0) == 0;
        return n;
    }
    // The held command of that name (the last one), answered and removed.
    void answer(const std::string& name, const fw::NetReply& reply) {
        for (auto it = commands.rbegin(); it != commands.rend(); ++it) {
            // Command names must match in full, unlike the prefix match of the GETs.
            if (it->name != name) continue;
            auto done = it->done;
            commands.erase(std::next(it).base());
            done(reply);
            return;
        }
        ADD_FAILURE() << "no command " << name;
    }
    static fw::NetReply withData(const Json& data) {
        fw::NetReply r;
        r.data = data;
        return r;
    }
    static fw::NetReply serverError(std::int64_t code) {
        fw::NetReply r;
        r.err = Json{{"code", code}};
        return r;
    }
    // A base record arrives: `low_levs`, the wallet and the top list.
    void loadBase(int people, double wallet, const Json& top = Json::array()) {
        // The request must already be held when answerGet looks for it, or a failure is recorded.
        // `people` is the total the server reports and may be larger than the number of records in
        // `top`.
        manor().requestManorBaseData(false);
        answerGet("getmytopscientist",
                  Json{{"code", 0},
                       {"data", {{"manor_cash", wallet}, {"low_levs", people}}},
                       {"TopScientistList", top}});
    }

    template <class... Es>
    void listen(const Es&... events) {
        fwtest::tapEach(
            subs,
            [this](const std::string& name, const fw::EventArgs& args) {
                heard.emplace_back(name, args);
            },
            events...);
    }
    std::vector<std::string> heardNames() const {
        std::vector<std::string> out;
        for (const auto& h : heard) out.push_back(h.first);
        return out;
    }
    template <class V>
    V* open(const std::string& path, const fw::EventArgs& args = {}) {
        // `views` keeps its own reference beside the scene's, so a popup that closes itself can
        // still be examined until `views` is cleared. The cast below is unchecked: V must be the
        // class registered for the path.
        views.push_back(fw::G::app().createView(path, args));
        if (!views.back()) return nullptr;
        scene->addChild(views.back());
        return static_cast<V*>(views.back().get());
    }
    // What a tap on the widget runs.
    static void click(eng::Node* node) {
        auto* w = dynamic_cast<eng::Widget*>(node);
        ASSERT_NE(w, nullptr);
        // The touch goes through the dispatcher at the widget's anchor point, beginning and ending
        // in one place, so the widget is reached as a finger would reach it and not by a direct
        // call.
        const eng::Vec2 at = w->convertToWorldSpaceAR({0, 0});
        auto& events = eng::Director::getInstance()->getEventDispatcher();
        events.touchBegan(0, at);
        events.touchEnded(0, at);
    }
    // The newest toast's text, by the name the manor's tests read it under.
    static std::string lastFade() { return lastToast(); }

    fwtest::TestEnv env;
    eng::ScenePtr scene;
    eng::http::FakeHttp fake;
    // Declared after `fake`, which it refers to, so that it is destroyed first.
    eng::http::TransportScope transport{fake};
    std::map<std::string, eng::http::FakeHttp::Reply> web;
    std::vector<fw::ViewPtr> views;
    std::vector<fw::Subscription> subs;
    std::vector<std::pair<std::string, fw::EventArgs>> heard;
    std::vector<Command> commands;
    std::vector<Get> gets;
    // Only the texts sent through the manor manager's toast link; lastFade does not read this
    // list.
    std::vector<std::string> toasts;
};

}  // namespace manortest
