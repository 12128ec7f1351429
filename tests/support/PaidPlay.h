// Playing the paid roads of the lobby from a test: taps where a player's finger goes, time
// that passes while the screens are read for what they tell (AwardAnnouncements), waiting
// for a view, taking the reward popup. A fixture makes one with its own way to pump the
// sockets until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>

#include "G.h"
#include "app/lobby/GuideTipsView.h"
#include "app/lobby/popui/CashDrawView.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/SlotView.h"
#include "app/manager/OrderDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/WareDataMgr.h"
#include "app/network/NetClient.h"
#include "engine/scene/Director.h"
#include "mvc/AppBase.h"
#include "support/AwardAnnouncements.h"
#include "support/NodeSearch.h"
#include "support/TestEnv.h"

namespace fwtest {

class PaidPlay {
  public:
    using Pump = std::function<bool(const std::function<bool()>& done)>;

    PaidPlay(TestEnv& env, Pump pump) : env_(env), pump_(std::move(pump)) {}

    AwardAnnouncements told;

    // Frames with the sockets until `done`; every frame reads what the screens tell.
    bool pump(const std::function<bool()>& done) {
        return pump_([&] {
            told.look(fw::G::app().getRunningScene());
            return done();
        });
    }
    // Time passes (flights land, labels rise) while the screens are read.
    void runFor(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) {
            env_.runFor(0.1f);
            fw::G::NetClient().CheckCache();
            told.look(fw::G::app().getRunningScene());
        }
    }
    // Every request answered and every flight landed.
    void settle() {
        pump([] { return fw::G::NetClient().waitingCount() == 0; });
        runFor(4.5f);
        pump([] { return fw::G::NetClient().waitingCount() == 0; });
    }
    template <class V>
    static V* find() {
        return firstOfKind<V>(fw::G::app().getRunningScene());
    }
    // The first view of the kind, once it is on screen: answers come, and time goes by (a
    // wheel spins, an envelope opens) while it is waited for.
    template <class V>
    V* waitFor() {
        V* v = nullptr;
        for (int i = 0; i < 40 && !v; ++i) {
            pump([&] {
                return (v = find<V>()) != nullptr || fw::G::NetClient().waitingCount() == 0;
            });
            if (!v) runFor(0.25f);
        }
        EXPECT_NE(v, nullptr) << typeid(V).name();
        runFor(0.6f);
        return v;
    }
    // A view opened by its path (as the lobby opens its popups), once it is on screen and its
    // first requests are answered.
    template <class V>
    V* open(const fw::EventArgs& args = {}) {
        fw::G::app().notify(fw::kPopupUI, fw::G::app().createView(V::kPath, args));
        V* v = waitFor<V>();
        pump([] { return fw::G::NetClient().waitingCount() == 0; });
        return v;
    }
    // A tap where the player would put a finger on the node.
    void tap(eng::Node* node) {
        EXPECT_NE(node, nullptr);
        if (!node) return;
        const eng::Vec2 at = node->convertToWorldSpaceAR({0, 0});
        auto& events = eng::Director::getInstance()->getEventDispatcher();
        events.touchBegan(0, at);
        events.touchEnded(0, at);
        env_.runFrames(1);
    }
    // A tap on the shown control of `view` that its layout binds to the handler `callback`.
    void tapBound(eng::Node* view, const std::string& callback) {
        eng::Widget* w = firstBound(view, callback);
        EXPECT_NE(w, nullptr) << callback;
        tap(w);
    }
    // The node along the names of `path` ("a.b"), each found anywhere below the one before.
    static eng::Node* at(fw::ViewBase* view, const std::string& path) {
        eng::Node* n = view ? view->getResourceNode() : nullptr;
        for (std::size_t from = 0; n && from <= path.size();) {
            const std::size_t dot = std::min(path.find('.', from), path.size());
            n = firstNamed(n, path.substr(from, dot - from));
            from = dot + 1;
        }
        return n;
    }
    // The reward popup taken with its OK button, once it takes taps.
    void takeReward() {
        auto* popup = waitFor<fw::CongratulationsView>();
        runFor(0.5f);
        tap(at(popup, "plank.hongbaobi.Sprite_10.btnOK"));
    }
    // A tap on `button`, and no view of the kind left on screen once its close has played.
    template <class V>
    void closeBy(eng::Node* button) {
        tap(button);
        EXPECT_TRUE(gone<V>()) << typeid(V).name() << " closes by its tap";
    }
    // Whether no view of the kind is left on screen, once closes have had time to play.
    template <class V>
    bool gone() {
        for (int i = 0; i < 50 && find<V>(); ++i) runFor(0.1f);
        return find<V>() == nullptr;
    }
    // The cash draw's button tapped on its open screen, the prize taken (the grand prize on
    // its slot, any other in the reward popup) and the screen closed; whether a prize showed.
    bool drawCash(fw::CashDrawView* draw) {
        if (!draw) return false;
        tap(at(draw, "panel.draw.drawBtn.anim.btn"));
        auto prizeShown = [draw] {
            return firstOfKind<fw::CongratulationsView>(draw) || firstOfKind<fw::SlotView>(draw);
        };
        for (int i = 0; i < 60 && !prizeShown(); ++i) runFor(0.25f);  // the ring's light runs
        const bool shown = prizeShown();
        if (auto* slot = firstOfKind<fw::SlotView>(draw)) {
            for (int i = 0; i < 60 && !firstBound(slot, "onClose"); ++i) runFor(0.25f);
            closeBy<fw::SlotView>(firstBound(slot, "onClose"));
        } else if (shown) {
            takeReward();
        }
        settle();
        closeBy<fw::CashDrawView>(at(draw, "panel.btnClose"));
        return shown;
    }
    // The warehouse made to hold exactly what the order asks (as the fields would give it), so
    // the lobby's board claims this order by itself and no food left from a harvest makes it
    // claim the next one too.
    static void stockExactlyFor(const fw::OrderRow& order) {
        auto& ware = fw::G::MainGame().get<fw::WareDataMgr>();
        const auto held = ware.getFoodItems();
        for (const auto& [id, count] : held) ware.addFoodCount(id, -count);
        for (const auto& food : order.foods) {
            if (food.id > 0 && food.num > 0) ware.addFoodCount(food.id, food.num);
        }
    }
    // A tip that stands over the screen (the sign-in's "come back tomorrow") taken with its
    // OK, and gone.
    void takeTip() {
        auto* tip = waitFor<fw::GuideTipsView>();
        if (!tip) return;
        closeBy<fw::GuideTipsView>(firstNamed(tip, "Button_ok"));
    }

  private:
    TestEnv& env_;
    Pump pump_;
};

}  // namespace fwtest
