/*
 * Loads a plot's two pictures when a stage first needs them and switches between their looping
 * animations as the stage changes. Both start hidden; the early stages play the seedling, the late
 * ones remove it and play the crop. After freeAnimation the next change of stage loads new
 * pictures.
 */
#include "app/gameCenter/Plants.h"

#include <string>

#include "Log.h"
#include "app/gameCenter/GameConfig.h"
#include "app/table/PlantTable.h"
#include "engine/scene/Actions.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Timeline.h"

namespace fw {

namespace {

// A picture's layout, hidden; nothing (and a log line) when the package lacks it.
std::shared_ptr<eng::Node> picture(const std::string& file) {
    try {
        eng::NodePtr node = eng::LayoutLoader::createNode(file);
        node->setVisible(false);
        return node;
    } catch (const std::exception& e) {
        log_error("crop picture", file, e.what());
        return nullptr;
    }
}

void play(const std::shared_ptr<eng::Node>& node, const char* animation) {
    if (!node) return;
    node->setVisible(true);
    if (auto timeline = eng::Timeline::of(*node)) timeline->play(animation, true);
}

}  // namespace

void Plants::createAnimation(const PlantRow& row) {
    if (row.num <= 0) return;
    crop_ = picture(row.csbPath1);
    seedling_ = picture(GameConfig::csbPath::Plants);
    if (crop_) addChild(crop_);
    if (seedling_) addChild(seedling_);
}

void Plants::refreshAnimationStage(int stage, const PlantRow& row) {
    // The stage survives freeAnimation: after freeing at stage 4, another call with 4 shows
    // nothing, while a call with 1 builds new pictures.
    if (_stage == stage) return;
    if (!hasPictures()) createAnimation(row);
    _stage = stage;
    switch (stage) {
        case 1:
            play(seedling_, "animation1");
            break;
        case 2:
            play(seedling_, "animation2");
            break;
        case 3:
        case 4:
            if (seedling_) {
                seedling_->removeFromParent();
                seedling_.reset();
            }
            play(crop_, stage == 3 ? "animation0" : "animation1");
            break;
        default:
            break;
    }
}

void Plants::freeAnimation() {
    for (auto* picture : {&seedling_, &crop_}) {
        if (!*picture) continue;
        (*picture)->runAction(
            eng::Sequence::create({eng::FadeOut::create(1.f), eng::RemoveSelf::create()}));
        // The pointer can go at once, because the parent keeps the node until RemoveSelf takes it
        // out after the fade.
        picture->reset();
    }
}

}  // namespace fw
