/*
 * Draws one farm plot by stacking pictures on a given node: land at depth 0, selection mark at 1,
 * animal at 2 and award button at 3. refreshData only stores the parameters, and refreshUI then
 * draws from them, so they are called in that order. Before a plot is drawn again, freeAnimal has
 * to run, because refreshUI adds a new animal without taking the previous one away.
 */
#include "app/friends/LobbyLandItem.h"

#include <array>

#include "engine/base/Json.h"

namespace fw {

namespace {

constexpr std::array<const char*, 6> kAnimals = {"ji", "ya", "niu", "yang", "zhu", "yu"};
constexpr int kGrown = 3;

}  // namespace

std::string LobbyLandItem::animalImage(int kind, int stage) {
    // Kinds count from 1, so kind 3 at stage 3 gives "game/animal/niu_1.png" and kind 6 at stage 0
    // gives "game/fish/yu_0.png". A kind outside the table gives an empty string, which callers
    // read as no picture.
    if (kind < 1 || kind > static_cast<int>(kAnimals.size())) return {};
    const std::string folder = kind == 6 ? "game/fish/" : "game/animal/";
    return folder + kAnimals[static_cast<std::size_t>(kind - 1)] + (stage >= kGrown ? "_1" : "_0") +
           ".png";
}

std::shared_ptr<LobbyLandItem> LobbyLandItem::create(const eng::NodePtr& node) {
    return std::make_shared<LobbyLandItem>(node);
}

LobbyLandItem::LobbyLandItem(eng::NodePtr node) : node_(std::move(node)) {
    land_ = eng::ImageView::create("game/land.png");
    node_->addChild(land_, 0);
    land_->setTouchEnabled(true);
    land_->setSwallowTouches(false);
    land_->addClickEventListener([this](eng::Node*) { tapped(); });
    select_ = eng::ImageView::create(kSelect);
    select_->setVisible(false);
    node_->addChild(select_, 1);
    award_ = eng::Button::create(kAward);
    award_->setPosition({0, 70});
    award_->setVisible(false);
    award_->addClickEventListener([this](eng::Node*) { tapped(); });
    node_->addChild(award_, 3);
}

void LobbyLandItem::tapped() {
    if (params_.clickLandEvent) params_.clickLandEvent(params_.idx);
}

void LobbyLandItem::freeAnimal() {
    if (animal_) animal_->removeFromParent();
    animal_.reset();
}

void LobbyLandItem::refreshData(Params params) {
    params_ = std::move(params);
}

void LobbyLandItem::refreshUI() {
    const Params::Land& land = params_.landData;
    land_->loadTexture(land.level >= 3 ? "game/land_ready.png" : "game/land.png");
    const int kind = static_cast<int>(eng::json::getInt(params_.treeData, "id"));
    const int stage = static_cast<int>(eng::json::getInt(params_.treeData, "phase"));
    if (!land.isEmpty && !animalImage(kind, stage).empty()) {
        animal_ = eng::ImageView::create(animalImage(kind, stage));
        animal_->setPosition({0, 20});
        node_->addChild(animal_, 2);
    }
    // A record without "bHideAward" counts as not hidden; the award then still needs an occupied
    // plot and a "steal" above 0.
    const bool hidden = eng::json::getBool(params_.treeData, "bHideAward", false);
    award_->setVisible(!land.isEmpty && !hidden &&
                       eng::json::getInt(params_.treeData, "steal") > 0);
    // Undoes an earlier setAwardClickState(false), so a redrawn plot can be tapped again.
    award_->setTouchEnabled(true);
}

void LobbyLandItem::showSelectEffect() {
    select_->setVisible(true);
}
void LobbyLandItem::hideSelectEffect() {
    select_->setVisible(false);
}
void LobbyLandItem::closePreSelectEffect() {
    select_->setVisible(false);
}
bool LobbyLandItem::selected() const {
    return select_->isVisible();
}

void LobbyLandItem::setAwardClickState(bool on) {
    award_->setTouchEnabled(on);
}

void LobbyLandItem::refreshAnimalStage(int stage) {
    // The stage is written back to the record too, so that a later refreshUI draws the same stage.
    params_.treeData["phase"] = stage;
    const int kind = static_cast<int>(eng::json::getInt(params_.treeData, "id"));
    if (animal_ && !animalImage(kind, stage).empty())
        animal_->loadTexture(animalImage(kind, stage));
}

}  // namespace fw
