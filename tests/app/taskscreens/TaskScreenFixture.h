// A frame with a running scene for the task screens: the task manager's socket link kept
// by the fixture (answered when the test says), its records read for the player, the toasts
// and the bus events heard.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "G.h"
#include "app/language/ToastProbe.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/data/DataFixture.h"
#include "app/models/MainGame.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "support/BusTap.h"
#include "support/TestEnv.h"

namespace tasktest {

using eng::Json;

class TaskScreenFixture : public ::testing::Test {
  protected:
    TaskScreenFixture() {
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        fw::G::app().installSearchPaths();
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
        auto& l = tasks().links();
        l.uid = [] { return std::int64_t(4242); };
        l.appStoreReview = [] { return false; };
        l.send = [this](std::string_view group, std::string_view cmd, const Json& req,
                        fw::links::ReplyFn done) {
            sent.push_back({std::string(group), std::string(cmd), req, std::move(done)});
            return 0;
        };
        tasks().initTaskdata(fwtest::absentReply());
        tasks().initLongTask(fwtest::absentReply());
    }
    ~TaskScreenFixture() override { fw::G::resetProcessForTests(); }

    static fw::TaskDataMgr& tasks() { return fw::G::MainGame().get<fw::TaskDataMgr>(); }
    static fw::BaseDataMgr& base() { return fw::G::MainGame().get<fw::BaseDataMgr>(); }

    // Opens the view on the scene and lets it enter.
    template <class V>
    V* open(const char* path) {
        view = fw::G::app().createView(path);
        scene->addChild(view);
        env.runFor(0.5f);  // past the opening animation
        return static_cast<V*>(view.get());
    }
    // Answers every upload of the task records sent so far, as the server does.
    void answerUploads() {
        auto pending = std::move(sent);
        sent.clear();
        for (auto& s : pending) {
            if (s.cmd == "upload") {
                s.done(fwtest::dataReply(Json::object()));
            } else {
                sent.push_back(std::move(s));
            }
        }
    }
    // The requests of one command, in order.
    std::vector<fwtest::Sent*> sentOf(const std::string& cmd) {
        std::vector<fwtest::Sent*> out;
        for (auto& s : sent) {
            if (s.cmd == cmd) out.push_back(&s);
        }
        return out;
    }
    template <class... Ps>
    void hear(const fw::Event<Ps...>& event) {
        subs.emplace_back(
            fwtest::tap(event, [this](const std::string& name, const fw::EventArgs& a) {
                heard.emplace_back(name, a);
            }));
    }
    static void click(eng::Node* node) {
        auto* w = dynamic_cast<eng::Widget*>(node);
        ASSERT_NE(w, nullptr);
        // What a tap on the widget runs.
        eng::Vec2 at = w->convertToWorldSpaceAR({0, 0});
        auto& events = eng::Director::getInstance()->getEventDispatcher();
        events.touchBegan(0, at);
        events.touchEnded(0, at);
    }
    static std::string text(eng::Node* root, const char* path) {
        auto* t = root ? dynamic_cast<eng::Text*>(root->getChildByPath(path)) : nullptr;
        return t ? t->getString() : "(none)";
    }
    static bool shown(eng::Node* root, const char* path) {
        eng::Node* n = root ? root->getChildByPath(path) : nullptr;
        return n && n->isVisible();
    }
    static std::string lastToast() {
        auto t = fwtest::toastTexts();
        return t.empty() ? std::string() : t.back();
    }

    fwtest::TestEnv env;
    eng::ScenePtr scene;
    fw::ViewPtr view;
    std::vector<fwtest::Sent> sent;
    std::vector<fw::Subscription> subs;
    std::vector<std::pair<std::string, fw::EventArgs>> heard;
};

}  // namespace tasktest
