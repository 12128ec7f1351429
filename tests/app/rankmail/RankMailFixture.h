// A running frame for the ranking and mail screens: a scene, the player's id and name, and
// the screens made by their registered paths.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "support/FrameFixture.h"
#include "support/ScreenReads.h"
#include "support/ThisMachine.h"

namespace rankmail {

using eng::Json;

// The player's id.
inline constexpr std::int64_t kMe = 4321;

class RankMailFixture : public fwtest::FrameFixture, public fwtest::ScreenReads {
  protected:
    RankMailFixture() : FrameFixture("res/") {
        env.runFrames(1);
        fw::G::BaseDataMgr().setUid(kMe);
        fw::G::BaseDataMgr().name = "我的农场";
    }
    ~RankMailFixture() override { views.clear(); }

    template <class M>
    static M& mgr() {
        return fw::G::MainGame().get<M>();
    }
    template <class V>
    V* open(const std::string& path, const fw::EventArgs& args = {}) {
        views.push_back(fw::G::app().createView(path, args));
        scene->addChild(views.back());
        env.runFrames(2);
        return static_cast<V*>(views.back().get());
    }

    std::vector<fw::ViewPtr> views;
};

}  // namespace rankmail
