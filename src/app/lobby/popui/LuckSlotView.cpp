/*
 * Runs a prize wheel whose spin is paid for with a rewarded video. onClickStart locks the buttons
 * and plays the video, and onWatched turns its report into kLuckRewarded. The handler of that
 * event passes a good report on as kTurnTableResult, which starts starRoll. tick then turns the
 * plate through three phases, and stopped leads after a pause to showAward, which unlocks the
 * screen. isTurn_ is true from starRoll to showAward and holds off a second spin or a close.
 */
#include "app/lobby/popui/LuckSlotView.h"

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/popui/CashPopupTools.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/PassRoundView.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/AdsManager.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/scene/Actions.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<LuckSlotView> registration(LuckSlotView::kPath);

constexpr const char* kClose = "Node_1.btn_close";
constexpr const char* kStart = "btn_star1";
constexpr const char* kNum = "Node_1.Text_num";
constexpr const char* kPlate = "Node_1.Spinnode";
constexpr const char* kHighlight = "Node_1.FileNode_1";
constexpr const char* kHelp = "Panel_help";
constexpr const char* kHelpList = "Panel_help.bg.ListView_2";
constexpr int kEntryEnd = 50, kSpinFrame = 50, kStopFrame = 100;
constexpr int kHelpTag = 0x51d;

// The sector table, highest first.
constexpr std::array<std::pair<double, int>, 4> kSectors{{{1000, 1}, {500, 3}, {200, 5}, {1, 7}}};

TaskDataMgr& tasks() {
    return G::MainGame().get<TaskDataMgr>();
}

double amountOf(const eng::Json& obj, const char* key) {
    return eng::json::getNumber(obj, key, 0);
}

eng::TimelinePtr timelineOf(eng::Node* node) {
    return node ? eng::Timeline::of(*node) : nullptr;
}

}  // namespace

// The first threshold reached wins, so the table must stay in falling order: 750 misses 1000,
// reaches 500 and gives sector 3. Amounts below 1 give 0.
int LuckSlotView::sectorOf(double amount) {
    for (const auto& [threshold, sector] : kSectors) {
        if (amount >= threshold) return sector;
    }
    return 0;
}

// The two parts are added before the lookup, so redpack 300 and savecoin 250 make 550 and give
// sector 3. If either key is missing, the caller's random sector is used, and the wheel still has
// somewhere to stop.
int LuckSlotView::sectorOfAward(const eng::Json& data, int randomSector) {
    const eng::Json award = data.is_object() ? data.value("award", eng::Json()) : eng::Json();
    if (!award.is_object() || !award.contains("redpack") || !award.contains("savecoin"))
        return randomSector;
    return sectorOf(amountOf(award, "redpack") + amountOf(award, "savecoin"));
}

// Gives the angle to add to the present rotation s, so that the plate ends at the sector of the
// index after the extra turns. A plate resting three sectors round and sent to index 5 needs four
// sectors less three, that is one sector plus kExtraTurns.
float LuckSlotView::totalAngle(int index, float s) {
    const float to = static_cast<float>(index - 1) * kSector + kExtraTurns;
    if (s == 0) return to;
    // Brings the rotation into the range from 0 up to 360, also for negative angles: -90 becomes
    // 270.
    s -= 360 * std::floor(s / 360);
    float b = kSector * std::floor(s / kSector);
    // Within the first sector the rounding down gives 0, so the exact angle is taken off instead.
    if (b == 0) b = s;
    return to - b;
}

// The angle covered after t seconds: constant acceleration, steady speed, then constant braking to
// a standstill. A is chosen so that the three parts add up to total. With a = 1, l = 1, d = 2 and
// total 1000, A is 400 and the top speed 400, and the parts cover 200, 400 and 400.
float LuckSlotView::turned(float total, float t) {
    const float a = kAccel, l = kSteady, d = kDecel;
    const float A = 2 * total / (a * (a + 2 * l + d));
    const float v = A * a;
    const float D = v / d;
    // Times outside the spin are held to its ends, so the result stays between no turn and the
    // full total.
    t = std::clamp(t, 0.f, a + l + d);
    if (t <= a) return A * t * t / 2;
    if (t <= a + l) return A * a * a / 2 + v * (t - a);
    const float u = t - a - l;
    return A * a * a / 2 + v * l + v * u - D * u * u / 2;
}

// The red row is always present, even with the value 0, while the other two appear only when
// positive. The growth value is read from the report itself, not from its award object.
eng::Json LuckSlotView::awardList(const eng::Json& data) {
    const eng::Json award =
        data.is_object() ? data.value("award", eng::Json::object()) : eng::Json::object();
    eng::Json list = eng::Json::array();
    if (const double cash = amountOf(award, "cashcoin"); cash > 0)
        list.push_back({{"category", EC_DataType::CashRed}, {"value", cash}});
    list.push_back({{"category", EC_DataType::red},
                    {"value", amountOf(award, "redpack") + amountOf(award, "savecoin")}});
    if (const double grow = amountOf(data, "grow_lucky_progress"); grow > 0)
        list.push_back({{"category", EC_DataType::CRed}, {"value", grow}});
    return list;
}

LuckSlotView::LuckSlotView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)), playVideo_(minigame::advertFlow()) {
    RESOURCE_FILENAME = kLayout;
    handle("onClickStart", [this](const HandlerCall&) { onClickStart(); });
    handle("onClickClose", [this](const HandlerCall&) { onClickClose(); });
    handle("onClickHelp", [this](const HandlerCall&) { onClickHelp(); });
    handle("onClickClosehelp", [this](const HandlerCall&) { onClickClosehelp(); });
}

eng::Widget* LuckSlotView::button(const char* path) const {
    return dynamic_cast<eng::Widget*>(getResourceNode()->getChildByPath(path));
}

eng::Node* LuckSlotView::plate() const {
    return getResourceNode()->getChildByPath(kPlate);
}

void LuckSlotView::onCreate(const EventArgs& /*args*/) {
    eng::Node* ui = getResourceNode();
    cashpopup::runOwnTimeline(ui, kLayout);
    if (auto tl = timelineOf(ui)) {
        std::weak_ptr<eng::Timeline> weak = tl;
        tl->setLastFrameCallFunc([weak] {
            if (auto t = weak.lock()) {
                // Removed after its first use; otherwise the end of the later spin and stop clips
                // would also jump back to the entry's last frame.
                t->clearLastFrameCallFunc();
                t->gotoFrameAndPause(kEntryEnd);
            }
        });
        tl->play("animation0", false);
    }
    // Shifts the layout's direct children, so their descendants move along with them.
    for (const auto& child : ui->getChildren()) child->setPositionY(child->getPositionY() + kRaise);
    if (eng::Node* highlight = ui->getChildByPath(kHighlight)) highlight->setVisible(false);
    if (eng::Node* help = ui->getChildByPath(kHelp)) help->setVisible(false);
    showCount();

    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto me = [weak]() -> LuckSlotView* {
        auto self = weak.lock();
        return self ? static_cast<LuckSlotView*>(self.get()) : nullptr;
    };
    connections.push_back(
        G::app().on(kWatchGuangGao, [me](const NetReply& reply, const AdRequest& request) {
            if (auto* v = me()) v->onWatched(reply, request);
        }));
    connections.push_back(G::app().on(kLuckRewarded, [me](const eng::Json& data) {
        auto* v = me();
        if (!v) return;
        // A null payload is onWatched's sign for a failed report: the buttons come back and no
        // spin starts.
        if (data.is_null()) return v->restoreButtons();
        tasks().addLuckSlotdata();
        G::app().notify(kTurnTableResult, data);
    }));
    // The spin starts from this event rather than from the report, after addLuckSlotdata has run.
    // The count label is refreshed once the spin and the task counters have been set going.
    connections.push_back(G::app().on(kTurnTableResult, [me](const eng::Json& data) {
        auto* v = me();
        if (!v) return;
        v->starRoll(data);
        G::BaseDataMgr().addSevenTaskNum(3);
        tasks().addTaskPass(3);
        v->showCount();
    }));
    connections.push_back(G::app().on(kLuckCDTime, [me] {
        if (auto* v = me()) {
            v->showCount();
            v->setUsable(kStart, true);
        }
    }));
    // This handler needs no view, as it only asks the task manager for fresh data, and it acts
    // only on an explicit true.
    connections.push_back(G::app().on(kUserLoginData, [](const eng::Json& isRefresh) {
        if (isRefresh.is_boolean() && isRefresh.get<bool>()) tasks().refreshLuck();
    }));
    // A login refresh during a spin must not enable the start button, so it is passed on only
    // while the plate is at rest.
    connections.push_back(G::app().on(kUserLoginData, [me](const eng::Json&) {
        if (auto* v = me(); v && !v->isTurn()) G::app().notify(kLuckCDTime);
    }));
    connections.push_back(G::app().on(kRequestSlotFail, [me] {
        if (auto* v = me()) v->restoreButtons();
    }));
    // Called last, so that events raised during the refresh already find their handlers.
    tasks().refreshLuck();
}

void LuckSlotView::onEnterTransitionFinish() {
    // No scale-in: the layout's own clip is the opening.
    cashpopup::putBackdrop(*this);
}

// A negative count is shown as 0.
void LuckSlotView::showCount() {
    if (auto* num = dynamic_cast<eng::Text*>(getResourceNode()->getChildByPath(kNum)))
        num->setString(std::to_string(std::max(tasks().count, 0)));
}

// Also makes the button visible, whichever way its usability is set.
void LuckSlotView::setUsable(const char* path, bool usable) {
    if (eng::Widget* b = button(path)) {
        b->setVisible(true);
        b->setEnabled(usable);
        b->setTouchEnabled(usable);
        b->setOpacity(usable ? 255 : kDimmed);
    }
}

void LuckSlotView::restoreButtons() {
    setUsable(kClose, true);
    setUsable(kStart, true);
}

void LuckSlotView::onClickStart() {
    if (isTurn_) return;
    // Checked before the buttons are locked, so a player without spins can still close the screen.
    if (tasks().count <= 0) {
        G::app().showFadeOnTop(std::string(kNoSpins));
        return;
    }
    setUsable(kClose, false);
    setUsable(kStart, false);
    watchTime_ = std::floor(eng::clock().wall());
    eng::Json fields = farmvideo::rewardPlacement();
    fields["types"] = AdsManager::AdsType::e_RewardVideo;
    fields["extension"] = PassRoundView::extensionRecord(EC_ExtensionCfg().Adv.find("Daily"));
    fields["extraArg1"] = 0;
    fields["extraArg2"] = 0;
    fields["watchTime"] = watchTime_;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // A played video leaves the buttons locked, since its report decides what comes next; one that
    // did not play gives them back here.
    playVideo_(fields, [weak](bool played) {
        if (played) return;
        if (auto self = weak.lock()) static_cast<LuckSlotView&>(*self).restoreButtons();
    });
}

void LuckSlotView::onWatched(const NetReply& reply, const AdRequest& request) {
    // The same event carries reports from other screens, so only those of the Daily entry go
    // further.
    if (!minigame::forSource(request, EC_ExtensionCfg().Adv.find("Daily"))) return;
    if (!reply.data || !reply.data->is_object()) {
        taskui::toastFailure(reply);
        G::app().notify(kLuckRewarded, eng::Json());
        return;
    }
    G::app().notify(kLuckRewarded, *reply.data);
}

void LuckSlotView::starRoll(const eng::Json& data) {
    // A second result during a spin is ignored, which keeps data_ and the target angle of the
    // running one.
    if (isTurn_) return;
    eng::Node* p = plate();
    if (!p) return;
    if (eng::Node* highlight = getResourceNode()->getChildByPath(kHighlight)) {
        if (auto tl = timelineOf(highlight)) tl->gotoFrameAndPause(0);
        highlight->setVisible(false);
    }
    G::SoundMng().playEffect(kRollSound);
    if (auto tl = timelineOf(getResourceNode())) {
        tl->gotoFrameAndPause(kSpinFrame);
        tl->play("animation1", true);
    }
    isTurn_ = true;
    data_ = data;
    // The start angle is fixed here, and tick adds the covered part to it. Working from a fixed
    // start rather than from the last frame keeps rounding errors from piling up.
    start_ = p->getRotation();
    total_ = totalAngle(sectorOfAward(data, static_cast<int>(eng::random().range(0, 5))), start_);
    t_ = 0;
    phase_ = 0;
    // The plate starts turning on the next frame.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    scheduleOnce(
        [weak](float) {
            if (auto self = weak.lock()) {
                auto* v = static_cast<LuckSlotView*>(self.get());
                v->scheduleUpdate([v](float dt) { v->tick(dt); });
            }
        },
        0, "luckSlotStart");
}

// Advances at most one phase a frame and cuts the time off at the phase's end. With a phase ending
// at 1.0, a frame of 0.3 from 0.9 stops at 1.0 and the remaining 0.2 is dropped. The last phase
// thus ends on the full time, and the plate on its full angle.
void LuckSlotView::tick(float dt) {
    if (!isTurn_ || phase_ > 2) return;
    const std::array<float, 3> ends{kAccel, kAccel + kSteady, kAccel + kSteady + kDecel};
    t_ = std::min(t_ + dt, ends[static_cast<std::size_t>(phase_)]);
    if (t_ >= ends[static_cast<std::size_t>(phase_)]) ++phase_;
    if (eng::Node* p = plate()) p->setRotation(start_ + turned(total_, t_));
    if (phase_ > 2) stopped();
}

void LuckSlotView::stopped() {
    // The update has to be off before phase_ returns to 0: isTurn_ is still true, so another tick
    // would turn the plate again.
    unscheduleUpdate();
    if (auto tl = timelineOf(getResourceNode())) {
        tl->gotoFrameAndPause(kStopFrame);
        tl->play("animation2", false);
    }
    if (eng::Node* highlight = getResourceNode()->getChildByPath(kHighlight)) {
        highlight->setVisible(true);
        if (auto tl = timelineOf(highlight)) tl->gotoFrameAndPlay(0, true);
    }
    t_ = 0;
    phase_ = 0;
    // The pause leaves the highlighted sector in view before the popup covers it. The weak
    // reference lets the view go away in the meantime.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    scheduleOnce(
        [weak](float) {
            if (auto self = weak.lock()) static_cast<LuckSlotView&>(*self).showAward();
        },
        kAwardPause, "luckSlotAward");
}

// The unlocking below does not depend on the popup, so the wheel stays usable when none can be
// created.
void LuckSlotView::showAward() {
    CongratulationsView::Callback nothing = [](const EventArgs&) {};
    // The advert flow has credited the report's money: the popup shows it as paid.
    ViewPtr popup = G::app().createView(
        CongratulationsView::kPath,
        EventArgs::of(awardList(data_), nothing, eng::Json(), eng::Json(), data_, true));
    if (popup) {
        addChild(popup, kPopupDepth);
        popup->showView();
    }
    setUsable(kClose, true);
    // Cleared before the event, whose handler refreshes the count and enables the start button, so
    // that the next press is accepted.
    isTurn_ = false;
    G::app().notify(kLuckCDTime);
}

// The lobby is told to drop the wheel's red tip on the way out; during a spin the close is
// ignored.
void LuckSlotView::onClickClose() {
    if (isTurn_) return;
    G::app().notify(kRefreshLobbyRedTip, EC_redType::Dial, false);
    closeView();
}

void LuckSlotView::onClickHelp() {
    eng::Node* help = getResourceNode()->getChildByPath(kHelp);
    if (!help) return;
    if (auto* list = dynamic_cast<eng::ListView*>(getResourceNode()->getChildByPath(kHelpList)))
        list->setScrollBarEnabled(false);
    // Opening and closing share one tag, so each cancels the other. Without this, a close still
    // running would hide the panel just opened.
    help->stopActionByTag(kHelpTag);
    help->setScale(0.9f);
    help->setOpacity(0);
    help->setVisible(true);
    auto show = eng::Spawn::create({eng::ScaleTo::create(0.2f, 1.f), eng::FadeIn::create(0.2f)});
    show->setTag(kHelpTag);
    help->runAction(show);
}

void LuckSlotView::onClickClosehelp() {
    eng::Node* help = getResourceNode()->getChildByPath(kHelp);
    if (!help) return;
    help->stopActionByTag(kHelpTag);
    // The fade takes 0.2 seconds and the scaling 0.3, and Hide waits for the longer of the two.
    auto hide = eng::Sequence::create(
        {eng::Spawn::create({eng::ScaleTo::create(0.3f, 0.9f), eng::FadeOut::create(0.2f)}),
         eng::Hide::create()});
    hide->setTag(kHelpTag);
    help->runAction(hide);
}

}  // namespace fw
