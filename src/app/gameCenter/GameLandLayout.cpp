/*
 * Fills the layout with one GameLandItem per plot and keeps their hints in step with LandDataMgr.
 * Taps come back through three handlers that the plots receive at creation: an empty plot is
 * stored as the target in BaseDataMgr and opens the plant view, a planted one raises the speed-up
 * offer. Accepting that offer only posts kAllSpeed; the cooldowns change in allSpeed, which writes
 * to the manager first and then redraws the plots from it.
 */
#include "app/gameCenter/GameLandLayout.h"

#include <string>

#include "app/gameCenter/FarmEvents.h"
#include "app/gameCenter/FarmViewTools.h"
#include "app/gameCenter/GameConfig.h"
#include "app/gameCenter/GameLandItem.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/OfferEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/GuideDataMgr.h"
#include "app/manager/LandDataMgr.h"
#include "app/public/Enumerations.h"
#include "engine/ui/SkeletonAnimation.h"
#include "engine/ui/Widget.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

RegisterView<PlantsLandLayout> registered(PlantsLandLayout::kPath);

constexpr int kButtonDepth = 10;
constexpr float kScarecrowBelow = 80.f;

// The field's speed-up offer; a watched video speeds up every plot.
void offerFieldSpeedUp() {
    // The callback captures nothing, so it can still run when the layout has gone before the offer
    // is answered.
    SpeedOfferDone done = [](bool isOk, bool) {
        if (isOk) bus::notify(kAllSpeed);
    };
    bus::notify(kOpenAllupSpeed, Json{{"index", EC_UiType::addSpeed2}}, done);
}

}  // namespace

GameLandLayout::GameLandLayout(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = "main/csd/NewLandLayout.csb";
    handle(kSpeedHandler, [this](const HandlerCall&) { clickSpeed(); });
}

PlantsLandLayout::PlantsLandLayout(std::string name, std::string path)
    : GameLandLayout(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = GameConfig::csbPath::PlantsLandLayout;
}

void GameLandLayout::onCreate(const EventArgs& args) {
    // A first argument that is not a number falls back to the crops.
    kind_ = args.json(0).is_number() ? args.json(0).get<int>() : EC_plantType::plants;
    eng::Node* root = getResourceNode();
    if (!root) return;
    if (eng::Node* button = root->findDescendant("Image_speed")) {
        // The button itself is fully transparent; the scarecrow added below is what the player
        // sees in its place.
        button->setOpacity(0);
        button->setLocalZOrder(kButtonDepth);
        auto scarecrow =
            eng::SkeletonAnimation::create("main/bg/json/qtjs.json", "main/bg/json/qtjs.atlas");
        if (scarecrow) {
            scarecrow->setAnimation(0, "animation1", true);
            scarecrow->setPosition(button->getPosition() - eng::Vec2{0, kScarecrowBelow});
            button->getParent()->addChild(scarecrow, kButtonDepth);
        }
    }
    // The layout owns the plots and the plots receive these handlers, so a strong pointer here
    // could form a cycle. With the weak one, a tap after the layout is gone does nothing.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<GameLandLayout>(weak.lock()); };
    LandHandlers handlers;
    handlers.clickLand = [self](int idx, bool isEmpty) {
        if (auto s = self()) s->clickLand(idx, isEmpty);
    };
    handlers.plant = [self] {
        if (auto s = self()) s->plant();
    };
    handlers.harvest = [self] {
        if (auto s = self()) s->harvest();
    };
    // Plot indexes start at 1 and also name the placeholders. A missing placeholder leaves the
    // plot at its default position, but the plot is still created.
    for (int i = 1; i <= EC_LandAreasNum; ++i) {
        auto item = ViewBase::make<GameLandItem>("GameLandItem", GameLandItem::kPath,
                                                 EventArgs::of(kind_, i, handlers));
        const std::string place = "Sprite_item_" + std::to_string(i);
        if (eng::Node* p = root->findDescendant(place)) item->setPosition(p->getPosition());
        root->addChild(item);
        items_.push_back(item);
    }
    // The plots take their data first, because initPlantState then asks them whether they are
    // empty, locked or able to speed up.
    updateCD();
    initPlantState();
    if (farm::guideRuns() && kind_ == EC_plantType::plants) {
        GuideDataMgr& guide = farm::mgr<GuideDataMgr>();
        guide.setStepWidget("LandLayout_item", items_.front());
        guide.setStepWidget("LandLayout_harvest", items_.front());
    }
}

void GameLandLayout::updateCD() {
    const auto* row = farm::mgr<LandDataMgr>().getLandDataByType(kind_);
    for (const auto& item : items_) {
        // Plot indexes start at 1 and the row at 0, so plot 3 reads entry 2. A plot beyond the end
        // of the row gets no new data but is still redrawn.
        if (row && item->idx() <= static_cast<int>(row->size())) {
            item->refreshData((*row)[item->idx() - 1]);
        }
        item->refreshUI();
    }
}

void GameLandLayout::allSpeed() {
    LandDataMgr& land = farm::mgr<LandDataMgr>();
    for (const auto& item : items_) {
        const int idx = item->idx();
        if (land.getLandEmpty(kind_, idx)) continue;
        const double cd = land.getPlantCD(kind_, idx);
        // Plots at 1 or less are skipped, since the max below would lift a cooldown of 0.5 back to
        // 1.
        if (cd <= 1) continue;
        land.setPlantCD(kind_, idx, std::max(1.0, cd - GameConfig::jiasuCD));
    }
    updateCD();
    plant();
}

void GameLandLayout::clickSpeed() {
    if (farm::mgr<LandDataMgr>().getPlantCDByType(kind_)) {
        offerFieldSpeedUp();
    } else {
        farm::toast("当前没有植物需要加速");
    }
}

void GameLandLayout::clickLand(int idx, bool isEmpty) {
    if (isEmpty) {
        BaseDataMgr& base = G::BaseDataMgr();
        // Kind and index are stored before the notification, which carries only the kind and no
        // plant id.
        base.curPlantType = kind_;
        base.curPlantIdx = idx;
        bus::notify(kOpenPlantView, kind_, std::nullopt);
    } else {
        offerFieldSpeedUp();
    }
    for (const auto& item : items_) item->refreshLandState();
}

void GameLandLayout::plant() {
    bool hinted = false;
    // A speed hint on one plot blocks a new one; without any, the first plot that can speed up
    // gets it.
    for (const auto& item : items_) hinted = hinted || item->_isNeedSpeed;
    if (!hinted) {
        for (const auto& item : items_) {
            if (!item->canSpeed()) continue;
            item->_isNeedSpeed = true;
            item->refreshLandState();
            break;
        }
    }
    // Passing true stops a second hint: with plots 1 and 2 growing and the hint on 2, a plain call
    // would mark 1 as well.
    initPlantState(true);
}

void GameLandLayout::initPlantState(bool afterSowing) {
    bool sowHint = false;
    // The sow hint works the same way: one flagged plot is enough, otherwise the first empty and
    // unlocked plot is flagged.
    for (const auto& item : items_) sowHint = sowHint || item->_isPlant;
    if (!sowHint) {
        for (const auto& item : items_) {
            if (!item->isEmpty() || item->isLocked()) continue;
            item->_isPlant = true;
            break;
        }
    }
    bool first = true;
    for (const auto& item : items_) {
        // Only the first plot that can speed up may be flagged here; the refresh below still runs
        // for every plot, so that changed flags show.
        if (item->canSpeed() && first && !afterSowing) item->_isNeedSpeed = true;
        if (item->canSpeed()) first = false;
        item->refreshLandState();
    }
}

}  // namespace fw
