/*
 * Runs the egg screen on events from LuckEggsDataMgr, which holds the plays left, the pool and the
 * previous winner. A tap asks the manager for a play; its success event stores the win in
 * pending_, sets busy_ and starts the timed reveal. When the reveal ends, or the view leaves
 * before that, the win goes out on the bus exactly once and pending_ is emptied. Alongside this, a
 * poll refreshes the data and a per-frame update moves the shown pool value towards its target.
 */
#include "app/lobby/popui/LuckSmashEggsView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "G.h"
#include "app/lobby/popui/LuckSmashEggsExplain.h"
#include "app/lobby/popui/LuckSmashEggsRecord.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/LuckEggsDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/Formatting.h"
#include "app/tools/HeadIcon.h"
#include "app/tools/SceneDelay.h"
#include "app/tools/Utilities.h"
#include "engine/base/Random.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

using eng::Json;
using V = LuckSmashEggsView;

const RegisterView<V> registration(V::kPath);

constexpr const char* kSmash = "btnSmash";
constexpr const char* kRecord = "btnRecord";
constexpr const char* kTimes = "lastTimes";
constexpr const char* kPool = "pool";
constexpr const char* kNoWinner = "noWinner";
constexpr const char* kWinnerCaption = "winnerCaption";
constexpr const char* kWinner = "winner";
constexpr const char* kValueBg = "valueBg";
constexpr int kOtherIcons = 4;

LuckEggsDataMgr& eggs() {
    return G::MainGame().get<LuckEggsDataMgr>();
}

using eng::setText;

}  // namespace

std::string V::iconOf(int item) {
    // Man and Red have fixed icons, 1 and 2; any other item draws one from 3 to 6, so two calls
    // for the same item may differ.
    const int n = item == E_ItemValue::Man ? 1
                  : item == E_ItemValue::Red
                      ? 2
                      : static_cast<int>(eng::random().range(3, 2 + kOtherIcons));
    return "popup/xingyunzadan/icon" + std::to_string(n) + ".png";
}

V::LuckSmashEggsView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onSmash", [this](const HandlerCall&) { onSmash(); });
    handle("onRule", [this](const HandlerCall&) { onRule(); });
    handle("onRecord", [this](const HandlerCall&) { onRecord(); });
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

eng::Node* V::find(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByPath(path) : nullptr;
}

eng::Widget* V::smashButton() const {
    return dynamic_cast<eng::Widget*>(find(kSmash));
}

void V::onCreate(const EventArgs& /*args*/) {
    setText(find(kPool), "0");
    for (int egg = 1; egg <= kEggs; ++egg) {
        eng::Node* node = find(("egg" + std::to_string(egg)).c_str());
        if (!node) continue;
        auto tl = eng::Timeline::of(*node);
        timelines_[static_cast<std::size_t>(egg - 1)] = tl;
        if (!tl) continue;
        // The timeline owns this callback, so a shared pointer in it would keep the timeline alive
        // for good.
        std::weak_ptr<eng::Timeline> weak = tl;
        tl->setLastFrameCallFunc([weak] {
            // The smash ends opened.
            auto t = weak.lock();
            // The callback also fires at the end of the other animations; comparing end frames
            // lets only the opening one pass on to the looping opened state.
            if (t && t->getEndFrame() == t->getAnimationInfo("animation1").endIndex)
                t->play("animation2", true);
        });
        playEgg(egg, "animation0", true);
    }
    refreshButtons();
    refreshWinner();
    busy_ = false;

    std::weak_ptr<eng::Node> weak = weak_from_this();
    // Gives null once the view is gone, so a late event does nothing.
    auto me = [weak]() -> V* {
        auto self = weak.lock();
        return self ? static_cast<V*>(self.get()) : nullptr;
    };
    // All subscriptions come before the first request, so that even an immediate answer reaches
    // them.
    connections.push_back(G::app().on(
        kSmashSuccess, [me](const Json& items, const Json& award, const Json& log, const Json& r) {
            if (auto* v = me()) v->onSmashSuccess(items, award, log, r);
        }));
    connections.push_back(G::app().on(kSmashFaild, [me] {
        if (auto* v = me()) v->refreshButtons();
    }));
    connections.push_back(G::app().on(kUpdateLuckEggsData, [me] {
        if (auto* v = me()) {
            v->refreshPool();
            v->refreshWinner();
            v->refreshButtons();
        }
    }));
    connections.push_back(G::app().on(kUpdateEggLastTimes, [me] {
        if (auto* v = me()) v->refreshButtons();
    }));
    eggs().listener();
    eggs().reqViewData();
    schedule([](float) { eggs().reqViewData(); }, kPollSeconds, "poll");
    scheduleUpdate([this](float dt) {
        // An exact comparison works here because the last step assigns the target itself rather
        // than a computed value.
        if (poolShown_ == poolTarget_) return;
        countElapsed_ += dt;
        const double t = std::min(1.0, static_cast<double>(countElapsed_ / kCountSeconds));
        // Linear over kCountSeconds: from 0 to 1000, a quarter of a second in, the value is 250.
        poolShown_ = t >= 1 ? poolTarget_ : countFrom_ + (poolTarget_ - countFrom_) * t;
        setText(find(kPool), tools::splitScoreToStr(std::floor(poolShown_)));
    });
}

// Eggs count from 1. One without a node or timeline has an empty slot and is skipped.
void V::playEgg(int egg, const char* animation, bool loop) {
    if (auto& tl = timelines_[static_cast<std::size_t>(egg - 1)]) tl->play(animation, loop);
}

void V::refreshButtons() {
    eng::Widget* smash = smashButton();
    const int left = eggs().getLastTimes();
    if (smash) {
        // Touch needs a play left, no smash under way in the manager and no reveal on screen. Only
        // a lack of plays dims the button, so with 2 left during a reveal it looks normal but does
        // not react.
        smash->setTouchEnabled(left > 0 && !eggs().bSmashing && !busy_);
        smash->setOpacity(left > 0 ? 255 : kDimmed);
    }
    setText(find(kTimes), "剩余次数:" + std::to_string(left));
}

void V::refreshPool() {
    countTo(eggs().getPoolScore());
}

void V::countTo(double value) {
    // Polls often bring the same value; returning here keeps them from restarting a running count.
    if (value == poolTarget_) return;
    // Counts on from the value on screen, so a new target causes no jump: at 250 on the way to
    // 1000, a target of 2000 runs from 250 to 2000 in a fresh second.
    countFrom_ = poolShown_;
    poolTarget_ = value;
    countElapsed_ = 0;
}

void V::refreshWinner() {
    const std::optional<Json> winner = eggs().getPrvUserInfo();
    if (eng::Node* n = find(kNoWinner)) n->setVisible(!winner);
    // The record button belongs to the winner panel, so without a previous winner it is hidden
    // too.
    for (const char* name : {kWinnerCaption, kWinner, kValueBg, kRecord}) {
        if (eng::Node* n = find(name)) n->setVisible(winner.has_value());
    }
    if (!winner) return;
    const std::string name = winner->value("name", std::string());
    setText(find("winner.name"), tools::subString(name, kNameWidth, true, kAsciiWidth));
    if (auto* value = dynamic_cast<eng::Text*>(find("winner.value"))) {
        // Back to full size first, or a short value would keep the shrink of a longer one before
        // it. A text 220 wide is then scaled by 0.75 to fit 165.
        value->setScale(1);
        value->setString(tools::splitScoreToStr(eng::json::getNumber(*winner, "value")));
        const float width = value->getContentSize().width;
        if (width > kValueWidth) value->setScale(kValueWidth / width);
    }
    if (eng::Node* head = find("winner.head"))
        tools::cacheClippingHeadIcon(head->self(), winner->value("head_url", std::string()),
                                     kStencil, tools::kDefaultHead);
}

void V::onSmash() {
    // Closes the eggs left open by the previous play. The buttons are refreshed after the request
    // so that they show the manager's state as the request left it.
    for (int egg = 1; egg <= kEggs; ++egg) playEgg(egg, "animation0", true);
    eggs().reqOpenAward();
    refreshButtons();
}

void V::onSmashSuccess(const Json& items, const Json& award, const Json& winLog,
                       const Json& reply) {
    // Stored before the reveal starts, so that leaving the screen midway can still hand the win
    // over. busy_ has to be set before the refresh for the button to lock.
    pending_ = Win{award, winLog, reply};
    busy_ = true;
    refreshButtons();
    std::vector<int> left;
    if (items.is_array()) {
        for (const Json& i : items)
            left.push_back(i.is_number() ? i.get<int>() : E_ItemValue::Other);
    }
    while (left.size() < kEggs) left.push_back(E_ItemValue::Other);
    for (int egg = 1; egg <= kEggs; ++egg) {
        // Drawn without putting back, so the items land on the eggs in random order and none is
        // used twice. From Man, Red, Other a pick of 1 gives egg 1 the Red icon and leaves Man and
        // Other for the next two.
        const auto pick = static_cast<std::size_t>(
            eng::random().range(0, static_cast<std::int64_t>(left.size()) - 1));
        const std::string icon = iconOf(left[pick]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
        icons_[static_cast<std::size_t>(egg - 1)] = icon;
        const std::string base = "egg" + std::to_string(egg);
        for (const char* sprite : {".icon1", ".icon2"}) {
            if (auto* s = dynamic_cast<eng::Sprite*>(find((base + sprite).c_str())))
                s->setTexture(icon);
        }
    }
    // The eggs open at 0, 1.3 and 2.6 seconds; the reveal ends at 5, which leaves the last one
    // time to be seen.
    playEgg(1, "animation1", false);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto later = [weak](auto fn) {
        return [weak, fn](float) {
            if (auto self = weak.lock()) fn(static_cast<V&>(*self));
        };
    };
    scheduleOnce(later([](V& v) { v.playEgg(2, "animation1", false); }), kEggGap, "egg2");
    scheduleOnce(later([](V& v) { v.playEgg(3, "animation1", false); }), 2 * kEggGap, "egg3");
    scheduleOnce(later([](V& v) { v.revealEnded(); }), kRevealSeconds, "revealEnd");
}

void V::revealEnded() {
    busy_ = false;
    refreshButtons();
    deliverPending();
}

void V::deliverPending() {
    if (!pending_) return;
    // Copied and cleared before the notification, so that a receiver that closes this view does
    // not make onExitTransitionStart offer the same win again.
    const Win win = *pending_;
    pending_.reset();
    bus::notify(kOpenSmashEggsAward, win.award, win.winLog, win.reply);
}

void V::onExitTransitionStart() {
    // Closed during the reveal: the win is still offered, once, by the lobby.
    if (!pending_) return;
    const Win win = *pending_;
    pending_.reset();
    // The lambda holds its own copy of the win and nothing of this view, so it can run after the
    // view is gone.
    tools::delayOnRunningScene(
        0, [win] { bus::notify(kOpenSmashEggsAward, win.award, win.winLog, win.reply); });
}

void V::onRule() {
    // The page becomes a sibling above this view, not a child; without a parent it is not shown.
    if (ViewPtr page = G::app().createView(LuckSmashEggsExplain::kPath); page && getParent()) {
        getParent()->addChild(page, kPageDepth);
        page->showView();
    }
}

void V::onRecord() {
    if (ViewPtr page = G::app().createView(LuckSmashEggsRecord::kPath); page && getParent()) {
        getParent()->addChild(page, kPageDepth);
        page->showView();
    }
}

void V::onClose() {
    // Emptied before the call, so the callback runs at most once even if it leads back here. It
    // runs before the view closes.
    if (auto callback = std::exchange(closeCallback_, nullptr)) callback();
    closeView();
}

}  // namespace fw
