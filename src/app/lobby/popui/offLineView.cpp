/*
 * Works out once, at creation, how many coins an absence earned, shows them with the time away,
 * and pays them singly or doubled. Taking them goes straight to the payment, while the video
 * button only requests a video: the doubled payment waits for the app-wide report that the popup
 * subscribes to when created. Both ways meet in one payment step guarded by a flag, which closes
 * the popup and then starts the reward flight.
 */
#include "app/lobby/popui/offLineView.h"

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/RewardFlight.h"
#include "app/widgets/SoundMng.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<offLineView> registration(offLineView::kPath);

constexpr int kWarehouseFacility = 1;  // EC_ParkArticle cangku

void setString(eng::Node* node, const std::string& text) {
    if (auto* t = dynamic_cast<eng::Text*>(node)) t->setString(text);
}

}  // namespace

offLineView::offLineView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onAdv", [this](const HandlerCall&) { onAdv(); });
    handle("onRecv", [this](const HandlerCall&) { onRecv(); });
}

// Whole hours and minutes only, with zero parts left out: 3725 seconds give 1 hour and 2 minutes,
// and the last 5 seconds are dropped. Under a minute, or for a negative time, just the opening
// words remain.
std::string offLineView::awayText(double seconds) {
    const auto whole = static_cast<long long>(std::max(0.0, std::floor(seconds)));
    const long long hours = whole / 3600;
    const long long minutes = whole % 3600 / 60;
    std::string text = "您已离线";
    if (hours > 0) text += std::to_string(hours) + "小时";
    if (minutes > 0) text += std::to_string(minutes) + "分钟";
    return text;
}

// Part minutes earn nothing, and the cap applies after the bonus: 3725 seconds at 20 percent are
// 62 minutes, so 62 * 50 * 120 / 100 = 3720 coins.
double offLineView::coinsFor(double seconds, double bonusPercent) {
    const double minutes = std::floor(std::max(0.0, seconds) / 60);
    return std::min(minutes * kCoinsPerMinute * (100 + bonusPercent) / 100, kMaxCoins);
}

void offLineView::onCreate(const EventArgs& args) {
    const Json away = args.json(0);
    const double seconds = away.is_number() ? away.get<double>() : 0;
    if (const auto* cb = args.get<std::function<void()>>(1)) callback_ = *cb;
    G::SoundMng().playEffect(kSound);
    eng::Node* root = getResourceNode();
    if (root) {
        eng::TimelinePtr timeline = tools::createTimeLineWithNode(kLayout, *root, true, false);
        std::weak_ptr<eng::Timeline> weak = timeline;
        // The entrance plays once and hands over to the looping animation. The callback is cleared
        // first, or each end of the loop would call it again; the weak pointer keeps the timeline
        // from owning itself through its own callback.
        timeline->setLastFrameCallFunc([weak] {
            auto tl = weak.lock();
            if (!tl) return;
            tl->clearLastFrameCallFunc();
            tl->play("animation1", true);
        });
        timeline->play("animation0", false);
        root->setPositionY(root->getPositionY() + kRaise);
    }
    double bonus = 0;
    if (G::hasFrame()) {
        bonus = G::MainGame()
                    .get<BaseDataMgr>()
                    .getSomeThingAddtionRatio(kWarehouseFacility)
                    .value_or(0);
    }
    coins_ = coinsFor(seconds, bonus);
    setString(root ? root->getChildByPath("gx1_1.Text_1") : nullptr, awayText(seconds));
    setString(root ? root->getChildByPath("hb_3.textRed") : nullptr,
              "+" + tools::plainNumber(coins_));
    connections.push_back(G::app().on(
        kWatchGuangGao,
        [this](const NetReply& reply, const AdRequest& request) { onWatched(reply, request); }));
}

void offLineView::onEnterTransitionFinish() {
    if (backdrop_) return;
    backdrop_ = true;
    addChild(tools::createShelterLayer(kBackdropOpacity), -1);
}

void offLineView::setVideoEnabled(bool on) {
    eng::Node* root = getResourceNode();
    if (auto* b =
            dynamic_cast<eng::Widget*>(root ? root->getChildByPath("kx_btn_4.btnAdv") : nullptr)) {
        b->setEnabled(on);
    }
}

void offLineView::onAdv() {
    if (paid_) return;
    setVideoEnabled(false);
    // The button stays off while the video is pending. Only a video that did not play turns it
    // back on here; a played one is settled by onWatched. The popup may be gone by then, hence the
    // weak pointer.
    std::weak_ptr<eng::Node> weak = self();
    video(kVideoRole, [weak](bool played) {
        auto node = weak.lock();
        if (!played && node) static_cast<offLineView*>(node.get())->setVideoEnabled(true);
    });
}

void offLineView::onWatched(const NetReply& reply, const AdRequest& request) {
    // Reports for other videos arrive on the same event, so the role is checked first. A reply
    // without data pays nothing and lets the player try again.
    if (farmvideo::roleOf(request) != kVideoRole || paid_) return;
    if (reply.data) {
        pay(2);
        return;
    }
    setVideoEnabled(true);
    if (auto code = reply.errCode()) G::app().showFadeOnTop(cmd::err(*code));
}

void offLineView::onClose() {
    // The callback is emptied before it runs, so closing again, even from inside it, cannot run it
    // twice.
    if (auto cb = std::exchange(callback_, {})) cb();
    closeView();
}

void offLineView::pay(int times) {
    // Paid once: a video report that comes after the coins were taken pays nothing here.
    if (paid_) return;
    paid_ = true;
    onClose();
    FlyAwardItem item;
    item.uiType = EC_wPoskey::moneyCoins;
    item.count = coins_ * times;
    tools::onLimitedTimeLayer(FlyAwardList{item});
}

}  // namespace fw
