/*
 * Views are looked up afresh on the running scene at each call and their parts by path in the
 * layout, so nothing found is kept between steps. Taps go through the road's own mouse, waiting
 * through the stage. The pictures share one counter, which gives them the order in which they were
 * taken.
 */
#include "gallery/Road.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "gallery/ScreenChecks.h"
#include "gallery/Stage.h"
#include "mvc/ViewBase.h"

namespace gallery {

namespace {

fw::ViewBase* findShown(eng::Node& node, const std::string& name) {
    auto* v = dynamic_cast<fw::ViewBase*>(&node);
    // Depth first, so the first match wins. A hidden view of that name is passed over and the
    // search goes on inside it; hidden parents are not looked at.
    if (v && v->getViewName() == name && v->isVisible()) return v;
    for (const eng::NodePtr& c : node.getChildren()) {
        if (auto* found = findShown(*c, name)) return found;
    }
    return nullptr;
}

}  // namespace

Road::Road(Stage& stage, std::string folder)
    : stage_(stage), mouse_(stage), folder_(std::move(folder)) {
    // Names are simply appended later: "out" becomes "out/", giving "out/01-lobby.png".
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
    // The pictures of an earlier run go; a stage drawn in memory takes none.
    if (stage.windowed()) std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
}

fw::ViewBase* Road::view(const std::string& name) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return scene ? findShown(*scene, name) : nullptr;
}

eng::Node* Road::part(const fw::ViewBase* owner, const std::string& path) {
    eng::Node* root = owner ? owner->getResourceNode() : nullptr;
    return root ? root->getChildByPath(path) : nullptr;
}

std::string Road::missedBy(const eng::Node& target) {
    const std::vector<eng::Node*> reached = tapClaimants(Mouse::middleOf(target));
    if (std::find(reached.begin(), reached.end(), &target) != reached.end()) return {};
    return reached.empty() ? "nothing" : nodeName(*reached.front());
}

bool Road::reaches(const std::function<bool()>& done, int patience) {
    return stage_.runUntil(done, patience);
}

bool Road::shoot(const std::string& name) {
    stage_.runFrames(1);
    char prefix[8];
    // The counter rises before it is used, so numbering starts at 01, and a picture that fails to
    // save still uses up its number.
    std::snprintf(prefix, sizeof prefix, "%02d-", ++shot_);
    return stage_.saveScreenshot(folder_ + prefix + name + ".png");
}

}  // namespace gallery
