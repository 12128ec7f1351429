/*
 * Shows and works one plot, whose record lives in LandDataMgr. refresh pulls the record in,
 * refreshData derives the growth stage from it, and refreshUI and refreshLandState draw the
 * countdown, crop, bubbles and lock from those copies, so a change goes to the manager first and
 * refresh is called after. Taps branch in clickLand to unlocking, harvesting or the field's
 * handler. Sowing arrives as an event that is filtered by the targeted plot, and a harvest
 * completes in a callback that may find the view gone.
 */
#include "app/gameCenter/GameLandItem.h"

#include <cmath>

#include "app/gameCenter/FarmEvents.h"
#include "app/gameCenter/FarmViewTools.h"
#include "app/gameCenter/GameConfig.h"
#include "app/gameCenter/HarvestRequest.h"
#include "app/gameCenter/Plants.h"
#include "app/lobby/LobbyEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/LandDataMgr.h"
#include "app/manager/PlantDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/public/Enumerations.h"
#include "app/tools/RandomPos.h"
#include "engine/scene/Actions.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

RegisterView<GameLandItem> registered(GameLandItem::kPath);

constexpr const char* kBubbles[] = {"FileNode_bz", "FileNode_lw", "FileNode_sh", "FileNode_js"};
constexpr int kFieldSpeedRole = EC_UiType::addSpeed2;
// The daily task of field harvests.
constexpr int kHarvestTask = 3;

// Gives null before the layout is there or when it has no such node; showBubble, playEffect and
// playHarvestTip accept that null, the other uses test it.
eng::Node* node(const ViewBase& v, const char* path) {
    eng::Node* root = v.getResourceNode();
    return root ? root->findDescendant(path) : nullptr;
}

}  // namespace

GameLandItem::GameLandItem(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = GameConfig::csbPath::LandItem;
    handle(kTouchHandler, [this](const HandlerCall&) { clickLand(); });
}

void GameLandItem::onCreate(const EventArgs& args) {
    // Arguments that are not numbers fall back to the kind plants and plot 1. Without handlers the
    // three callbacks stay empty, which is why they are tested before each call.
    kind_ = args.json(0).is_number() ? args.json(0).get<int>() : EC_plantType::plants;
    idx_ = args.json(1).is_number() ? args.json(1).get<int>() : 1;
    if (const auto* h = args.get<LandHandlers>(2)) handlers_ = *h;

    actor_ = Plants::create();
    if (eng::Node* root = node(*this, "Node_rootAni")) root->addChild(actor_);
    for (const char* hidden :
         {"Sprite_time", "Sprite_shouHuoTip", "Sprite_lock", "FileNode_effect"}) {
        if (eng::Node* n = node(*this, hidden)) n->setVisible(false);
    }
    for (const char* bubble : kBubbles) farm::showBubble(node(*this, bubble), false);
    if (eng::Node* tip = node(*this, "Sprite_shouHuoTip")) tipHome_ = tip->getPosition();

    std::weak_ptr<eng::Node> weak = weak_from_this();
    connections.push_back(G::app().on(kPlant, [weak](int id) {
        if (auto self = std::static_pointer_cast<GameLandItem>(weak.lock())) self->plant(id);
    }));
    connections.push_back(G::app().on(kPlayNodeEffect, [weak](int kind, int idx) {
        auto self = std::static_pointer_cast<GameLandItem>(weak.lock());
        if (self && kind == self->kind_ && idx == self->idx_) self->playNodeEffect();
    }));
}

void GameLandItem::refreshData(const Plot& plot) {
    // A record without a plant id counts as empty whatever its flag says, so the dereference of
    // plantId below has a value.
    empty_ = plot.isEmpty || !plot.plantId;
    lock_ = plot.lock;
    gift_ = plot.isLw;
    cd_ = plot.cd;
    PlantDataMgr& kinds = farm::mgr<PlantDataMgr>();
    row_ = empty_ ? nullptr : kinds.getConfigById(kind_, *plot.plantId);
    maxCD_ = row_ ? kinds.getTime(kind_, row_->id) : PlantDataMgr::kMaxCd;
    // Quarter by quarter of the growth time: 0 at sowing, 1 to 4 while growing, above 4
    // only once the countdown has fallen below zero.
    stage_ = row_ && maxCD_ > 0 ? static_cast<int>(std::ceil((maxCD_ - cd_) / (maxCD_ / 4))) : 0;
}

void GameLandItem::refreshUI() {
    eng::Node* time = node(*this, "Sprite_time");
    if (empty_ || !row_) {
        if (time) time->setVisible(false);
        refreshLandState();
        return;
    }
    if (time) time->setVisible(!isRipe());
    if (!isRipe()) {
        if (auto* text = dynamic_cast<eng::Text*>(node(*this, "Text_cd"))) {
            text->setString(farm::countdownText(cd_));
        }
        if (auto* bar = dynamic_cast<eng::LoadingBar*>(node(*this, "LoadingBar_cd"))) {
            bar->setPercent(static_cast<float>(maxCD_ > 0 ? cd_ / maxCD_ * 100 : 0));
        }
    }
    // Read before refreshAnimationStage hands the actor the new stage. A rise, say from 1 to 2,
    // plays the sparkle; an actor that shows no stage yet gets none.
    const auto shown = actor_->shownStage();
    if (shown && stage_ > *shown) playNodeEffect();
    actor_->refreshAnimationStage(stage_, *row_);
    refreshLandState();
}

void GameLandItem::dropSpeedHintWithoutVideos() {
    if (farm::videosLeft(kFieldSpeedRole) <= 0) _isNeedSpeed = false;
}

void GameLandItem::refreshLandState() {
    // The range test guards the index: kinds 1 to 3 read entries 0 to 2.
    const bool kindShown = kind_ >= 1 && kind_ <= 3 && farm::mgr<GDataMgr>().unLockList[kind_ - 1];
    farm::showBubble(node(*this, "FileNode_bz"), _isPlant && kindShown);
    dropSpeedHintWithoutVideos();
    // Both drops come before the bubble is drawn, so a ripe plot, or a day with no videos left,
    // shows no speed hint.
    if (isRipe()) _isNeedSpeed = false;
    farm::showBubble(node(*this, "FileNode_js"), _isNeedSpeed);
    farm::showBubble(node(*this, "FileNode_lw"), isRipe() && gift_);
    farm::showBubble(node(*this, "FileNode_sh"), isRipe() && !gift_);
    if (eng::Node* ground = node(*this, "Sprite_item")) ground->setVisible(!lock_);
    if (eng::Node* lock = node(*this, "Sprite_lock")) lock->setVisible(lock_);
}

void GameLandItem::refresh() {
    if (const auto* row = farm::mgr<LandDataMgr>().getLandDataByType(kind_)) {
        // Plot numbers start at 1, the table at 0. A number outside the table keeps the values
        // read last, and they are only redrawn.
        if (idx_ >= 1 && idx_ <= static_cast<int>(row->size())) refreshData((*row)[idx_ - 1]);
    }
    refreshUI();
}

void GameLandItem::clickLand() {
    if (farm::refusedAsReadOnly()) return;
    if (lock_) {
        std::weak_ptr<eng::Node> weak = weak_from_this();
        // Kind and number are copied so that an accepted offer opens and saves the plot even after
        // the view has gone; only the redraw needs the view.
        const int kind = kind_, idx = idx_;
        OneNodeDone unlocked = [weak, kind, idx](bool isOk, const Json&, const Json&) {
            if (!isOk) return;
            farm::mgr<LandDataMgr>().setLandLock(kind, idx, false);
            farm::mgr<GDataMgr>().saveData();
            if (auto self = std::static_pointer_cast<GameLandItem>(weak.lock())) self->refresh();
        };
        bus::notify(kOpenOneNodeView, Json{{"index", 2}, {"landId", kind_}}, unlocked);
        return;
    }
    farm::playSound(kClickSound);
    if (isRipe()) {
        clickHarvest();
        return;
    }
    if (handlers_.clickLand) handlers_.clickLand(idx_, empty_);
    dropSpeedHintWithoutVideos();
    farm::mgr<GDataMgr>().saveData();
}

bool GameLandItem::clickHarvest() {
    if (isNoClickHarvest || !row_) return false;
    if (farm::guideRuns()) bus::notify(kRefreshGuide);
    // Set before sending, because an answer that arrives at once clears it again; set afterwards
    // it would stay on and block the plot.
    isNoClickHarvest = true;
    GDataMgr::HarvestRequest request = farm::harvestRequest(*row_, *this);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    const int kind = kind_, idx = idx_, sid = row_->sid, lo = row_->num_min, hi = row_->num_max;
    request.callBack = [weak, kind, idx, sid, lo, hi](bool ok) {
        auto self = std::static_pointer_cast<GameLandItem>(weak.lock());
        if (self) {
            // The live view does the same bookkeeping in onHarvested, so the two branches must be
            // changed together.
            self->onHarvested(ok, sid, lo, hi);
        } else if (ok) {
            // The claim was paid after the field left the screen: the plot is emptied and
            // the yield stored all the same, so that it cannot be harvested twice.
            farm::mgr<WareDataMgr>().addFoodCount(sid, farm::randomCount(lo, hi));
            farm::mgr<TaskDataMgr>().addTaskNum(kHarvestTask);
            farm::mgr<LandDataMgr>().harvestLandData(kind, idx);
        }
    };
    farm::mgr<GDataMgr>().sendHarvest(gift_, std::move(request));
    return true;
}

void GameLandItem::onHarvested(bool ok, int foodId, int numMin, int numMax) {
    if (!ok) {
        // A refused harvest stores nothing and leaves the crop, so the plot can be tapped again.
        isNoClickHarvest = false;
        return;
    }
    if (!farm::guideRuns()) bus::notify(kOpensurprised);
    const int n = farm::randomCount(numMin, numMax);
    farm::mgr<WareDataMgr>().addFoodCount(foodId, n);
    farm::playHarvestTip(node(*this, "Sprite_shouHuoTip"), tipHome_, foodId, n);
    farm::mgr<TaskDataMgr>().addTaskNum(kHarvestTask);
    farm::showBubble(node(*this, "FileNode_lw"), false);
    farm::showBubble(node(*this, "FileNode_sh"), false);
    // The plot is emptied before refresh, which would otherwise read the ripe crop back.
    farm::mgr<LandDataMgr>().harvestLandData(kind_, idx_);
    bus::notify(kUpdateLandCD);
    isNoClickHarvest = false;
    refresh();
    if (handlers_.harvest) handlers_.harvest();
    // refreshUI leaves the actor untouched on an empty plot, so the harvested crop is removed
    // here.
    actor_->freeAnimation();
}

void GameLandItem::plant(int plantId) {
    BaseDataMgr& base = G::BaseDataMgr();
    // The event also reaches plots that were not targeted; they stop here.
    if (base.curPlantType != kind_ || base.curPlantIdx != idx_) return;
    // Only an open empty plot is sown: a repeated "plant" must not replace a crop.
    if (lock_ || !empty_ || !farm::mgr<PlantDataMgr>().getConfigById(kind_, plantId)) return;
    LandDataMgr& land = farm::mgr<LandDataMgr>();
    land.plantLandData(kind_, idx_, plantId);
    farm::mgr<GDataMgr>().saveData();

    // Runs before refresh, which hands the actor the new crop; the other way round it would free
    // the crop just sown.
    actor_->freeAnimation();
    refresh();
    actor_->setVisible(false);
    eng::Node* speed = node(*this, "FileNode_js");
    eng::Node* time = node(*this, "Sprite_time");
    // Hidden by opacity, because a redraw within the 0.3 s sets the visibility of both nodes again
    // and could bring them up early.
    if (speed) speed->setOpacity(0);
    if (time) time->setOpacity(0);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    runAction(eng::Sequence::create({eng::DelayTime::create(0.3f), eng::CallFunc::create([weak] {
                                         auto self =
                                             std::static_pointer_cast<GameLandItem>(weak.lock());
                                         if (!self) return;
                                         self->actor_->setVisible(true);
                                         if (eng::Node* js = node(*self, "FileNode_js"))
                                             js->setOpacity(255);
                                         self->playNodeEffect();
                                         if (eng::Node* t = node(*self, "Sprite_time"))
                                             t->runAction(eng::FadeIn::create(0.2f));
                                         if (!farm::guideRuns()) farm::playSound("sound/plant.mp3");
                                     })}));

    const auto& odds = land._probabilityConfig;
    const auto draw = tools::randomProbability({odds.lw, odds.sh});
    // A draw of 1 makes a gift plot; while the guide runs the plot is stored as no gift whatever
    // the draw.
    land.setLandIsLw(kind_, idx_, !farm::guideRuns() && draw == 1);
    // refresh ran before the draw, so gift_ is read back here on its own.
    gift_ = land.getLandIsLw(kind_, idx_);
    // Only the flag drops here; the sow bubble goes at the next refreshLandState.
    _isPlant = false;
    if (handlers_.plant) handlers_.plant();
    bus::notify(kUpdateLandCD);
    farm::mgr<TaskDataMgr>().setLongTask(plantId);
}

void GameLandItem::playNodeEffect() {
    farm::playEffect(node(*this, "FileNode_effect"));
}

}  // namespace fw
