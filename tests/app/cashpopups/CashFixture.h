// A running frame for the money popups: a scene, the counters' positions for the reward
// flights, recorded bus events and the popups made by their registered paths.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "G.h"
#include "app/language/ToastProbe.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "config/NetConfig.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "support/BusTap.h"
#include "support/TestEnv.h"

namespace cashtest {

using eng::Json;

// Gives a test a fresh process state and a running scene, and replaces the request link with a
// recorder. Popups made through it stay owned by the fixture until the test ends.
class CashFixture : public ::testing::Test {
  protected:
    CashFixture() {
        // The managers are shared by the whole process, so they are reset before the frame starts,
        // and again in the destructor.
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
        env.runFrames(1);
        // The keys share one point: the flights need a target, but the tests do not check where
        // they land.
        for (int key : {fw::EC_wPoskey::red, fw::EC_wPoskey::yB, fw::EC_wPoskey::moneyCoins,
                        fw::EC_wPoskey::piggyBank}) {
            base().setWorldPos(key, {600.f, 1250.f});
        }
        task().jubaopenData = {{"save_cash", 0}, {"last_save_cash", 0}, {"need_video", 0}};
        // Only notes the request as "group.cmd" and returns 1. The reply function is never called,
        // so a test that needs an answer has to send it over the bus itself.
        task().links().send = [this](std::string_view group, std::string_view cmd, const Json&,
                                     fw::links::ReplyFn) {
            sent.push_back(std::string(group) + "." + std::string(cmd));
            return 1;
        };
    }
    ~CashFixture() override {
        // The subscriptions have to go before the reset takes down the app they were made on; left
        // to the fields' own destruction they would go after it.
        subs.clear();
        fw::G::resetProcessForTests();
    }

    static fw::BaseDataMgr& base() { return fw::G::MainGame().get<fw::BaseDataMgr>(); }
    static fw::TaskDataMgr& task() { return fw::G::MainGame().get<fw::TaskDataMgr>(); }

    // The cast is unchecked, so V must be the class registered for the path. The returned pointer
    // stays usable after the popup has left the scene, because the views list still holds it.
    template <class V>
    V* open(const std::string& path, const fw::EventArgs& args = {}) {
        views.push_back(fw::G::app().createView(path, args));
        scene->addChild(views.back());
        return static_cast<V*>(views.back().get());
    }
    // Gives 0 both for an event that did not come and for one that was not listened to, so call
    // listen first.
    int heard(const std::string& event) {
        auto it = counts.find(event);
        return it == counts.end() ? 0 : it->second;
    }
    template <class... Es>
    void listen(const Es&... events) {
        fwtest::tapEach(
            subs, [this](const std::string& name, const fw::EventArgs&) { ++counts[name]; },
            events...);
    }
    static std::string text(eng::Node* root, const std::string& path) {
        auto* t = root ? dynamic_cast<eng::Text*>(root->getChildByPath(path)) : nullptr;
        return t ? t->getString() : "<none>";
    }
    static std::string lastToast() {
        auto t = fwtest::toastTexts();
        return t.empty() ? std::string() : t.back();
    }

    fwtest::TestEnv env;
    eng::ScenePtr scene;
    std::vector<fw::ViewPtr> views;
    std::vector<fw::Subscription> subs;
    std::map<std::string, int> counts;
    std::vector<std::string> sent;
};

}  // namespace cashtest
