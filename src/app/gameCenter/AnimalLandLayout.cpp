/*
 * Runs the animal pen: it fills the places from saved records or a planting event, then moves each
 * animal through growth, feeding and harvest. The records in AnimalDataMgr hold the countdowns,
 * while the views here only show them, so progress reaches the screen when updateCD() is called on
 * the pen, which passes it to its occupied places. A place is occupied as long as its sprite list
 * exists, even an empty one. Harvests and feeding offers answer through callbacks that hold weak
 * pointers, because a view may be gone by then. A place reports its harvest over the bus, and the
 * pen lowers its count on that event.
 */
#include "app/gameCenter/AnimalLandLayout.h"

#include <cmath>
#include <cstdio>

#include "Log.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/gameCenter/FarmViewTools.h"
#include "app/gameCenter/GameConfig.h"
#include "app/gameCenter/HarvestRequest.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/OfferEvents.h"
#include "app/manager/AnimalDataMgr.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/PlantDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/public/Enumerations.h"
#include "app/table/PlantTable.h"
#include "app/tools/HitTest.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/RandomPos.h"
#include "engine/base/Random.h"
#include "engine/scene/Actions.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

RegisterView<AnimalLandLayout> registered(AnimalLandLayout::kPath);

constexpr int kPenRole = EC_UiType::addSpeed;
constexpr int kAnimals = EC_plantType::animal;
constexpr const char* kWalkKey = "Animal.walk";
constexpr const char* kIdleKey = "Animal.idle";
// Added to the status node's height from the second stage on; kReadyDrop is taken off again once
// the animal can be harvested.
constexpr float kStageRise = 70.f;
constexpr float kReadyDrop = 50.f;
constexpr int kDepthBase = 2000;

// The format must hold exactly one %d, which takes the unlock level; a text beyond 95 bytes is cut
// off by snprintf.
std::string unlockText(const char* format) {
    char text[96];
    std::snprintf(text, sizeof text, format, EC_plantUnLockLevel::animal);
    return text;
}

// Returns null for an unknown id. The write goes through the manager's pointer into the row
// itself, and Animal keeps a pointer to that row while it is occupied, so the row has to outlive
// the animal.
const PlantRow* kindRow(int plantId) {
    PlantRow* row = farm::mgr<PlantDataMgr>().getConfigById(kAnimals, plantId);
    if (row) row->num = 1;
    return row;
}

double growthTime(const PlantRow& row) {
    return farm::mgr<PlantDataMgr>().getTime(kAnimals, row.id);
}

// A layout with its "onTouch" panels leading to `onTouch`.
eng::NodePtr touchLayout(const std::string& file, std::function<void()> onTouch) {
    tools::WidgetHandlers handlers{
        {"onTouch", [onTouch](eng::Widget*, std::optional<int>) { onTouch(); }}};
    return tools::createCSNodeWithEvent(file, &handlers);
}

// The tap panels of a place's status node: the countdown's and the two bubbles'.
constexpr const char* kStatusPanels[] = {"Sprite_time.Panel_touch", "FileNode_weiyang.Panel_touch",
                                         "FileNode_shouhuo.Panel_touch"};

}  // namespace

// ---- one place

std::shared_ptr<Animal> Animal::create(int idx) {
    // build() runs after make_shared because weak_from_this() yields an empty pointer until a
    // shared_ptr owns the object, so the tap handlers would find no animal if this were done in
    // the constructor.
    auto animal = std::make_shared<Animal>(idx);
    animal->build();
    return animal;
}

// Loads the status layout and leaves everything hidden until createAnimation(). The handler holds
// a weak pointer since the animal owns status_, and a strong one would keep both alive for good.
void Animal::build() {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    status_ = touchLayout(GameConfig::csbPath::Animal, [weak] {
        if (auto self = std::static_pointer_cast<Animal>(weak.lock())) self->click();
    });
    addChild(status_);
    for (const char* hidden : {"Sprite_time", "Sprite_shouHuoTip"}) {
        if (eng::Node* n = statusNode(hidden)) n->setVisible(false);
    }
    farm::showBubble(statusNode("FileNode_weiyang"), false);
    farm::showBubble(statusNode("FileNode_shouhuo"), false);
    setStatusTouch(false);
    // Taken before any tip has played, so that each tip can be given the layout's own resting
    // position.
    if (eng::Node* tip = statusNode("Sprite_shouHuoTip")) tipHome_ = tip->getPosition();
    status_->setVisible(false);
    setVisible(false);
}

eng::Node* Animal::statusNode(const char* path) const {
    return status_ ? status_->findDescendant(path) : nullptr;
}

void Animal::setStatusTouch(bool on) {
    for (const char* path : kStatusPanels) {
        if (auto* panel =
                dynamic_cast<eng::Widget*>(status_ ? status_->getChildByPath(path) : nullptr)) {
            panel->setTouchEnabled(on);
        }
    }
}

// The order matters: refreshCountDown() sets ready_, which refreshState() reads to choose the
// bubble.
void Animal::updateCD() {
    refreshCountDown();
    refreshState();
}

// Does nothing without a row, which is the case before planting and after a harvest.
void Animal::refreshCountDown() {
    if (!row_) return;
    const double cd = farm::mgr<AnimalDataMgr>().getPlantCD(idx_);
    const double full = growthTime(*row_);
    eng::Node* time = statusNode("Sprite_time");
    if (time) time->setVisible(cd > 0);
    if (cd > 0) {
        if (auto* text = dynamic_cast<eng::Text*>(statusNode("Text_cd"))) {
            text->setString(farm::countdownText(cd));
        }
        if (auto* bar = dynamic_cast<eng::LoadingBar*>(statusNode("LoadingBar_cd"))) {
            // The bar shows the share of time still left, so it empties as the animal grows: 150
            // of 600 seconds left gives 25. The check on full avoids a division by zero.
            bar->setPercent(static_cast<float>(full > 0 ? cd / full * 100 : 0));
        }
    }
    ready_ = cd <= 0;
    // Stage 1 lasts while more than half the time remains. With a full time of 600, 301 left is
    // stage 1, and 300 left is already stage 2.
    refreshAnimationStage(cd > full / 2 ? 1 : 2, *row_);
}

// Being ready takes precedence over feeding. The feed bubble appears only on the one place the
// manager names in getNeedTipSpeed(), yet the tap panels are enabled on any growing place while
// videos are left.
void Animal::refreshState() {
    AnimalDataMgr& pen = farm::mgr<AnimalDataMgr>();
    if (pen.getLock()) return;
    if (ready_) {
        farm::showBubble(statusNode("FileNode_weiyang"), false);
        farm::showBubble(statusNode("FileNode_shouhuo"), true);
        setStatusTouch(true);
    } else if (farm::videosLeft(kPenRole) > 0) {
        farm::showBubble(statusNode("FileNode_shouhuo"), false);
        farm::showBubble(statusNode("FileNode_weiyang"), pen.getNeedTipSpeed() == idx_);
        setStatusTouch(true);
    }
}

// Shared by the status panels and the sprite's own panel. The occupied() check is needed because
// the status panels stay enabled after a harvest has emptied the place.
void Animal::click() {
    if (!occupied() || farm::refusedAsReadOnly()) return;
    farm::mgr<GDataMgr>().saveData();
    farm::playSound("sound/click.mp3");
    if (ready_) {
        clickHarvest();
    } else {
        showAllupSpeed();
    }
    auto bounce = [](eng::Node* n) {
        if (n)
            n->runAction(eng::Sequence::create(
                {eng::ScaleTo::create(0.1f, 1.2f), eng::ScaleTo::create(0.1f, 1.f)}));
    };
    bounce(status_.get());
    // Tested again here because a harvest answered within the call above would already have reset
    // the list.
    if (sprites_) {
        for (const auto& s : *sprites_) bounce(s.get());
    }
}

// feeding_ is raised before the offer opens and lowered by its callback, accepted or not, so
// repeated taps cannot stack offers from this place.
void Animal::showAllupSpeed() {
    if (farm::videosLeft(kPenRole) <= 0) {
        farm::toast("动物加速次数不足！");
        return;
    }
    if (feeding_) return;
    feeding_ = true;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    SpeedOfferDone done = [weak](bool isOk, bool isPaid) {
        auto self = std::static_pointer_cast<Animal>(weak.lock());
        if (!self) return;
        self->feeding_ = false;
        if (isOk || isPaid) self->allSpeed();
    };
    // Uses the same amount of food per animal that the pen's allSpeed() later takes from the
    // store.
    const int needUp =
        farm::mgr<AnimalDataMgr>().getNeedSpeedNum() * GameConfig::speedNeedAnimalFood.num;
    bus::notify(kOpenAllupSpeed, Json{{"index", kPenRole}, {"needUp", needUp}}, done);
}

void Animal::allSpeed() {
    // Feeding concerns the whole pen, so the place only announces it and changes neither countdown
    // nor food itself.
    bus::notify(kAniAllSpeed);
}

// Only one request may be out at a time. A refused harvest just lowers harvesting_, leaving the
// animal in place so it can be tapped again.
bool Animal::clickHarvest() {
    if (harvesting_ || !row_) return false;
    harvesting_ = true;
    const eng::Node* time = statusNode("Sprite_time");
    GDataMgr::HarvestRequest request = farm::harvestRequest(*row_, time ? *time : *this);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // Copied out now because the callback may run after the animal is destroyed, and must still be
    // able to empty the record and store the product.
    const int idx = idx_, sid = row_->sid, lo = row_->num_min, hi = row_->num_max;
    request.callBack = [weak, idx, sid, lo, hi](bool ok) {
        auto self = std::static_pointer_cast<Animal>(weak.lock());
        if (self) self->harvesting_ = false;
        if (!ok) return;
        // The place empties and the product is stored even when the pen has gone, so
        // that a paid harvest can never be harvested twice.
        if (self) self->freeAnimation();
        farm::mgr<AnimalDataMgr>().harvestData(idx);
        // Drawn once, so the amount stored and the amount shown in the tip agree.
        const int n = farm::randomCount(lo, hi);
        if (self) {
            self->ready_ = false;
            // With no row, later countdown refreshes return early and a further clickHarvest() is
            // turned away.
            self->row_ = nullptr;
            bus::notify(kOpensurprised);
            // The pen listens to this event and lowers its placed count.
            bus::notify(kHarvestAni);
            farm::showBubble(self->statusNode("FileNode_weiyang"), false);
            farm::showBubble(self->statusNode("FileNode_shouhuo"), false);
        }
        farm::mgr<WareDataMgr>().addFoodCount(sid, n);
        if (self) self->playShouHuoTip(sid, n);
    };
    farm::mgr<GDataMgr>().sendHarvest(false, std::move(request));
    // If the answer has already arrived, row_ is null and the countdown part of this refresh is
    // skipped.
    updateCD();
    return true;
}

// Marks the place occupied with an empty sprite list; no picture is loaded yet. Stage 0 matches
// neither real stage, so the next updateCD() is sure to load one.
void Animal::createAnimation(const PlantRow& row) {
    row_ = &row;
    sprites_.emplace();
    stage_ = 0;
    setVisible(true);
    status_->setVisible(true);
}

// Swaps the picture only when the stage changes, so it can be called on every refresh. The old
// sprite fades out while the new one is already walking.
void Animal::refreshAnimationStage(int stage, const PlantRow& row) {
    if (!row_ || stage == stage_) return;
    stage_ = stage;
    freeAnimation();
    // freeAnimation() has just reset the list, which would make the place count as free, so it is
    // recreated at once.
    sprites_.emplace();
    const std::string& file = stage == 1 ? row.csbPath1 : row.csbPath2;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // stage_ is already set at this point, so a layout that fails to load is logged once per stage
    // and not on every refresh. The place stays occupied without a sprite, and its status node
    // gets a random spot instead.
    try {
        auto onTap = [weak] {
            if (auto self = std::static_pointer_cast<Animal>(weak.lock())) self->click();
        };
        eng::NodePtr sprite = touchLayout(file, onTap);
        // The sprite's tap panel is the animal's, whatever its layout binds.
        if (auto* touch = dynamic_cast<eng::Widget*>(sprite->getChildByName("Panel_touch"))) {
            touch->setTouchEnabled(true);
            touch->addClickEventListener([onTap](eng::Node*) { onTap(); });
        }
        sprite->setPosition(randomPos());
        // The sprite becomes a sibling of the animal. placeStatus() copies its position to the
        // status node, a child of the animal, which lines up because the animal itself is never
        // moved here.
        getParent() ? getParent()->addChild(sprite, kDepth) : addChild(sprite);
        sprites_->push_back(sprite);
        playAnimalAction(sprite, true);
    } catch (const std::exception& e) {
        log_error("animal picture", file, e.what());
        if (status_) status_->setPosition(randomPos());
    }
}

eng::Vec2 Animal::randomPos() {
    // A triangle has no inward corners, so a straight walk between two of its points never leaves
    // it.
    return tools::getTriangleRandomPos({-80, 120}, {248, -18}, {-80, -200});
}

// Keeps the status node above the sprite and sorts both by height. For a sprite at y -50 with
// disHeight 100 in stage 2, y is -50 + 100 + 70 = 120 and the depth -120 + 2000 = 1880; once
// ready, y is 70 and the depth 1930. A lower animal gets a greater depth and is drawn in front.
void Animal::placeStatus(const eng::Node& sprite) {
    if (!row_ || !status_) return;
    float y =
        sprite.getPosition().y + static_cast<float>(row_->disHeight) + (stage_ - 1) * kStageRise;
    if (ready_) y -= kReadyDrop;
    status_->setPosition({sprite.getPosition().x, y});
    const int depth = static_cast<int>(std::floor(-y)) + kDepthBase;
    const_cast<eng::Node&>(sprite).setLocalZOrder(depth);
    setLocalZOrder(depth);
}

// Runs one action and schedules the next, so a sprite keeps itself going until it is freed. Both
// timers are cleared first, which leaves at most one running per sprite. A new sprite starts with
// the first listed animation, and later ones are picked at random.
void Animal::playAnimalAction(const std::shared_ptr<eng::Node>& sprite, bool first) {
    if (!sprite || !row_) return;
    sprite->unschedule(kWalkKey);
    sprite->unschedule(kIdleKey);
    const auto& names = row_->anis;
    if (names.empty()) return;
    const std::string name = first ? names.front()
                                   : names[static_cast<std::size_t>(eng::random().range(
                                         0, static_cast<std::int64_t>(names.size()) - 1))];
    if (auto timeline = eng::Timeline::of(*sprite)) timeline->play(name, true);
    sprite->setVisible(true);
    // The sprite's own timer stores these captures, so a strong pointer to the sprite would form a
    // cycle.
    std::weak_ptr<eng::Node> weakSelf = weak_from_this();
    std::weak_ptr<eng::Node> weakSprite = sprite;
    auto next = [weakSelf, weakSprite] {
        auto self = std::static_pointer_cast<Animal>(weakSelf.lock());
        auto s = weakSprite.lock();
        if (self && s) self->playAnimalAction(s, false);
    };
    // Any animation but the walking one is played on the spot for a short while before the next
    // choice.
    if (name != row_->moveAni) {
        placeStatus(*sprite);
        sprite->scheduleOnce([next](float) { next(); },
                             static_cast<float>(eng::random().range(1, 2)), kIdleKey);
        return;
    }
    const eng::Vec2 target = randomPos();
    const float speed = static_cast<float>(eng::random().range(20, 25));
    // The unmirrored picture is used for walks to the left, the mirrored one for walks to the
    // right.
    sprite->setScaleX(target.x < sprite->getPosition().x ? 1.f : -1.f);
    sprite->schedule(
        [weakSelf, weakSprite, target, speed, next](float) {
            auto self = std::static_pointer_cast<Animal>(weakSelf.lock());
            auto s = weakSprite.lock();
            if (!self || !s) return;
            const eng::Vec2 at = s->getPosition();
            const eng::Vec2 to = target - at;
            const float dist = std::hypot(to.x, to.y);
            // A fixed distance per tick, whatever time has really passed: speed 24 gives 0.4, so
            // 100 units take about 250 ticks.
            const float step = speed / 60.f;
            // Snapping to the target avoids overshooting it, and also keeps a distance of zero
            // away from the division below.
            if (dist <= step) {
                s->setPosition(target);
                self->placeStatus(*s);
                // Must come before next(), which may start a new walk under the same key that
                // would otherwise be cancelled here.
                s->unschedule(kWalkKey);
                next();
                return;
            }
            s->setPosition(at + eng::Vec2{to.x / dist * step, to.y / dist * step});
            self->placeStatus(*s);
        },
        1.f / 60.f, kWalkKey);
}

// Frees the place at once, although the sprites stay on screen for the second they take to fade
// and then remove themselves. Their timers are stopped so that they fade where they stand.
void Animal::freeAnimation() {
    if (!sprites_) return;
    for (const auto& sprite : *sprites_) {
        sprite->unschedule(kWalkKey);
        sprite->unschedule(kIdleKey);
        sprite->runAction(
            eng::Sequence::create({eng::FadeOut::create(1.f), eng::RemoveSelf::create()}));
    }
    sprites_.reset();
}

void Animal::playShouHuoTip(int foodId, int n) {
    farm::playHarvestTip(statusNode("Sprite_shouHuoTip"), tipHome_, foodId, n);
}

// ---- the pen

AnimalLandLayout::AnimalLandLayout(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = GameConfig::csbPath::AnimalLandLayout;
}

// Null when the layout is not loaded or lacks the node, so callers have to check.
eng::Node* AnimalLandLayout::node(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->findDescendant(path) : nullptr;
}

void AnimalLandLayout::onCreate(const EventArgs&) {
    AnimalDataMgr& pen = farm::mgr<AnimalDataMgr>();
    farm::showBubble(node("FileNode_yangzhi"), !pen.getLock());
    if (eng::Node* effect = node("FileNode_effect")) effect->setVisible(false);
    eng::Node* root = getResourceNode();
    // Created in order, so place number i sits at _actor[i - 1]; plant() relies on this, and the
    // places must exist before the saved animals are put back.
    for (int i = 1; i <= GameConfig::maxAnimalNum; ++i) {
        auto place = Animal::create(i);
        (root ? root : static_cast<eng::Node*>(this))->addChild(place, Animal::kDepth);
        _actor.push_back(place);
    }
    for (const PenPlace& saved : pen.getAniData()) {
        if (saved.holdsAnimal()) plant(*saved.plantId, saved.idx);
    }
    if (eng::Node* lock = node("Image_lock")) {
        lock->setLocalZOrder(20);
        std::weak_ptr<eng::Node> weak = weak_from_this();
        HitTest::imageHitTestEx(
            *lock,
            [weak](eng::Node&, HitTest::Phase phase, std::optional<eng::Vec2>,
                   const HitTest::Tester&) {
                // Only the end of a touch counts, and clickLock() then decides between the unlock
                // hint and opening the plant view.
                if (phase == HitTest::Phase::ENDED) {
                    if (auto self = std::static_pointer_cast<AnimalLandLayout>(weak.lock()))
                        self->clickLock();
                }
                return true;
            },
            {"main/zhezhao_1.png", "", 38});
    }
    refreshImageLock();
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<AnimalLandLayout>(weak.lock()); };
    connections.push_back(G::app().on(kPlant, [self](int id) {
        auto s = self();
        // The event carries just an id, so curPlantType tells whether an animal was meant; click()
        // sets it before opening the plant view.
        if (s && G::BaseDataMgr().curPlantType == kAnimals) s->plant(id);
    }));
    connections.push_back(G::app().on(kHarvestAni, [self] {
        if (auto s = self()) s->harvest();
    }));
    connections.push_back(G::app().on(kPlayAnimalNodeEffect, [self] {
        if (auto s = self()) s->playNodeEffect();
    }));
}

void AnimalLandLayout::showPlaced() {
    if (eng::Node* bubble = node("FileNode_yangzhi")) {
        if (auto* text = dynamic_cast<eng::Text*>(bubble->findDescendant("Text_value"))) {
            // With two animals in a pen of four this reads "2/4".
            text->setString(std::to_string(placed_) + "/" +
                            std::to_string(GameConfig::maxAnimalNum));
        }
    }
}

void AnimalLandLayout::updateCD() {
    if (farm::mgr<AnimalDataMgr>().getLock()) return;
    for (const auto& place : _actor) {
        if (place->occupied()) place->updateCD();
    }
}

void AnimalLandLayout::refreshImageLock(bool isR) {
    const bool locked = farm::mgr<AnimalDataMgr>().getLock();
    eng::Node* lock = node("Image_lock");
    // The overlay is made transparent instead of hidden, as its hit test also serves taps on the
    // open pen.
    if (lock) lock->setOpacity(locked ? 255 : 0);
    if (!locked && isR) {
        eng::Node* bubble = node("FileNode_yangzhi");
        // A bubble that is still hidden means the pen has only just opened, so the effect does not
        // play again on later refreshes.
        if (bubble && !bubble->isVisible()) {
            farm::showBubble(bubble, true);
            playNodeEffect();
        }
    }
    if (auto* text = dynamic_cast<eng::Text*>(lock ? lock->findDescendant("Text_des") : nullptr)) {
        text->setString(unlockText("完成%d级订单解锁"));
    }
}

// A saved animal goes to its numbered place, 3 meaning _actor[2], and skips the record, sound and
// task steps that belong to a new one. A saved number out of range, like an unknown plant id, is
// dropped silently.
void AnimalLandLayout::plant(int plantId, std::optional<int> savedPlace) {
    const PlantRow* row = kindRow(plantId);
    if (!row) return;
    std::shared_ptr<Animal> place;
    if (savedPlace) {
        if (*savedPlace >= 1 && *savedPlace <= static_cast<int>(_actor.size()))
            place = _actor[*savedPlace - 1];
    } else {
        AnimalDataMgr& pen = farm::mgr<AnimalDataMgr>();
        // A place counts as free only when both the view and the record say so.
        for (const auto& p : _actor) {
            if (!p->occupied() && pen.getEmpty(p->idx())) {
                place = p;
                break;
            }
        }
        if (!place) {
            farm::toast("养殖区已满无法养殖！！！！！");
            return;
        }
        // The record is written before the view is filled, so the countdown exists by the time
        // updateCD() first asks for it.
        pen.plantData(place->idx(), plantId);
        farm::playSound(row->sound);
        farm::mgr<TaskDataMgr>().setLongTask(plantId);
    }
    if (!place) return;
    place->createAnimation(*row);
    ++placed_;
    showPlaced();
}

void AnimalLandLayout::harvest() {
    // Clamped so that the shown count cannot fall below zero.
    placed_ = std::max(0, placed_ - 1);
    showPlaced();
}

void AnimalLandLayout::click() {
    if (farm::refusedAsReadOnly()) return;
    if (!farm::mgr<AnimalDataMgr>().getIsPlant().first) {
        farm::toast("养殖区已满无法养殖！！！！！");
        return;
    }
    farm::mgr<GDataMgr>().saveData();
    // Set before the view opens, since the kPlant handler ignores ids while another type is
    // current.
    G::BaseDataMgr().curPlantType = kAnimals;
    bus::notify(kOpenPlantView, kAnimals, std::nullopt);
}

void AnimalLandLayout::clickLock() {
    if (farm::mgr<AnimalDataMgr>().getLock()) {
        farm::toast(unlockText("完成%d级订单解锁"));
    } else {
        click();
    }
}

void AnimalLandLayout::cAllSpeed() {
    if (farm::mgr<AnimalDataMgr>().getLock()) {
        farm::toast(unlockText("完成%d级订单解锁畜栏"));
    } else if (farm::mgr<AnimalDataMgr>().getIsAllSpeed()) {
        showAllupSpeed();
    } else {
        farm::toast("当前没有家畜需要喂养");
    }
}

// Unlike the offer opened from a single animal, this one feeds the pen directly when accepted
// instead of sending an event.
void AnimalLandLayout::showAllupSpeed() {
    if (farm::videosLeft(kPenRole) <= 0) {
        farm::toast("动物加速次数不足！");
        return;
    }
    std::weak_ptr<eng::Node> weak = weak_from_this();
    SpeedOfferDone done = [weak](bool isOk, bool isPaid) {
        auto self = std::static_pointer_cast<AnimalLandLayout>(weak.lock());
        if (self && (isOk || isPaid)) self->allSpeed();
    };
    const int needUp =
        farm::mgr<AnimalDataMgr>().getNeedSpeedNum() * GameConfig::speedNeedAnimalFood.num;
    bus::notify(kOpenAllupSpeed, Json{{"index", kPenRole}, {"needUp", needUp}}, done);
}

// Shortens each growing animal's countdown and pays food for each one separately. With three
// animals of which one is ready, two are sped up and the food is taken twice.
void AnimalLandLayout::allSpeed() {
    AnimalDataMgr& pen = farm::mgr<AnimalDataMgr>();
    for (const PenPlace& place : pen.getAniData()) {
        if (!place.holdsAnimal() || place.cd <= 0) continue;
        pen.subPlantCD(place.idx, GameConfig::jiasuCD, true);
        farm::mgr<WareDataMgr>().addFoodCount(GameConfig::speedNeedAnimalFood.id,
                                              -GameConfig::speedNeedAnimalFood.num);
    }
    // Shows the new countdowns right away, and the save after it covers both the shortened times
    // and the food spent.
    updateCD();
    farm::mgr<GDataMgr>().saveData();
}

void AnimalLandLayout::playNodeEffect() {
    farm::playEffect(node("FileNode_effect"));
}

}  // namespace fw
