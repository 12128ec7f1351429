// The farm's managers with a fake game server (see FarmFixture), a running scene with the
// package's layouts and recorded sounds; every view handed to "popupUI" goes onto the scene.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/language/ToastProbe.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/data/DataFixture.h"
#include "app/manager/farm/FarmFixture.h"
#include "app/widgets/MyAudio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Director.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/ViewBase.h"
#include "support/Touches.h"

namespace fwtest {

class ScreensFixture : public FarmFixture {
  protected:
    void SetUp() override {
        fw::MyAudio::resetInstance();
        FarmFixture::SetUp();
        env.files().setSearchPaths({"res/"});
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
        subs.emplace_back(fw::G::app().on(fw::kPopupUI, [this](const fw::ViewPtr& v) {
            if (!v) return;
            popped.push_back(v);
            scene->addChild(v);
        }));
    }
    void TearDown() override {
        popped.clear();
        scene.reset();
        FarmFixture::TearDown();
        fw::MyAudio::resetInstance();
    }

    static eng::Json order(int level, double award, eng::Json foods) {
        return {{"level", level}, {"award", award}, {"foods", std::move(foods)}};
    }
    static eng::Json need(int id, int num) { return {{"id", id}, {"num", num}}; }
    // The order list and the finished level, as the login reads them.
    void loadOrders(const eng::Json& rows, int finished) {
        orders().reset();
        orders().readData();
        answerResource("orders.json", storedReply(rows));
        answerDownload("order", storedReply({{"finishLevel", finished}}));
    }
    void stock(int foodId, std::int64_t count) {
        ware().addFoodCount(foodId, count - ware().getFoodCount(foodId));
    }
    // A reply to the last order claim.
    void grantClaim(double award) {
        auto claims = sentOf("order_get_red");
        ASSERT_FALSE(claims.empty());
        claims.back().done(dataReply({{"award", award}}));
    }

    template <class V>
    std::shared_ptr<V> open(const std::string& path, const fw::EventArgs& args = {}) {
        auto view = std::dynamic_pointer_cast<V>(fw::G::app().createView(path, args));
        scene->addChild(view);
        return view;
    }
    static std::string textOf(eng::Node* node) {
        auto* t = dynamic_cast<eng::Text*>(node);
        return t ? t->getString() : "<none>";
    }
    static std::string textAt(eng::Node* root, const std::string& path) {
        auto* t = root ? dynamic_cast<eng::Text*>(root->getChildByPath(path)) : nullptr;
        return t ? t->getString() : "<none>";
    }
    static bool shown(eng::Node* root, const std::string& path) {
        eng::Node* n = root ? root->getChildByPath(path) : nullptr;
        return n && n->isVisible();
    }
    // A touch at the middle of the node, as the player's finger.
    void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        tapMiddle(env.director(), *node);
    }
    void tap(eng::Node* root, const std::string& path) {
        tap(root ? root->getChildByPath(path) : nullptr);
    }
    // Views of a kind the screens handed over.
    template <class V>
    std::vector<V*> poppedOf() const {
        std::vector<V*> out;
        for (const auto& v : popped) {
            if (auto* p = dynamic_cast<V*>(v.get())) out.push_back(p);
        }
        return out;
    }
    std::size_t soundsOf(const std::string& file) {
        std::size_t n = 0;
        for (const auto& p : rec->played()) n += p == file;
        return n;
    }

    eng::audio::BackendScope<eng::RecordingAudioBackend> rec;
    eng::ScenePtr scene;
    std::vector<fw::ViewPtr> popped;
};

}  // namespace fwtest
