// A frame of the client without a login for the personal centre's screens: a running scene
// the screens are opened on, the personal-centre data sending into a list instead of the
// socket, and the toasts and bus events they leave.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "G.h"
#include "app/language/ToastProbe.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/PersonalCenterDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetReply.h"
#include "app/tools/NodeTools.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "support/TestEnv.h"

namespace personaltest {

using eng::Json;

struct Sent {
    std::string command;
    Json request;
    fw::links::ReplyFn done;
};

class PersonalFixture : public ::testing::Test {
  protected:
    PersonalFixture() {
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        fw::G::app().installSearchPaths();
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
        env.runFrames(1);
        centre().links().server.send = [this](std::string_view group, std::string_view name,
                                              const Json& request, fw::links::ReplyFn done) {
            sent.push_back({std::string(group) + "." + std::string(name), request, done});
            return 1;
        };
    }
    ~PersonalFixture() override {
        views.clear();
        fw::G::resetProcessForTests();
    }

    static fw::BaseDataMgr& base() { return fw::G::BaseDataMgr(); }
    static fw::PersonalCenterDataMgr& centre() {
        return fw::G::MainGame().get<fw::PersonalCenterDataMgr>();
    }

    // A screen made by its path on the scene, opened (its first frames run).
    template <class V>
    V* open(const std::string& path, const fw::EventArgs& args = {}) {
        views.push_back(fw::G::app().createView(path, args));
        scene->addChild(views.back());
        env.runFrames(2);
        return static_cast<V*>(views.back().get());
    }
    static eng::Node* find(const fw::ViewBase* view, const char* name) {
        return fw::tools::seekChild(view->getResourceNode(), name);
    }
    static std::string text(const fw::ViewBase* view, const char* name) {
        auto* t = dynamic_cast<eng::Text*>(find(view, name));
        return t ? t->getString() : "<none>";
    }
    static bool shown(const fw::ViewBase* view, const char* name) {
        eng::Node* n = find(view, name);
        return n && n->isVisible();
    }
    // The child screen of that name the view opened, or nullptr.
    static fw::ViewBase* child(const eng::Node* view, const std::string& name) {
        for (const auto& c : view->getChildren()) {
            auto* v = dynamic_cast<fw::ViewBase*>(c.get());
            if (v && v->getViewName() == name) return v;
        }
        return nullptr;
    }
    static std::string lastToast() {
        auto t = fwtest::toastTexts();
        return t.empty() ? std::string() : t.back();
    }
    static fw::NetReply withData(Json data) {
        fw::NetReply r;
        r.code = 200;
        r.data = std::move(data);
        return r;
    }
    static fw::NetReply serverError(int code) {
        fw::NetReply r;
        r.code = 666;
        r.err = Json{{"code", code}};
        return r;
    }

    fwtest::TestEnv env;
    eng::ScenePtr scene;
    std::vector<fw::ViewPtr> views;
    std::vector<Sent> sent;
};

}  // namespace personaltest
