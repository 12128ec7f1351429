/*
 * Runs the lobby's treasure chest on a node group: a click claims a free red packet if any are
 * left today and kWait seconds have passed since the last one. attach creates the controller,
 * stores it on the group and calls start, which wires the click and asks the server for the
 * allowance. A claim goes from onBtnTreasureChest through requireOpenTreasureChest to claimed,
 * which saves the time, restarts the countdown and opens the reward window. isRequest_ blocks
 * further claims until that window closes, and notReceivable_ blocks them during the countdown.
 * Callbacks hold weak pointers and check groupLife_ before they touch the nodes.
 */
#include "app/lobby/popui/MiniGameTreasureChest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "G.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/TreasureChestMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/public/Enumerations.h"
#include "app/tools/ToolEvents.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/Clock.h"
#include "engine/scene/Actions.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"

namespace fw {

namespace {

constexpr const char* kEvent = "event";
constexpr const char* kAvailable = "event.ProgressNode.Sprite_Available";
constexpr const char* kCountdown = "event.ProgressNode.Countdown";
constexpr const char* kTime = "event.ProgressNode.Countdown.Text_time";
constexpr const char* kBox = "box";
constexpr const char* kClickEffect = "clickEffect";
// Marks the repeating action on the time label, so that it can be found and stopped without
// touching the label's other actions.
constexpr int kTickTag = 0x7c1;
constexpr int kRewardVar = 1;

TreasureChestMgr& chest() {
    return G::MainGame().get<TreasureChestMgr>();
}

ExtensionEntryPtr entryOf() {
    return EC_ExtensionCfg().Free.find("Treasure_Full");
}

// Wall time in whole seconds, so 1000.9 reads as 1000. It is the device's clock, which the player
// can change; sinceClaim deals with a clock set back.
double now() {
    return std::floor(eng::clock().wall());
}

void restart(eng::Node* node) {
    if (auto* p = dynamic_cast<eng::ParticleSystem*>(node)) p->resetSystem();
}

void play(eng::Node* node, const char* clip) {
    if (!node) return;
    if (auto tl = eng::Timeline::of(*node)) tl->play(clip, true);
}

// Drops fractions of a second and pads both parts: 125.7 becomes "02:05".
std::string mmss(double seconds) {
    const int s = static_cast<int>(seconds);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
    return buf;
}

}  // namespace

std::shared_ptr<MiniGameTreasureChest> MiniGameTreasureChest::attach(eng::Node& group,
                                                                     ViewBase& host) {
    auto controller = std::make_shared<MiniGameTreasureChest>(group, host);
    group.setProp(kProp, controller);
    // start needs weak_from_this, which is empty while the constructor runs, so it is called after
    // make_shared has finished.
    controller->start();
    return controller;
}

// The group must already be owned by a shared pointer. Otherwise groupLife_ is expired from the
// beginning and the countdown and reply handlers return without doing anything.
MiniGameTreasureChest::MiniGameTreasureChest(eng::Node& group, ViewBase& host)
    : group_(&group), groupLife_(group.weak_from_this()), view_(host.weak_from_this()) {}

void MiniGameTreasureChest::start() {
    std::weak_ptr<MiniGameTreasureChest> weak = weak_from_this();
    if (auto* event = dynamic_cast<eng::Widget*>(group_->getChildByPath(kEvent))) {
        event->setTouchEnabled(true);
        event->addClickEventListener([weak](eng::Node*) {
            if (auto self = weak.lock()) self->onBtnTreasureChest();
        });
    }
    if (eng::Node* available = group_->getChildByPath(kAvailable)) available->setVisible(false);
    updateCountdownShow();
    play(group_->getChildByPath(kBox), "animation0");
    restart(group_->getChildByPath("box.Particle_1"));
    if (eng::Node* effect = group_->getChildByPath(kClickEffect)) {
        effect->setVisible(false);
        if (auto tl = eng::Timeline::of(*effect)) {
            tl->gotoFrameAndPause(0);
            std::weak_ptr<eng::Node> node = effect->weak_from_this();
            // The click effect hides itself at its last frame; playClick makes it visible again
            // before each run.
            tl->setLastFrameCallFunc([node] {
                if (auto n = node.lock()) n->setVisible(false);
            });
        }
    }
    connections = G::app().on(kNeedZeroRefresh, [weak] {
        if (auto self = weak.lock()) self->requestAllowance();
    });
    // After a login the allowance would stay 0 until the first day change: ask now.
    requestAllowance();
}

void MiniGameTreasureChest::requestAllowance() {
    const ExtensionEntryPtr entry = entryOf();
    if (!entry) return;
    std::weak_ptr<MiniGameTreasureChest> weak = weak_from_this();
    G::NetClient().SendData("welfare", "free_red", {{"id", entry->id}}, [weak](const NetReply& r) {
        auto self = weak.lock();
        if (!self || self->groupLife_.expired()) return;
        chest().setMaxAwardConfig(r);
        // The new allowance can change what is shown: with a count of 0 the countdown is hidden,
        // and once the count is positive it has to appear if the last claim is still too recent.
        self->updateCountdownShow();
    });
}

double MiniGameTreasureChest::sinceClaim() {
    // The saved time is read once and then kept in time_. With 1000 saved, 1030 on the clock gives
    // 30; if the clock is set back to 900, time_ becomes 900 and the result is 0.
    if (!time_) time_ = G::LocalData().getRedCountdown();
    const double t = now();
    if (t < *time_) {
        // The device clock went back past the last claim: wait a full minute from now
        // rather than for as long as the clock is behind.
        time_ = t;
        G::LocalData().setRedCountdown(t);
        G::LocalData().save();
    }
    return t - *time_;
}

void MiniGameTreasureChest::updateCountdownShow() {
    if (groupLife_.expired()) return;
    eng::Node* countdown = group_->getChildByPath(kCountdown);
    auto* label = dynamic_cast<eng::Text*>(group_->getChildByPath(kTime));
    const double since = sinceClaim();
    // Stopped before anything else is decided, so that repeated calls never leave two ticks
    // running on the label.
    if (label) label->stopActionByTag(kTickTag);
    if (chest().surplus_all_count <= 0 || since >= kWait) {
        if (countdown) countdown->setVisible(false);
        // With the allowance spent but the wait not over, the countdown is hidden and the flag is
        // left alone; it is cleared only when the time has really passed.
        if (since >= kWait) notReceivable_ = false;
        return;
    }
    notReceivable_ = true;
    if (countdown) countdown->setVisible(true);
    if (!label) return;
    label->setString(mmss(std::clamp(kWait - since, 0.0, kWait)));
    std::weak_ptr<MiniGameTreasureChest> weak = weak_from_this();
    // Each tick works the remaining time out again from the clock instead of subtracting one, so a
    // pause or a late tick does not make the display drift.
    auto tick = eng::RepeatForever::create(
        eng::Sequence::create({eng::DelayTime::create(1), eng::CallFunc::create([weak] {
                                   if (auto self = weak.lock()) self->tickLabel();
                               })}));
    tick->setTag(kTickTag);
    label->runAction(tick);
}

void MiniGameTreasureChest::tickLabel() {
    if (groupLife_.expired()) return;
    auto* label = dynamic_cast<eng::Text*>(group_->getChildByPath(kTime));
    const double since = sinceClaim();
    if (since < kWait) {
        if (label) label->setString(mmss(std::clamp(kWait - since, 0.0, kWait)));
        return;
    }
    if (label) label->stopActionByTag(kTickTag);
    if (eng::Node* countdown = group_->getChildByPath(kCountdown)) countdown->setVisible(false);
    notReceivable_ = false;
}

void MiniGameTreasureChest::playClick() {
    G::SoundMng().playEffect(kSound);
    eng::Node* effect = group_->getChildByPath(kClickEffect);
    if (!effect) return;
    effect->setVisible(true);
    // Starts from frame 0 each time, so a quick second click replays the effect from the
    // beginning.
    if (auto tl = eng::Timeline::of(*effect)) tl->gotoFrameAndPlay(0, false);
    restart(effect->getChildByName("Particle_2"));
}

// The click effect plays even when the claim is then refused for a running request or the
// countdown, but not when the allowance is spent. A click during a running request is ignored
// without a message.
void MiniGameTreasureChest::onBtnTreasureChest() {
    G::app().notify(kHideInfo);
    if (chest().surplus_all_count <= 0) {
        G::app().showFadeOnTop(std::string(kNoneToday));
        return;
    }
    playClick();
    if (isRequest_) return;
    if (notReceivable_) {
        G::app().showFadeOnTop(std::string(kTooSoon));
        return;
    }
    // Taken off before the answer and given back by claimed on failure: 3 becomes 2 when the claim
    // starts and 3 again if it fails. Without a configuration entry, the empty reply below takes
    // that same failure path.
    chest().surplus_all_count -= 1;
    if (const ExtensionEntryPtr entry = entryOf()) {
        requireOpenTreasureChest(*entry);
    } else {
        claimed(NetReply{});
    }
}

void MiniGameTreasureChest::requireOpenTreasureChest(const ExtensionEntry& entry) {
    // Set before anything is sent, since claimed may run at once, as it does below with an empty
    // reply, and has to be able to clear it.
    isRequest_ = true;
    std::weak_ptr<MiniGameTreasureChest> weak = weak_from_this();
    auto done = [weak](const NetReply& reply) {
        auto self = weak.lock();
        if (self && !self->groupLife_.expired()) self->claimed(reply);
    };
    // Without an amount range the base record sends nothing and never answers.
    if (!entry.randArea.is_object()) return done(NetReply{});
    G::BaseDataMgr().rcvFreeRedPack(entry, done);
}

void MiniGameTreasureChest::claimed(const NetReply& reply) {
    // Anything but an object in data counts as a failure: the claim is unlocked and the count
    // restored, and the saved claim time is untouched, so no new wait begins.
    if (!reply.data || !reply.data->is_object()) {
        isRequest_ = false;
        chest().surplus_all_count += 1;
        taskui::toastFailure(reply);
        showSpentIfNone();
        return;
    }
    // The time is stored and saved before the countdown is refreshed, because updateCountdownShow
    // measures the wait from it.
    time_ = now();
    G::LocalData().setRedCountdown(*time_);
    G::LocalData().save();
    updateCountdownShow();
    showSpentIfNone();
    std::weak_ptr<MiniGameTreasureChest> weak = weak_from_this();
    CongratulationsView::Callback closed = [weak](const EventArgs&) {
        if (auto self = weak.lock()) self->isRequest_ = false;
    };
    const eng::Json award =
        eng::Json::array({{{"category", LobbyEvent::kCategoryRed},
                           {"value", reply.data->value("get_redpack", eng::Json(0))}}});
    auto host = view_.lock();
    ViewPtr popup = host ? G::app().createView(CongratulationsView::kPath,
                                               EventArgs::of(award, closed, entryOf(), kRewardVar))
                         : nullptr;
    // Without a window no close callback will come, so the lock is released here; otherwise the
    // chest would refuse clicks from then on. The claim itself stands.
    if (!popup) {
        isRequest_ = false;
        return;
    }
    host->addChild(popup, ViewBase::ORDER_POPUP);
    popup->showView();
}

// Looks at the count after claimed has settled it, so a failed claim that gave its unit back does
// not switch the box to the spent animation.
void MiniGameTreasureChest::showSpentIfNone() {
    if (chest().surplus_all_count <= 0) play(group_->getChildByPath(kBox), "animation1");
}

}  // namespace fw
