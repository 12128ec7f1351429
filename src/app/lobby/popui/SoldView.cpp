/*
 * Sells a chosen number of one warehouse item for coins, plainly or doubled by a watched video.
 * Creating the view looks up the item and subscribes to stock and advert events; recompute then
 * reads stock and price and passes the current choice through setCount, which clamps and displays
 * it. A plain sale goes straight to complete, while a doubled one waits for the advert event in
 * onWatched. The sold_ flag lets complete do its work once.
 */
#include "app/lobby/popui/SoldView.h"

#include <algorithm>

#include "G.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/FarmServices.h"
#include "app/manager/FoodDataMgr.h"
#include "app/manager/GreensDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/RewardFlight.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<SoldView> registration(SoldView::kPath);

// An argument that is not a number reads as 0.
int numberAt(const EventArgs& args, std::size_t i) {
    const Json value = args.json(i);
    return value.is_number() ? value.get<int>() : 0;
}

}  // namespace

SoldView::SoldView(std::string name, std::string path)
    : FarmPopup(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onSub", [this](const HandlerCall&) { onSub(); });
    handle("onAdd", [this](const HandlerCall&) { onAdd(); });
    handle("onSold", [this](const HandlerCall&) { onSold(); });
    handle("onAdv", [this](const HandlerCall&) { onAdv(); });
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

void SoldView::onCreate(const EventArgs& args) {
    kind_ = numberAt(args, 0);
    id_ = numberAt(args, 1);
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    if (farmGameReady()) {
        std::string name, image;
        if (kind_ == E_WareType::Food) {
            if (auto row = G::MainGame().get<FoodDataMgr>().getConfigById(id_)) {
                name = row->name;
                image = row->image;
            }
        } else if (auto row = G::MainGame().get<GreensDataMgr>().getConfigById(id_)) {
            name = row->name;
            image = row->image;
        }
        if (!name.empty()) farmui::setText(bg, "name", name);
        farmui::setImage(farmui::child(bg, "icon"), image);
        restDoubles_ = G::MainGame().get<BaseDataMgr>().backRestWatchAds(kVideoRole);
    }
    farmui::setText(bg, "btnAdv.restText", tools::plainNumber(restDoubles_));
    // The food event is taken without an id, so it always leads to a reread; the greens event
    // names its item, and other ids are skipped.
    if (kind_ == E_WareType::Food) {
        connections.push_back(G::app().on(kFoodItemData, [this] { recompute(); }));
    } else {
        connections.push_back(G::app().on(kGreensItemData, [this](int id) {
            if (id == id_) recompute();
        }));
    }
    connections.push_back(G::app().on(
        kWatchGuangGao,
        [this](const NetReply& reply, const AdRequest& request) { onWatched(reply, request); }));
    recompute();
}

void SoldView::recompute() {
    // Both start from 0, so a food without a config row ends with price 0, and a game that is not
    // ready gives no stock either.
    price_ = 0;
    held_ = 0;
    if (farmGameReady()) {
        const auto& ware = G::MainGame().get<WareDataMgr>();
        if (kind_ == E_WareType::Food) {
            held_ = ware.getFoodCount(id_);
            if (auto row = G::MainGame().get<FoodDataMgr>().getConfigById(id_)) {
                price_ = row->soldCoin;
            }
        } else {
            // Dishes carry no price: they sell for nothing.
            held_ = ware.getGreensCount(id_);
        }
    }
    farmui::setText(getResourceNode(), "bg.stockText", "库存" + std::to_string(held_));
    setCount(count_);
}

void SoldView::setCount(std::int64_t count) {
    // The upper limit is applied last and wins: with 5 held, 6 becomes 5 and 0 becomes 1, but with
    // nothing held the count is 0. At a price of 12, a count of 5 shows 60.
    count_ = std::min(std::max<std::int64_t>(count, 1), held_);
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    farmui::setText(bg, "countText", std::to_string(count_));
    farmui::setText(bg, "valueText", tools::plainNumber(value()));
}

void SoldView::setButtonsEnabled(bool on) {
    for (const char* name : {"bg.btnSold", "bg.btnAdv"}) {
        if (auto* b = dynamic_cast<eng::Widget*>(farmui::child(getResourceNode(), name))) {
            b->setEnabled(on);
        }
    }
}

void SoldView::onSold() {
    if (count_ > held_) {
        G::app().showFadeOnTop(kShortOfStock);
        return;
    }
    complete(false);
}

void SoldView::onAdv() {
    if (count_ > held_) {
        G::app().showFadeOnTop(kShortOfStock);
        return;
    }
    if (restDoubles_ <= 0) {
        G::app().showFadeOnTop(kNoDoubleLeft);
        return;
    }
    setButtonsEnabled(false);
    waitingVideo_ = true;
    std::weak_ptr<eng::Node> weak = self();
    // The callback handles just a video that did not play; after a played one the flag stays set
    // and onWatched settles the sale. The weak pointer covers a view that is gone by then.
    video(kVideoRole, [weak](bool played) {
        auto node = weak.lock();
        auto* view = static_cast<SoldView*>(node.get());
        if (played || !view) return;
        view->waitingVideo_ = false;
        view->setButtonsEnabled(true);
    });
}

void SoldView::onWatched(const NetReply& reply, const AdRequest& request) {
    // The advert event is shared, so replies for other roles, or with no video of this view
    // pending, are dropped.
    if (farmvideo::roleOf(request) != kVideoRole || !waitingVideo_) return;
    waitingVideo_ = false;
    setButtonsEnabled(true);
    if (reply.data) {
        complete(true);
        return;
    }
    if (auto code = reply.errCode()) G::app().showFadeOnTop(cmd::err(*code));
}

void SoldView::complete(bool doubled) {
    if (sold_) return;
    sold_ = true;
    // Proceeds and count are taken before the stock changes, because an item event leads to
    // recompute, which may clamp count_ again. Selling 3 of 4 at a price of 10, doubled, pays 60
    // even if count_ then drops to 1.
    const double proceeds = value() * (doubled ? 2 : 1);
    const std::int64_t sold = count_;
    if (sold > 0 && farmGameReady()) {
        auto& ware = G::MainGame().get<WareDataMgr>();
        if (kind_ == E_WareType::Food) {
            ware.addFoodCount(id_, -sold);
        } else {
            ware.addGreensCount(id_, -sold);
        }
    }
    closeView();
    // A dish has price 0: it leaves the warehouse, but no coin award is shown.
    if (proceeds <= 0) return;
    FlyAwardItem item;
    item.uiType = EC_wPoskey::moneyCoins;
    item.count = proceeds;
    tools::onLimitedTimeLayer(FlyAwardList{item});
}

}  // namespace fw
