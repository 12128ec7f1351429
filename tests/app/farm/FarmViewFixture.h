// The farm view on a running scene over the managers of FarmPlayFixture: the bus is the
// real one, its farm events are recorded with their arguments, and the offers can be
// answered through the callbacks they carry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FarmPlayFixture.h"
#include "app/gameCenter/AnimalLandLayout.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/gameCenter/FishLandLayout.h"
#include "app/gameCenter/GameControl.h"
#include "app/gameCenter/GameLandItem.h"
#include "app/gameCenter/GameLandLayout.h"
#include "app/gameCenter/GameView.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/OfferEvents.h"
#include "app/manager/DataEvents.h"
#include "app/manager/PopupRequestEvents.h"
#include "engine/scene/Scene.h"
#include "support/BusTap.h"

namespace fwtest {

class FarmViewFixture : public FarmPlayFixture {
  protected:
    // The first argument of the land calls. Stored lists count from 0, so crops are entry kCrops -
    // 1 = 1 of unlockState and of the saved landData.
    static constexpr int kFish = 1, kCrops = 2, kAnimals = 3;

    void SetUp() override {
        FarmPlayFixture::SetUp();
        // The save manager's events take their normal way from here on, so they reach the recorder
        // below.
        save().links().emit = fw::GDataMgr::Links::defaults().emit;
        // A sowing during the guide ripens at once, which would upset the countdown tests. A guide
        // test sets the flag again before open().
        save()._isGuide = false;
        // One list per kind, in the order of the constants above: no fish, wheat 101 and pig 203
        // unlocked.
        base().unlockState = eng::Json::array({eng::Json::array(),
                                               eng::Json::array({{{"id", 101}, {"isUnlock", 1}}}),
                                               eng::Json::array({{{"id", 203}, {"isUnlock", 1}}})});
        // Subscribed before any view exists, so events raised while the view opens are recorded
        // too.
        fwtest::tapEach(
            busSubs,
            [this](const std::string& name, const fw::EventArgs& a) {
                bus.push_back({name, a});
            },
            fw::kOpenOneNodeView, fw::kOpenAllupSpeed, fw::kOpenPlantView, fw::kAllSpeed,
            fw::kAniAllSpeed, fw::kUpdateLandCD, fw::kRefreshGuide, fw::kOpensurprised,
            fw::kPlayNodeEffect, fw::kPlayAnimalNodeEffect, fw::kPlayFishNodeEffect,
            fw::kPlayFishAni, fw::kHarvestAni, fw::kPlant);
        loginWith(nullptr);
        scene = eng::Scene::create("farm");
        env.director().runWithScene(scene);
    }

    // Builds the farm view on the scene.
    fw::GameView& open() {
        view = std::static_pointer_cast<fw::GameView>(fw::G::app().createView(fw::GameView::kPath));
        scene->addChild(view);
        // One frame has already run when a test gets the view.
        env.runFrames(1);
        return *view;
    }
    // Plots and places count from 1, their lists from 0. Both helpers need open() first, and at()
    // throws for an index outside the list.
    fw::GameLandItem& plot(int idx) { return *view->field()->getLandItemList().at(idx - 1); }
    fw::Animal& place(int idx) { return *view->pen()->places().at(idx - 1); }

    // Sows a crop plot with `cd` seconds left.
    void sown(int idx, double cd, int plantId = 101) {
        // The countdown goes in second, so it replaces the one left by the sowing: sown(1, 0)
        // gives a ripe crop, sown(1, 50) a growing one.
        land().plantLandData(kCrops, idx, plantId);
        land().setPlantCD(kCrops, idx, cd);
    }
    std::size_t count(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& e : bus) n += e.name == name;
        return n;
    }
    // Null when no such event was recorded. The pointer leads into bus, so a later event can
    // invalidate it; copy what must live longer.
    const fw::EventArgs* last(const std::string& name) const {
        for (auto it = bus.rbegin(); it != bus.rend(); ++it) {
            if (it->name == name) return &it->args;
        }
        return nullptr;
    }
    // Answers the last offer of that kind.
    void answerSpeedOffer(bool isOk, bool isPaid) {
        const auto* args = last("openAllupSpeed");
        ASSERT_TRUE(args);
        (*args->get<fw::SpeedOfferDone>(1))(isOk, isPaid);
    }
    void answerAllClaims(const fw::NetReply& reply) {
        // The claims are copied and the list cleared before any reply is given, so requests sent
        // by a reply stay in sent for the next round.
        auto claims = sentOf("harvest_get_red");
        sent.clear();
        for (auto& c : claims) c.done(reply);
    }

    struct BusEvent {
        std::string name;
        fw::EventArgs args;
    };
    std::vector<BusEvent> bus;
    // Declared after bus and so destroyed before it: the recorder never writes to a dead vector.
    std::vector<fw::ScopedSubscription> busSubs;
    eng::ScenePtr scene;
    std::shared_ptr<fw::GameView> view;
};

}  // namespace fwtest
