/*
 * Runs the pond on screen, while the countdown and the lock stay in FishDataMgr and are read
 * afresh at each redraw. onCreate hides the bubbles and the tip, draws the lock and starts a
 * countdown if the pond has none; updateCD then redraws from the manager. A tap leads to a harvest
 * when the countdown is over and to the speed-up offer otherwise. Both finish in a callback that
 * may come after the view has gone, so the callbacks hold weak pointers.
 */
#include "app/gameCenter/FishLandLayout.h"

#include <cstdio>

#include "Log.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/gameCenter/FarmViewTools.h"
#include "app/gameCenter/GameConfig.h"
#include "app/gameCenter/HarvestRequest.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/OfferEvents.h"
#include "app/manager/FishDataMgr.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/PlantDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/public/Enumerations.h"
#include "app/table/PlantTable.h"
#include "engine/scene/Actions.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

RegisterView<FishLandLayout> registered(FishLandLayout::kPath);

constexpr int kPondRole = EC_UiType::addSpeed3;

// The format must hold exactly one %d, which takes the fish unlock level; text beyond 95 bytes is
// cut.
std::string unlockText(const char* format) {
    char text[96];
    std::snprintf(text, sizeof text, format, EC_plantUnLockLevel::fish);
    return text;
}

}  // namespace

// ---- the actor

void Fish::createAnimation(const PlantRow& row) {
    row_ = &row;
    // The list exists before the first load, so a picture that fails leaves a shorter or empty
    // list, which refreshAnimationStage can walk and will not try to build again.
    sprites_.emplace();
    for (int i = 0; i < row.num; ++i) {
        try {
            eng::NodePtr sprite = eng::LayoutLoader::createNode(row.csbPath1);
            addChild(sprite);
            sprites_->push_back(sprite);
        } catch (const std::exception& e) {
            log_error("fish picture", row.csbPath1, e.what());
            return;
        }
    }
}

void Fish::refreshAnimationStage(int stage, const PlantRow& row) {
    // The same stage again leaves the running loops alone instead of restarting them.
    if (stage_ == stage) return;
    if (!sprites_) createAnimation(row);
    stage_ = stage;
    if (stage < 0 || stage >= static_cast<int>(row.anis.size())) return;
    for (const auto& sprite : *sprites_) {
        if (auto timeline = eng::Timeline::of(*sprite)) timeline->play(row.anis[stage], true);
    }
}

void Fish::freeAnimation() {
    if (!sprites_) return;
    // The fading sprites stay children of this node for 1 s and then remove themselves; the list
    // is dropped at once, so new sprites can be built meanwhile.
    for (const auto& sprite : *sprites_) {
        sprite->runAction(
            eng::Sequence::create({eng::FadeOut::create(1.f), eng::RemoveSelf::create()}));
    }
    sprites_.reset();
}

// ---- the pond

FishLandLayout::FishLandLayout(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = GameConfig::csbPath::FishLandLayout;
    handle("onTouch", [this](const HandlerCall&) { click(); });
    handle("onLock", [this](const HandlerCall&) { clickLock(); });
}

eng::Node* FishLandLayout::node(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->findDescendant(path) : nullptr;
}

void FishLandLayout::onCreate(const EventArgs&) {
    farm::showBubble(node("FileNode_weiyu"), false);
    farm::showBubble(node("FileNode_diaoyu"), false);
    for (const char* hidden : {"FileNode_effect", "Sprite_time", "Sprite_shouHuoTip"}) {
        if (eng::Node* n = node(hidden)) n->setVisible(false);
    }
    // Taken before the first harvest, because playHarvestTip leaves the tip 50 points higher and
    // needs the resting place to start from again.
    if (eng::Node* tip = node("Sprite_shouHuoTip")) tipHome_ = tip->getPosition();
    fish_ = Fish::create();
    addChild(fish_);
    refreshImageLock();
    plant();
    std::weak_ptr<eng::Node> weak = weak_from_this();
    connections.push_back(G::app().on(kPlayFishNodeEffect, [weak] {
        if (auto self = std::static_pointer_cast<FishLandLayout>(weak.lock()))
            self->playNodeEffect();
    }));
}

bool FishLandLayout::isReady() const {
    return farm::mgr<FishDataMgr>().getCD() <= 0;
}

void FishLandLayout::plant(int plantId) {
    // The row may be null, which clickHarvest tests before it sends anything.
    row_ = farm::mgr<PlantDataMgr>().getConfigById(EC_plantType::fish, plantId);
    FishDataMgr& pond = farm::mgr<FishDataMgr>();
    // The countdown the farm save brought back is kept; a pond without one (no record was
    // read) starts growing now.
    if (!pond.getData()) pond.setData();
    bus::notify(kPlayFishAni, pond.getLock());
}

void FishLandLayout::refreshImageLock() {
    const bool locked = farm::mgr<FishDataMgr>().getLock();
    if (eng::Node* lock = node("Image_lock")) lock->setVisible(locked);
    if (auto* text = dynamic_cast<eng::Text*>(
            node("Image_lock") ? node("Image_lock")->findDescendant("Text_des") : nullptr)) {
        text->setString(unlockText("完成%d级订单解锁"));
    }
    // The glow marks only the change from locked to open. At the first call lastLock_ is unset, so
    // a pond that is already open stays still.
    if (lastLock_ && *lastLock_ && !locked) playNodeEffect();
    lastLock_ = locked;
}

void FishLandLayout::updateCD() {
    FishDataMgr& pond = farm::mgr<FishDataMgr>();
    if (pond.getLock()) return;
    const double cd = pond.getCD();
    const bool ready = cd <= 0;
    if (eng::Node* time = node("Sprite_time")) time->setVisible(!ready);
    if (!ready) {
        if (auto* text = dynamic_cast<eng::Text*>(node("Text_cd")))
            text->setString(farm::countdownText(cd));
        if (auto* bar = dynamic_cast<eng::LoadingBar*>(node("LoadingBar_cd"))) {
            const double full = pond.getMCD();
            // The bar shows the share left and so runs down: 150 s of 600 gives 25. A full time of
            // zero gives 0 instead of a division by zero.
            bar->setPercent(static_cast<float>(full > 0 ? cd / full * 100 : 0));
        }
    }
    if (ready) {
        farm::showBubble(node("FileNode_weiyu"), false);
        farm::showBubble(node("FileNode_diaoyu"), true);
    } else if (farm::videosLeft(kPondRole) > 0) {
        farm::showBubble(node("FileNode_diaoyu"), false);
        farm::showBubble(node("FileNode_weiyu"), true);
    }
}

void FishLandLayout::click() {
    if (farm::refusedAsReadOnly()) return;
    farm::playSound(kClickSound);
    farm::mgr<GDataMgr>().saveData();
    if (isReady()) {
        clickHarvest();
    } else {
        showAllupSpeed();
    }
}

void FishLandLayout::clickLock() {
    farm::toast(unlockText("完成%d级订单解锁"));
}

void FishLandLayout::cAllSpeed() {
    // The lock is tested first, so a locked pond is not reported here as ready to harvest.
    if (farm::mgr<FishDataMgr>().getLock()) {
        farm::toast(unlockText("完成%d级订单解锁鱼塘"));
    } else if (isReady()) {
        farm::toast("鱼苗已经长大，请收获后再喂养!");
    } else {
        showAllupSpeed();
    }
}

void FishLandLayout::showAllupSpeed() {
    if (farm::videosLeft(kPondRole) <= 0) {
        farm::toast("鱼加速次数不足！");
        return;
    }
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // A closed offer answers false twice and changes nothing.
    SpeedOfferDone done = [weak](bool isOk, bool isPaid) {
        auto self = std::static_pointer_cast<FishLandLayout>(weak.lock());
        if (self && (isOk || isPaid)) self->allSpeed();
    };
    bus::notify(kOpenAllupSpeed,
                Json{{"index", kPondRole}, {"needUp", GameConfig::speedNeedFishFood.num}}, done);
}

void FishLandLayout::allSpeed() {
    FishDataMgr& pond = farm::mgr<FishDataMgr>();
    // A pond that became ready meanwhile is not fed (and not charged).
    if (pond.getCD() <= 0) return;
    pond.subCD(GameConfig::jiasuCD, true);
    farm::mgr<WareDataMgr>().addFoodCount(GameConfig::speedNeedFishFood.id,
                                          -GameConfig::speedNeedFishFood.num);
    // Redraws now instead of waiting for the clock's next tick.
    updateCD();
    // The save follows both changes, so it holds the shorter countdown together with the feed it
    // cost.
    farm::mgr<GDataMgr>().saveData();
}

void FishLandLayout::clickHarvest() {
    if (harvesting_ || !row_) return;
    // Set before the request goes out and cleared on either answer, so a second tap cannot send
    // another harvest meanwhile, and an answer that comes at once still leaves the flag clear.
    harvesting_ = true;
    GDataMgr::HarvestRequest request = farm::harvestRequest(*row_, *this);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // Copied by value, because the callback may outlive the view and its row_.
    const int sid = row_->sid, lo = row_->num_min, hi = row_->num_max;
    request.callBack = [weak, sid, lo, hi](bool ok) {
        auto self = std::static_pointer_cast<FishLandLayout>(weak.lock());
        if (self) self->harvesting_ = false;
        if (!ok) return;
        // The pond and the warehouse change even when the view has gone, so that a paid
        // harvest is never harvested twice.
        const int n = farm::randomCount(lo, hi);
        if (self) {
            bus::notify(kOpensurprised);
            farm::showBubble(self->node("FileNode_diaoyu"), false);
        }
        farm::mgr<FishDataMgr>().harvestData();
        farm::mgr<WareDataMgr>().addFoodCount(sid, n);
        if (self) farm::playHarvestTip(self->node("Sprite_shouHuoTip"), self->tipHome_, sid, n);
    };
    farm::mgr<GDataMgr>().sendHarvest(false, std::move(request), true);
    updateCD();
}

void FishLandLayout::playNodeEffect() {
    farm::playEffect(node("FileNode_effect"));
}

}  // namespace fw
