/*
 * Offers one plant row for unlocking, paid with coins or with a watched video. onCreate looks the
 * row up and fills the labels; without a row the purchase handlers do nothing. Both ways of paying
 * end in bought, which reports success to the opener and closes the popup. Answers that come
 * later, from the coin popup or the video, reach the view through a weak pointer.
 */
#include "app/lobby/popui/GoldShopBuyView.h"

#include "G.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FarmServices.h"
#include "app/manager/PlantDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/models/MainGame.h"
#include "app/tools/Formatting.h"
#include "app/tools/PopupAnimation.h"
#include "config/NetConfig.h"
#include "engine/base/Clock.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<GoldShopBuyView> registration(GoldShopBuyView::kPath);

}  // namespace

GoldShopBuyView::GoldShopBuyView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)), video(farmvideo::requestFields) {
    RESOURCE_FILENAME = kLayout;
    handle("onGold", [this](const HandlerCall&) { onGold(); });
    handle("onAdv", [this](const HandlerCall&) { onAdv(); });
    handle("onCancel", [this](const HandlerCall&) { onCancel(); });
}

void GoldShopBuyView::onCreate(const EventArgs& args) {
    // The arguments come as id, then kind, while the lookup below takes the kind first.
    const Json id = args.json(0), kind = args.json(1);
    if (const auto* cb = args.get<std::function<void(bool)>>(2)) callback_ = *cb;
    if (farmGameReady() && id.is_number() && kind.is_number()) {
        if (const PlantRow* r =
                G::MainGame().get<PlantDataMgr>().getConfigById(kind.get<int>(), id.get<int>())) {
            row_ = *r;
        }
    }
    eng::Node* bg = farmui::child(getResourceNode(), "popBg");
    if (!row_ || !bg) return;
    if (eng::Node* icon = farmui::child(bg, "Panel.icon")) {
        farmui::setImage(icon, row_->imagePath);
        if (auto* w = dynamic_cast<eng::Widget*>(icon)) w->ignoreContentAdaptWithSize(true);
    }
    farmui::setText(bg, "textName", row_->name);
    // The row's time is divided by 60 for display, so 600 shows as 10 minutes.
    farmui::setText(bg, "textTime", tools::plainNumber(row_->time / 60) + "分钟");
    farmui::setText(bg, "textShouyi", std::to_string(row_->profit));
    farmui::setText(bg, "textJiangli", std::to_string(row_->redbag));
    eng::Node* gold = farmui::child(bg, "btnOK.gold");
    farmui::setText(gold, tools::plainNumber(row_->need_gold) + "解锁");
    if (eng::Node* icon = farmui::child(bg, "btnOK.goldicon"); icon && gold) {
        // Must follow the setting of the text, whose width it uses. Half the scaled width leads
        // from the label's centre to its left edge: at x 100, width 80 and scale 0.5 the edge is
        // 80, and the icon goes kCoinIconGap further left.
        icon->setPositionX(gold->getPositionX() -
                           gold->getContentSize().width * gold->getScaleX() / 2 - kCoinIconGap);
    }
}

void GoldShopBuyView::onEnterTransitionFinish() {
    auto backdrop = tools::viewScaleAction(this, {}, 1);
    if (backdrop) backdrop->setOpacity(kBackdropOpacity);
}

void GoldShopBuyView::bought() {
    // The callback is taken out before it runs, so it is called at most once even if a second
    // answer arrives.
    if (auto cb = std::exchange(callback_, {})) cb(true);
    closeView();
}

void GoldShopBuyView::onGold() {
    if (!row_ || !farmGameReady()) return;
    auto& base = G::MainGame().get<BaseDataMgr>();
    // Holding exactly the price is enough. With less, review mode shows a toast, and otherwise
    // another popup is requested with the price.
    if (base.getGoldCoin() < row_->need_gold) {
        if (G::NetConfig().AppStoreReview) {
            G::app().showFadeOnTop(kShortOfCoins);
            return;
        }
        std::weak_ptr<eng::Node> weak = self();
        OneNodeDone answered = [weak](bool isOk, const Json&, const Json&) {
            auto node = weak.lock();
            // A refusal leaves this popup open. On success no coins are deducted here, unlike in
            // the direct purchase below.
            if (node && isOk) static_cast<GoldShopBuyView*>(node.get())->bought();
        };
        G::app().notify(kOpenOneNodeView, Json{{"index", 1}, {"coinNum", row_->need_gold}},
                        answered);
        return;
    }
    // Deducted before bought, so the opener's callback already sees the reduced balance.
    base.addGoldCoin(-row_->need_gold);
    bought();
}

void GoldShopBuyView::onAdv() {
    if (!row_ || !video) return;
    Json request = {{"types", 1},
                    {"adsTypes", "0"},
                    {"adv_id", 0},
                    {"extension_type", kExtensionType},
                    {"extension", row_->id},
                    {"watchTime", static_cast<long long>(eng::clock().wall())}};
    // The placement is merged last, so its values replace equal keys set above.
    request.update(farmvideo::rewardPlacement());
    std::weak_ptr<eng::Node> weak = self();
    video(request, [weak](bool played) {
        auto node = weak.lock();
        // A video that was refused or failed changes nothing, and the popup stays open for another
        // try.
        if (played && node) static_cast<GoldShopBuyView*>(node.get())->bought();
    });
}

}  // namespace fw
