/*
 * Hosts the pond, the field and the pen, and turns farm requests into sowing, harvesting or
 * speed-up offers. In goPlant a request without isGet only opens the plant view or shows a toast.
 * With isGet it sows, opens the view for a plant not yet unlocked, offers a speed-up, or harvests
 * what is ripe and posts itself again half a second later. The chosen kind, and for crops the
 * plot, travel through BaseDataMgr, so they are written before the matching notification goes out.
 */
#include "app/gameCenter/GameView.h"

#include "app/gameCenter/AnimalLandLayout.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/gameCenter/FarmViewTools.h"
#include "app/gameCenter/FishLandLayout.h"
#include "app/gameCenter/GameConfig.h"
#include "app/gameCenter/GameControl.h"
#include "app/gameCenter/GameLandItem.h"
#include "app/gameCenter/GameLandLayout.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/OfferEvents.h"
#include "app/manager/AnimalDataMgr.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/FishDataMgr.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/LandDataMgr.h"
#include "app/manager/OrderDataMgr.h"
#include "app/manager/PlantDataMgr.h"
#include "app/public/Enumerations.h"
#include "engine/scene/Actions.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

RegisterView<GameView> registered(GameView::kPath);

constexpr int kCrops = EC_plantType::plants;
constexpr int kAnimals = EC_plantType::animal;

void setTarget(int kind, std::optional<int> idx = std::nullopt) {
    BaseDataMgr& base = G::BaseDataMgr();
    base.curPlantType = kind;
    // Without an index the earlier curPlantIdx stays as it was, which is the case for animals.
    if (idx) base.curPlantIdx = *idx;
}

// The plant id raising an ingredient (the current order's first need when none is given).
std::optional<int> kindFor(int plantType, std::optional<int> ingredient) {
    // A given ingredient wins over the order's need. A need of zero or less counts as none, and
    // the plant view is then opened without a plant id.
    if (!ingredient && farm::mgr<OrderDataMgr>().getCurNeedFood() > 0) {
        ingredient = farm::mgr<OrderDataMgr>().getCurNeedFood();
    }
    if (!ingredient) return std::nullopt;
    return farm::mgr<PlantDataMgr>().getIdBySid(plantType, *ingredient);
}

}  // namespace

GameView::GameView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = GameConfig::csbPath::GameView;
    handle("updateLandCD", [this](const HandlerCall&) { updateLandCD(); });
    handle("updateAniCD", [this](const HandlerCall&) { updateAniCD(); });
    handle("updateFishCD", [this](const HandlerCall&) { updateFishCD(); });
    handle("allSpeed", [this](const HandlerCall&) { allSpeed(); });
    handle("aniAllSpeed", [this](const HandlerCall&) { aniAllSpeed(); });
    handle("refreshLock", [this](const HandlerCall&) { refreshLock(); });
}

// Defined here because the header only forward-declares GameControl, and the unique_ptr needs the
// complete type to delete it.
GameView::~GameView() = default;

void GameView::onCreate(const EventArgs&) {
    // This comes before the views are made: the field already reads LandDataMgr while it is being
    // created.
    farm::mgr<GDataMgr>().prepareFarm();
    clock_ = std::make_unique<GameControl>(*this);
    clock_->restartTimer();
    // The pond first, the field second, the pen last.
    pond_ = ViewBase::make<FishLandLayout>("FishLandLayout", FishLandLayout::kPath, {});
    addInto("Node_fish", pond_);
    field_ = ViewBase::make<PlantsLandLayout>("PlantsLandLayout", PlantsLandLayout::kPath,
                                              EventArgs::of(kCrops));
    addInto("Node_land", field_);
    pen_ = ViewBase::make<AnimalLandLayout>("AnimalLandLayout", AnimalLandLayout::kPath, {});
    addInto("Node_animal", pen_);
    updateLandCD();

    // The bus handlers hold the view weakly, so a late message does nothing; the locked pointer
    // keeps the view alive for the length of one call.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<GameView>(weak.lock()); };
    // Requests from the bus carry a plain int, so their id is always present; an empty one can
    // only come from a direct call.
    connections.push_back(G::app().on(kGoPlant, [self](int kind, int id, bool isGet, int num) {
        if (auto keep = self()) keep->goPlant(kind, id, isGet, num);
    }));
    connections.push_back(G::app().on(kRefreshOrderLevel, [self] {
        if (auto keep = self()) keep->refreshLock();
    }));
    connections.push_back(G::app().on(kPlantsSpeed, [self](int kind) {
        if (auto keep = self()) keep->plantsSpeed(kind);
    }));
}

void GameView::onExitTransitionStart() {
    if (clock_) clock_->closeTimer();
}

void GameView::updateLandCD() {
    if (field_) field_->updateCD();
}

void GameView::addInto(const char* slotName, const eng::NodePtr& child) {
    eng::Node* root = getResourceNode();
    // Without the named slot the child is added to the view itself, so it still joins the scene.
    eng::Node* slot = root ? root->findDescendant(slotName) : nullptr;
    (slot ? slot : static_cast<eng::Node*>(this))->addChild(child);
}

void GameView::updateAniCD() {
    if (pen_) pen_->updateCD();
}

void GameView::updateFishCD() {
    if (pond_) pond_->updateCD();
}

void GameView::allSpeed() {
    if (field_) field_->allSpeed();
}

void GameView::aniAllSpeed() {
    if (pen_) pen_->allSpeed();
}

void GameView::refreshLock() {
    farm::mgr<AnimalDataMgr>().refreshLock();
    farm::mgr<FishDataMgr>().refreshLock();
    if (pen_) pen_->refreshImageLock(true);
    if (pond_) pond_->refreshImageLock();
}

void GameView::delayed(float seconds, std::function<void()> fn) {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    runAction(
        eng::Sequence::create({eng::DelayTime::create(seconds), eng::CallFunc::create([weak, fn] {
                                   // The check lets fn capture a raw this, as harvestAllThenRetry
                                   // does: fn is not started once the view is gone.
                                   if (weak.lock()) fn();
                               })}));
}

void GameView::goPlant(int kind, std::optional<int> id, bool isGet, int num) {
    // Reading and clearing the flag in one step means that only the request posted by
    // harvestAllThenRetry keeps the round count; any other request starts again from 0.
    const bool retry = std::exchange(retrying_, false);
    if (!retry) harvestRounds_ = 0;
    farm::mgr<GDataMgr>().saveData();
    if (kind != kCrops && kind != kAnimals) return;
    if (!isGet) {
        if (kind == kCrops) {
            // The free plots are read now and used 0.1 s later, while the plant id is looked up
            // only after the delay.
            const EmptyPlots free = farm::mgr<LandDataMgr>().getLandEmptyByType(kCrops);
            delayed(0.1f, [free, id] {
                if (!free.any || free.idxs.empty()) {
                    farm::toast("当前没有空闲区域，请收获后再种植");
                    return;
                }
                const auto plantId = kindFor(kCrops, id);
                setTarget(kCrops, free.idxs.front());
                bus::notify(kOpenPlantView, kCrops, plantId);
            });
        } else if (farm::mgr<AnimalDataMgr>().getIsPlant().first) {
            const auto plantId = kindFor(kAnimals, id);
            setTarget(kAnimals);
            bus::notify(kOpenPlantView, kAnimals, plantId);
        } else {
            farm::toast("养殖区已满无法养殖！！！！！");
        }
        return;
    }
    if (!id) return;
    // Only a state of exactly 1 counts as unlocked; a plant without a state is treated as locked.
    const auto unlocked = G::BaseDataMgr().getUnlockState(kind, *id);
    const bool open = unlocked && *unlocked == 1;
    if (kind == kCrops) {
        // The order of the cases matters: usable plots come first, then the offer while crops
        // still have a cooldown, and only when neither applies is everything ripe harvested and
        // the request repeated.
        const auto check = farm::mgr<LandDataMgr>().checkPlantByType(kCrops, *id);
        if (check.any && !check.idxs.empty()) {
            if (open) {
                sowOnFreePlots(*id, num);
            } else {
                setTarget(kCrops, check.idxs.front());
                bus::notify(kOpenPlantView, kCrops, *id);
            }
        } else if (farm::mgr<LandDataMgr>().getPlantCDByType(kCrops)) {
            SpeedOfferDone done = [](bool isOk, bool) {
                if (isOk) bus::notify(kAllSpeed);
            };
            bus::notify(kOpenAllupSpeed, Json{{"index", EC_UiType::addSpeed2}, {"state", true}},
                        done);
        } else {
            harvestAllThenRetry(kCrops, *id, num);
        }
        return;
    }
    const auto [free, count] = farm::mgr<AnimalDataMgr>().getIsPlant();
    if (free) {
        setTarget(kAnimals);
        if (!open) {
            bus::notify(kOpenPlantView, kAnimals, *id);
            return;
        }
        // The smaller number wins: a request for 5 with room for 3 sends three notifications, and
        // a num of zero or less sends none.
        for (int i = 0; i < std::min(num, count); ++i) bus::notify(kPlant, *id);
        return;
    }
    if (!pen_) return;
    if (farm::mgr<AnimalDataMgr>().getIsAllSpeed()) {
        pen_->showAllupSpeed();
        return;
    }
    harvestAllThenRetry(kAnimals, *id, num);
}

void GameView::sowOnFreePlots(int id, int num) {
    for (int idx : farm::mgr<LandDataMgr>().checkPlantByType(kCrops, id).idxs) {
        if (num <= 0) break;
        --num;
        // kPlant carries only the plant id, so the target is rewritten before each one. With num 2
        // and plots 1, 4 and 5, plots 1 and 4 are sown; when plots run out first, the rest of num
        // is dropped.
        setTarget(kCrops, idx);
        bus::notify(kPlant, id);
    }
}

void GameView::harvestAllThenRetry(int kind, int id, int num) {
    // A refused harvest leaves its plot ripe and the request would come back for ever: the
    // rounds of one request are counted and end after kMaxHarvestRounds.
    if (++harvestRounds_ > kMaxHarvestRounds) {
        // With the limit at 10, rounds 1 to 10 harvest and retry; the eleventh call ends here,
        // dropping the request and clearing the count.
        harvestRounds_ = 0;
        return;
    }
    if (kind == kCrops && field_) {
        for (const auto& item : field_->getLandItemList()) {
            if (!item->isRipe()) continue;
            // The plant id is read before the harvest, while the plot still holds its crop. Each
            // successful harvest of the wanted plant lowers num: a request for 3 that finds two
            // such ripe plots is repeated for 1.
            const auto held = farm::mgr<LandDataMgr>().getLandToPlantId(kCrops, item->idx());
            if (item->clickHarvest() && held == id) --num;
        }
    }
    if (kind == kAnimals && pen_) {
        // Harvests in the pen do not lower num, so the retry asks for the full number again.
        for (const auto& place : pen_->places()) place->clickHarvest();
    }
    delayed(0.5f, [this, kind, id, num] {
        // The flag is up only during the notification, so goPlant has to run inside it to be seen
        // as a retry. It is lowered afterwards in case no handler consumed it.
        retrying_ = true;
        bus::notify(kGoPlant, kind, id, true, num);
        retrying_ = false;
    });
}

void GameView::plantsSpeed(int kind) {
    // A kind whose view has not been created yet, or an unknown kind, is ignored.
    if (kind == kCrops && field_) field_->clickSpeed();
    if (kind == kAnimals && pen_) pen_->cAllSpeed();
    if (kind == EC_plantType::fish && pond_) pond_->cAllSpeed();
}

}  // namespace fw
