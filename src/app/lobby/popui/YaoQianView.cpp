/*
 * Runs a shake from the tap to the closing of its prize popup. onYao asks the server at once,
 * while onYao2 plays a video first and goes on in onWatched when the app's ad event arrives; both
 * then meet in result, followed by prizeShown and prizeClosed. startShake sets busy_ and locks the
 * buttons, and unlock or prizeClosed frees them again. The day's count lives in the shared
 * cashCowInfo record, from which refresh derives left_, so the record has to be written before
 * refresh is called.
 */
#include "app/lobby/popui/YaoQianView.h"

#include <cmath>

#include "G.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/AdsManager.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/public/Enumerations.h"
#include "app/tools/ccfix.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/Clock.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<YaoQianView> registration(YaoQianView::kPath);

constexpr const char* kTreePath = "bg.tree";
constexpr const char* kPrizePath = "bg.prize";
constexpr const char* kCountPath = "bg.count";
constexpr const char* kYao = "btnYao";
constexpr const char* kYao2 = "btnYao2";
constexpr const char* kClose = "btnClose";

// Each third shake of the day follows a video.
bool videoTurn(int left) {
    // The argument is what is left before the shake: with 2 of 9 used, 7 are left and the next
    // shake is the third.
    return left == 7 || left == 4 || left == 1;
}

}  // namespace

YaoQianView::YaoQianView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)), playVideo_(minigame::advertFlow()) {
    RESOURCE_FILENAME = kLayout;
    handle("onYao", [this](const HandlerCall&) { onYao(); });
    handle("onYao2", [this](const HandlerCall&) { onYao2(); });
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

int YaoQianView::shakesUsed() {
    // A record without a count reads as no shakes used.
    return static_cast<int>(eng::json::getNumber(G::BaseDataMgr().cashCowInfo, "count", 0));
}

eng::Widget* YaoQianView::button(const char* name) const {
    // The names passed in lack the "bg." prefix that the k...Path constants already carry. The
    // result is null when the node is missing or is not a widget, so callers test it.
    return dynamic_cast<eng::Widget*>(getResourceNode()->getChildByPath(std::string("bg.") + name));
}

void YaoQianView::onCreate(const EventArgs& /*args*/) {
    eng::Node* ui = getResourceNode();
    ccfix::autoAdaptiveChildren(*ui);
    if (eng::Widget* video = button(kYao2)) video->setVisible(false);
    if (eng::Node* prize = ui->getChildByPath(kPrizePath)) prize->setVisible(false);
    if (eng::Node* tree = ui->getChildByPath(kTreePath))
        if (auto tl = eng::Timeline::of(*tree)) tl->gotoFrameAndPause(0);
    refresh();
    // The event handlers hold the view weakly, so a subscription does not keep it alive and an
    // event after its end does nothing.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto me = [weak]() -> YaoQianView* {
        auto self = weak.lock();
        return self ? static_cast<YaoQianView*>(self.get()) : nullptr;
    };
    connections.push_back(G::app().on(kUserLoginData, [me] {
        if (auto* v = me()) v->refresh();
    }));
    connections.push_back(G::app().on(kNeedZeroRefresh, [me] {
        if (auto* v = me()) v->refresh();
    }));
    connections.push_back(
        G::app().on(kWatchGuangGao, [me](const NetReply& reply, const AdRequest& request) {
            if (auto* v = me()) v->onWatched(reply, request);
        }));
}

void YaoQianView::refresh() {
    // left_ drops below zero if the record counts more than nine: 10 used gives -1. The label
    // clamps it to 0, and the other code tests for <= 0 or > 0 rather than equality.
    left_ = kShakesPerDay - shakesUsed();
    if (auto* count = dynamic_cast<eng::Text*>(getResourceNode()->getChildByPath(kCountPath)))
        count->setString("剩余次数:" + std::to_string(std::max(left_, 0)));
    refreshButtons();
}

void YaoQianView::refreshButtons() {
    eng::Widget* yao = button(kYao);
    eng::Widget* video = button(kYao2);
    if (!yao || !video) return;
    const bool none = left_ <= 0;
    // One of the two buttons shows at a time. With nothing left it is the video button, dimmed;
    // only its opacity changes here, not whether it takes touches.
    yao->setVisible(!none && !videoTurn(left_));
    video->setVisible(none || videoTurn(left_));
    if (none) video->setOpacity(kDimmed);
}

void YaoQianView::setUsable(const char* name, bool enabled) {
    if (eng::Widget* b = button(name)) {
        b->setEnabled(enabled);
        b->setTouchEnabled(enabled);
        b->setOpacity(enabled ? 255 : kDimmed);
    }
}

void YaoQianView::setShakeButtons(bool enabled) {
    setUsable(kYao, enabled);
    setUsable(kYao2, enabled);
}

void YaoQianView::setCloseButton(bool enabled) {
    setUsable(kClose, enabled);
}

bool YaoQianView::tapCheck() {
    // Whole seconds are compared, so the real gap varies: after a tap at 10.9 (second 10), one at
    // 12.9 is still dropped (12 - 10 = 2) and one at 13.0 passes.
    const auto now = static_cast<long long>(std::floor(eng::clock().wall()));
    if (lastTap_ && now - *lastTap_ <= kTapGuard) return false;
    // Set before the checks below, so a tap refused for want of shakes or for a running one also
    // restarts the guard. A dropped tap does not.
    lastTap_ = now;
    if (left_ <= 0) {
        G::app().showFadeOnTop(std::string(kNoShakes));
        return false;
    }
    return !busy_;
}

void YaoQianView::startShake() {
    busy_ = true;
    setCloseButton(false);
    setShakeButtons(false);
}

void YaoQianView::unlock() {
    busy_ = false;
    setShakeButtons(true);
    setCloseButton(true);
}

void YaoQianView::onYao() {
    if (!tapCheck()) return;
    startShake();
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // The count sent is the number of shakes used before this one: with 6 left it is 3. left_
    // changes only once the answer has been stored.
    G::NetClient().SendData("minigame", "scratch_card", {{"count", kShakesPerDay - left_}},
                            [weak](const NetReply& reply) {
                                auto self = weak.lock();
                                if (!self) return;
                                auto& me = static_cast<YaoQianView&>(*self);
                                if (reply.data && reply.data->is_object()) {
                                    me.result(*reply.data);
                                } else {
                                    // No usable answer means no shake was recorded here, so the
                                    // buttons come back and the count stays as it was.
                                    me.unlock();
                                }
                            });
}

void YaoQianView::onYao2() {
    if (!tapCheck()) return;
    startShake();
    eng::Json fields = farmvideo::rewardPlacement();
    fields["types"] = AdsManager::AdsType::e_RewardVideo;
    fields["adv_id"] = 0;
    fields["extension_type"] = kExtensionType;
    // The same used count as onYao sends, here carried inside the ad request.
    fields["extension"] = kShakesPerDay - left_;
    fields["uiType"] = kRoleXuyuanchi;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    playVideo_(fields, [weak](bool played) {
        // After a played video the screen stays locked, because onWatched takes over. Only a video
        // that did not play is unlocked here.
        if (played) return;
        if (auto self = weak.lock()) static_cast<YaoQianView&>(*self).unlock();
    });
}

void YaoQianView::onWatched(const NetReply& reply, const AdRequest& request) {
    // The event is raised for the whole app, so replies to ad requests with another role are
    // ignored.
    if (farmvideo::roleOf(request) != kRoleXuyuanchi) return;
    if (!reply.data || !reply.data->is_object()) {
        taskui::toastFailure(reply);
        unlock();
        return;
    }
    std::weak_ptr<eng::Node> weak = weak_from_this();
    G::MainGame().get<TaskDataMgr>().WatchVideoFinish(
        "minigame", "scratch_card", {{"count", kShakesPerDay - left_}},
        [weak](const std::optional<eng::Json>& data) {
            auto self = weak.lock();
            // A view can still be alive but already taken off its parent; it must not start sounds
            // or popups then.
            if (!self || !self->getParent()) {
                // The screen has gone: the day's count is still kept.
                if (data) G::BaseDataMgr().cashCowInfo["count"] = data->value("count", 0);
                return;
            }
            auto& me = static_cast<YaoQianView&>(*self);
            G::SoundMng().playEffect(kShakeSound);
            me.setCloseButton(false);
            me.setShakeButtons(false);
            if (data) {
                me.result(*data);
            } else {
                me.unlock();
            }
        });
}

void YaoQianView::result(const eng::Json& data) {
    // The count is taken from the answer, not added up locally. refresh then moves left_ on, and
    // prizeClosed relies on that new value.
    G::BaseDataMgr().cashCowInfo["count"] = data.value("count", 0);
    refresh();
    const int area = static_cast<int>(eng::json::getNumber(data, "area", -1));
    if (auto* prize =
            dynamic_cast<eng::ImageView*>(getResourceNode()->getChildByPath(kPrizePath))) {
        // A missing area becomes -1 and hides the icon, as does any index past the table; valid
        // values are 0 to 4.
        const bool known = area >= 0 && area < static_cast<int>(kPrizeIcons.size());
        if (known) prize->loadTexture(kPrizeIcons[static_cast<std::size_t>(area)]);
        prize->setVisible(known);
    }
    // Comes after refresh, which picks the button for the next shake; both stay locked until the
    // prize popup is done with.
    setShakeButtons(false);
    const eng::Json award = data.value("award", eng::Json::array());
    eng::Node* tree = getResourceNode()->getChildByPath(kTreePath);
    auto tl = tree ? eng::Timeline::of(*tree) : nullptr;
    G::SoundMng().playEffect(kTreeSound);
    // Without a tree or its timeline no last frame would ever come, so the prize is shown straight
    // away; otherwise the view would stay busy.
    if (!tl) {
        prizeShown(award);
        return;
    }
    std::weak_ptr<eng::Node> weak = weak_from_this();
    tl->setLastFrameCallFunc([weak, award, tl = std::weak_ptr<eng::Timeline>(tl)] {
        if (auto t = tl.lock()) t->setLastFrameCallFunc({});
        if (auto self = weak.lock()) static_cast<YaoQianView&>(*self).prizeShown(award);
    });
    tl->gotoFrameAndPlay(0, false);
}

void YaoQianView::prizeShown(const eng::Json& award) {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    CongratulationsView::Callback closed = [weak](const EventArgs&) {
        if (auto self = weak.lock()) static_cast<YaoQianView&>(*self).prizeClosed();
    };
    ViewPtr popup = G::app().createView(CongratulationsView::kPath,
                                        EventArgs::of(award, closed, kRoleXuyuanchi));
    // The screen can be closed from here on, but busy_ still refuses shakes until prizeClosed
    // runs.
    setCloseButton(true);
    // With no popup there is nothing to call closed, so the shake is ended here.
    if (!popup) {
        prizeClosed();
        return;
    }
    addChild(popup, kPopupDepth);
    popup->showView();
}

void YaoQianView::prizeClosed() {
    if (eng::Node* tree = getResourceNode()->getChildByPath(kTreePath))
        if (auto tl = eng::Timeline::of(*tree)) tl->gotoFrameAndPause(0);
    busy_ = false;
    // After the ninth shake left_ is 0 and the buttons stay dimmed and disabled.
    setShakeButtons(left_ > 0);
}

void YaoQianView::onClose() {
    // The flag is true only with 0 or 1 shakes used, that is, before the first video turn. The
    // later shakes without a video (left_ 6, 5, 3 and 2) send false.
    G::app().notify(kRefreshLobbyRedTip, EC_redType::WelfareTree, shakesUsed() < 2);
    closeView();
}

}  // namespace fw
