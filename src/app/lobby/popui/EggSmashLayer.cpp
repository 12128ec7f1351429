/*
 * Runs a screen of eight eggs as a small state machine driven by taps, app events and timers. A
 * tap locks the screen and sends the smash; the reply event plays the opening, then timers reveal
 * the other eggs and show the award popup, whose closing rebuilds the eggs and unlocks. A watched
 * video takes a second path: its reply goes to the egg data manager, and the free-egg event
 * unlocks the screen. The flags busy_ and videoPending_ mark these two waits, and a data refresh
 * leaves the lock alone while either is set.
 */
#include "app/lobby/popui/EggSmashLayer.h"

#include <algorithm>
#include <vector>

#include "G.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/EggExplainLayer.h"
#include "app/lobby/popui/EggRecordLayer.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/AdsManager.h"
#include "app/manager/DataEvents.h"
#include "app/manager/EggDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/Random.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<EggSmashLayer> registration(EggSmashLayer::kPath);

constexpr const char* kCount = "count";
constexpr const char* kVideo = "btnVideo";
constexpr const char* kClose = "btnClose";
constexpr const char* kRecord = "btnRecord";
constexpr const char* kShield = "Panel_layer";
constexpr int kIdleFrames = 58;

EggDataMgr& eggs() {
    return G::MainGame().get<EggDataMgr>();
}

bool slotOpen() {
    // A status that is not known yet counts as no slot.
    return eggs().getEggAdvStatus().value_or(false);
}

// The timeline of a layout's node, run on it.
std::shared_ptr<eng::Timeline> runTimeline(eng::Node& node, const char* layout) {
    auto tl = eng::LayoutLoader::createTimeline(layout);
    node.runAction(tl);
    return tl;
}

}  // namespace

int EggSmashLayer::iconIndex(int area) {
    // Area 0 gives 1 and area 7 gives 8; area 9 would give 10 and is cut to 8, and a negative area
    // gives 1, so iconOf() stays inside its array.
    return std::clamp(area + 1, 1, kEggs);
}

EggSmashLayer::EggSmashLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)), playVideo_(minigame::advertFlow()) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnEgg", [this](const HandlerCall& call) {
        // The sender's tag is taken as the egg number; onBtnEgg() turns away tags outside 1 to 8.
        if (call.sender) onBtnEgg(call.sender->getTag());
    });
    handle("onBtnSmashegg", [this](const HandlerCall&) { onBtnSmashegg(); });
    handle("onBtnRule", [this](const HandlerCall&) { onBtnRule(); });
    handle("onBtnRecording", [this](const HandlerCall&) { onBtnRecording(); });
    handle("onBtnClose", [this](const HandlerCall&) { onBtnClose(); });
}

eng::Widget* EggSmashLayer::widget(const char* name) const {
    return dynamic_cast<eng::Widget*>(getResourceNode()->getChildByName(name));
}

eng::Widget* EggSmashLayer::egg(int number) const {
    return widget(("egg" + std::to_string(number)).c_str());
}

std::string EggSmashLayer::eggIcon(int number) const {
    // Egg numbers start at 1 and the array at 0. The number is not checked, so callers must keep
    // it within 1 to kEggs.
    return eggs_[static_cast<std::size_t>(number - 1)].icon;
}

bool EggSmashLayer::shieldShown() const {
    eng::Widget* shield = widget(kShield);
    return shield && shield->isVisible();
}

void EggSmashLayer::onCreate(const EventArgs& /*args*/) {
    if (eng::Widget* shield = widget(kShield)) {
        // Covers the whole window, whatever its shape.
        const eng::Rect window = eng::visibleWindow();
        shield->setContentSize(window.size);
        // The window's origin is converted because a child's position is relative to its parent.
        shield->setPosition(getResourceNode()->convertToNodeSpace(window.origin));
    }
    refreshCount();
    showShield(false);
    if (eng::Widget* record = widget(kRecord)) record->setVisible(false);
    buildEggs();
    dimVideoWithoutSlots();

    // The event handlers hold the view weakly: they do not keep it alive, and an event that comes
    // after it is gone does nothing.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto me = [weak]() -> EggSmashLayer* {
        auto self = weak.lock();
        return self ? static_cast<EggSmashLayer*>(self.get()) : nullptr;
    };
    connections.push_back(G::app().on(kUpdateEggData, [me](const eng::Json& data) {
        if (auto* v = me()) v->onSmashReply(data);
    }));
    connections.push_back(G::app().on(kUpdateFreeEggData, [me](int code) {
        if (auto* v = me()) v->onFreeEgg(code);
    }));
    connections.push_back(G::app().on(kUserLoginData, [me](const eng::Json&) {
        if (auto* v = me()) v->afterRefresh();
    }));
    connections.push_back(G::app().on(kUpdateEggCountData, [me] {
        if (auto* v = me()) v->afterRefresh();
    }));
    connections.push_back(
        G::app().on(kWatchGuangGao, [me](const NetReply& reply, const AdRequest& request) {
            if (auto* v = me()) v->onWatched(reply, request);
        }));
}

void EggSmashLayer::refreshCount() {
    left_ = std::max(0, eggs().getEggFreeCount());
    if (auto* count = dynamic_cast<eng::Text*>(getResourceNode()->getChildByName(kCount)))
        count->setString("剩余次数:" + std::to_string(left_));
}

void EggSmashLayer::dimVideoWithoutSlots() {
    if (slotOpen()) return;
    if (eng::Widget* video = widget(kVideo)) {
        video->setTouchEnabled(false);
        video->setOpacity(kDimmed);
    }
}

void EggSmashLayer::setButtons(bool enabled) {
    for (const char* name : {kClose, kVideo}) {
        if (eng::Widget* b = widget(name)) b->setTouchEnabled(enabled);
    }
}

void EggSmashLayer::showShield(bool shown) {
    if (eng::Widget* shield = widget(kShield)) shield->setVisible(shown);
}

void EggSmashLayer::unlock() {
    // Ends both kinds of wait at once, whichever of them led here.
    busy_ = false;
    videoPending_ = false;
    showShield(false);
    setButtons(true);
}

void EggSmashLayer::clearEgg(int number) {
    Egg& e = eggs_[static_cast<std::size_t>(number - 1)];
    if (e.timeline) e.timeline->gotoFrameAndPause(0);
    if (e.node) e.node->removeFromParent();
    // The reset also empties the icon, so eggIcon() reports the egg as still rocking.
    e = Egg{};
}

void EggSmashLayer::buildEggs() {
    for (int n = 1; n <= kEggs; ++n) {
        clearEgg(n);
        eng::Widget* panel = egg(n);
        if (!panel) continue;
        // Undoes the switch-off that openOthers() makes after a smash.
        panel->setTouchEnabled(true);
        Egg& e = eggs_[static_cast<std::size_t>(n - 1)];
        e.node = eng::LayoutLoader::createNode(kIdleEgg);
        e.node->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
        panel->addChild(e.node);
        e.timeline = runTimeline(*e.node, kIdleEgg);
        // Out of step: the first pass starts anywhere, later passes from the start.
        std::weak_ptr<eng::Timeline> weak = e.timeline;
        // The timeline stores this callback, so capturing the timeline strongly would make it keep
        // itself alive.
        e.timeline->setLastFrameCallFunc([weak] {
            if (auto tl = weak.lock()) {
                tl->clearLastFrameCallFunc();
                tl->gotoFrameAndPlay(0, true);
            }
        });
        // The first pass must not loop: it runs from the random frame to the end, where the
        // callback above starts the endless loop from frame 0.
        e.timeline->gotoFrameAndPlay(0, e.timeline->getDuration(),
                                     static_cast<int>(eng::random().range(1, kIdleFrames)), false);
    }
}

void EggSmashLayer::showOpened(int number, const std::string& icon, float speed) {
    // Removes the rocking egg with its timeline first; this also wipes the icon, so the new one is
    // set only afterwards.
    clearEgg(number);
    eng::Widget* panel = egg(number);
    if (!panel) return;
    Egg& e = eggs_[static_cast<std::size_t>(number - 1)];
    e.icon = icon;
    e.node = eng::LayoutLoader::createNode(kOpenEgg);
    e.node->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
    if (auto* prize = dynamic_cast<eng::Sprite*>(e.node->getChildByName("prize")))
        prize->setTexture(icon);
    panel->addChild(e.node);
    e.timeline = runTimeline(*e.node, kOpenEgg);
    // The speed applies to the opening pass only; the callback below puts it back to 1 before the
    // looping "animation1" starts.
    e.timeline->setTimeSpeed(speed);
    std::weak_ptr<eng::Timeline> weak = e.timeline;
    e.timeline->setLastFrameCallFunc([weak] {
        if (auto tl = weak.lock()) {
            // Cleared before the loop starts, or each later pass of "animation1" would restart it.
            tl->clearLastFrameCallFunc();
            tl->setTimeSpeed(1);
            tl->play("animation1", true);
        }
    });
    e.timeline->play("animation0", false);
}

void EggSmashLayer::onBtnEgg(int number) {
    // busy_ is set from the tap until unlock(), so a second tap cannot send another smash while
    // the first is awaited or shown.
    if (busy_ || number < 1 || number > kEggs) return;
    if (left_ <= 0) {
        G::app().showFadeOnTop(std::string(kNoSmashes));
        return;
    }
    busy_ = true;
    showShield(true);
    smashed_ = number;
    setButtons(false);
    eggs().sendSmashEgg(eggs().getSmashEggCount());
}

void EggSmashLayer::onSmashReply(const eng::Json& data) {
    // Data that arrives with no smash under way starts no animation.
    if (!busy_) return;
    // Without an object there is no prize to show, so the screen unlocks with the eggs and the
    // count as they were.
    if (!data.is_object()) {
        unlock();
        return;
    }
    // Kept now: a refresh of the day's counters before the popup opens starts them afresh.
    award_ = eggs().getawardData();
    playSmash();
    // The three delays all count from the reply: the sound at 0.5 s, the other eggs at 1.5 s and
    // the popup at 3 s.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    scheduleOnce(
        [weak](float) {
            if (auto self = weak.lock()) static_cast<EggSmashLayer&>(*self).showPrize();
        },
        kPopupDelay, "eggPrize");
}

void EggSmashLayer::playSmash() {
    // This stores the won icon in the smashed egg's slot, where openOthers() reads it later to
    // leave it out of the rest.
    showOpened(smashed_, iconOf(eggs().getareaData()), kSmashSpeed);
    scheduleOnce([](float) { G::SoundMng().playEffect(kSmashSound); }, kSoundDelay, "eggSound");
    std::weak_ptr<eng::Node> weak = weak_from_this();
    scheduleOnce(
        [weak](float) {
            if (auto self = weak.lock()) static_cast<EggSmashLayer&>(*self).openOthers();
        },
        kOpenDelay, "eggOthers");
    // Counts the smash down locally, never below zero; the next refreshCount() replaces the number
    // with the data manager's.
    left_ = std::max(0, left_ - 1);
    if (auto* count = dynamic_cast<eng::Text*>(getResourceNode()->getChildByName(kCount)))
        count->setString("剩余次数:" + std::to_string(left_));
}

void EggSmashLayer::openOthers() {
    // The seven other prizes, shuffled over the seven other eggs.
    const std::string won = eggIcon(smashed_);
    std::vector<std::string> rest;
    // The comparison is by text, since won is a string. The won icon comes from this same array,
    // so exactly seven of the eight remain.
    for (const char* icon : kPrizeIcons)
        if (icon != won) rest.emplace_back(icon);
    for (int n = 1; n <= kEggs; ++n) {
        // Touch goes off for the smashed egg too, and stays off until buildEggs() runs.
        if (eng::Widget* panel = egg(n)) panel->setTouchEnabled(false);
        if (n == smashed_ || rest.empty()) continue;
        const auto pick = static_cast<std::size_t>(
            eng::random().range(0, static_cast<std::int64_t>(rest.size()) - 1));
        // Copied before the erase below takes the entry out; erasing it keeps two eggs from
        // showing the same prize.
        const std::string icon = rest[pick];
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(pick));
        showOpened(n, icon, kOpenSpeed);
    }
}

void EggSmashLayer::showPrize() {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    CongratulationsView::Callback closed = [weak](const EventArgs&) {
        if (auto self = weak.lock()) static_cast<EggSmashLayer&>(*self).prizeClosed();
    };
    ViewPtr popup = G::app().createView(CongratulationsView::kPath,
                                        EventArgs::of(award_, closed, kRoleZaJinDan));
    // Without a popup no close callback would ever come, so the round is finished here; otherwise
    // busy_ would stay set.
    if (!popup) {
        prizeClosed();
        return;
    }
    addChild(popup, kPopupDepth);
    popup->showView();
}

void EggSmashLayer::prizeClosed() {
    buildEggs();
    unlock();
}

void EggSmashLayer::onBtnSmashegg() {
    if (!slotOpen()) {
        G::app().showFadeOnTop(std::string(kNoSlots));
        return;
    }
    showShield(true);
    setButtons(false);
    // Keeps afterRefresh() from lifting the shield until the video is answered.
    videoPending_ = true;
    eng::Json fields = farmvideo::rewardPlacement();
    fields["types"] = AdsManager::AdsType::e_RewardVideo;
    fields["uiType"] = kRoleZaJinDan;
    fields["adv_id"] = 0;
    fields["extension_type"] = kExtensionType;
    fields["extension"] = eggs().getSmashEggCount();
    fields["tag"] = true;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    playVideo_(fields, [weak](bool played) {
        // A video that played leaves the screen locked: onWatched() and then onFreeEgg() carry on
        // from there. Only one that did not play unlocks at once.
        if (played) return;
        if (auto self = weak.lock()) static_cast<EggSmashLayer&>(*self).unlock();
    });
}

void EggSmashLayer::onWatched(const NetReply& reply, const AdRequest& request) {
    // Only this screen's own requests: its role, which no other screen uses.
    if (farmvideo::roleOf(request) != kRoleZaJinDan) return;
    if (!reply.data || !reply.data->is_object()) {
        taskui::toastFailure(reply);
        unlock();
        return;
    }
    // The lock stays on after this call; onFreeEgg() lifts it when the kUpdateFreeEggData event
    // comes.
    eggs().sendAddFreeEgg(reply);
}

void EggSmashLayer::onFreeEgg(int code) {
    videoPending_ = false;
    // Any other code still unlocks the screen but leaves the shown count as it was.
    if (code == 200) refreshCount();
    setButtons(true);
    showShield(false);
    // Has to follow setButtons(true), which makes the video button touchable even when no slot is
    // left.
    dimVideoWithoutSlots();
}

void EggSmashLayer::afterRefresh() {
    // Done before the check below, so the count is brought up to date even while a smash or a
    // video is under way.
    refreshCount();
    // A smash or a video under way goes on: its answer still comes (the server has paid a
    // confirmed smash), shows its prize and then unlocks the screen.
    if (busy_ || videoPending_) return;
    showShield(false);
    buildEggs();
    setButtons(true);
    dimVideoWithoutSlots();
}

void EggSmashLayer::onBtnRule() {
    if (ViewPtr page = G::app().createView(EggExplainLayer::kPath)) {
        addChild(page, kPopupDepth);
        page->showView();
    }
}

void EggSmashLayer::onBtnRecording() {
    if (ViewPtr page = G::app().createView(EggRecordLayer::kPath)) {
        addChild(page, kPopupDepth);
        page->showView();
    }
}

void EggSmashLayer::onBtnClose() {
    G::app().notify(kRefreshLobbyRedTip, EC_redType::xrhd, eggs().getRedDotStatus());
    closeView();
}

}  // namespace fw
