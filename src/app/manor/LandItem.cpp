/*
 * Shows a plant on a node in one of two ways: as a picture loaded into the "Image" child, or as a
 * looping skeleton animation added as a named child. The static lookups turn an item id into a
 * file and return nothing when the game is not running or the item has none, and updateView() then
 * shows none. No pointer to the animation is kept; it is found again by its name.
 */
#include "app/manor/LandItem.h"

#include "G.h"
#include "app/manager/AnimalDataMgr.h"
#include "app/manager/PlantDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/NodeTools.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/SkeletonAnimation.h"

namespace fw {

namespace {

constexpr const char* kSpineFolder = "zhuangyuan/tree/";

}  // namespace

LandItem::LandItem(eng::Node& node) : node_(node) {
    // Stays hidden until updateView() has found a picture for it.
    if (eng::Node* image = node_.getChildByName("Image")) image->setVisible(false);
}

std::optional<std::string> LandItem::imageOf(int itemId) {
    if (!G::hasFrame() || !G::frame().mainGame) return std::nullopt;
    return G::MainGame().get<AnimalDataMgr>().getImage(itemId);
}

std::optional<std::string> LandItem::spinePathOf(int itemId) {
    // The trees of the manor are the farm's crops, each grown by an animation of its own.
    if (!G::hasFrame() || !G::frame().mainGame) return std::nullopt;
    if (!G::MainGame().get<PlantDataMgr>().getConfigById(EC_plantType::plants, itemId))
        return std::nullopt;
    const std::string path = kSpineFolder + std::to_string(itemId);
    // Tested first so that no skeleton is created from a missing file. Item 12 gives
    // "zhuangyuan/tree/12", without an extension.
    if (!eng::FileUtils::getInstance().isFileExist(path + ".json")) return std::nullopt;
    return path;
}

std::string LandItem::stageAnimation(int stage) {
    return "animation" + std::to_string(stage);
}

void LandItem::updateView(std::optional<int> itemId, bool still) {
    if (still) {
        auto* image = dynamic_cast<eng::ImageView*>(node_.getChildByName("Image"));
        if (!image) return;
        const auto file = itemId ? imageOf(*itemId) : std::nullopt;
        if (file) {
            image->loadTexture(*file);
            // Lets the image take the size of the loaded texture instead of stretching it to the
            // layout's size.
            image->ignoreContentAdaptWithSize(true);
        }
        image->setVisible(file.has_value());
        return;
    }
    if (!itemId) return;
    // Removed before the lookup, so a kind without an animation does not leave the previous plant
    // standing, and the name stays unique among the children.
    if (eng::Node* old = node_.getChildByName(kSpineName)) old->removeFromParent();
    const auto path = spinePathOf(*itemId);
    if (!path) return;
    auto spine = tools::createSkeletonAnimation(*path, kSpineScale);
    if (!spine) return;
    spine->setName(kSpineName);
    spine->setPositionY(kSpineRise);
    spine->setAnimation(0, stageAnimation(kGrownStage), true);
    node_.addChild(spine);
}

}  // namespace fw
