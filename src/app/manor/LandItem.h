// The tree on an apprentice's plot: a still picture of its kind (in the more-apprentices
// popup) or its growing animation (on the manor's plots), on a node of a manor layout that
// holds a still image named "Image".
#pragma once

#include <optional>
#include <string>

#include "engine/scene/Node.h"

namespace fw {

class LandItem {
  public:
    static constexpr const char* kSpineName = "tree_spine";
    static constexpr float kSpineScale = 1.3f;
    static constexpr float kSpineRise = 50.f;
    static constexpr int kGrownStage = 4;

    explicit LandItem(eng::Node& node);

    // Still: the kind's picture, shown only when there is one. Otherwise, for a kind, the
    // animation of its grown stage replaces the one shown (none for a kind without one).
    void updateView(std::optional<int> itemId, bool still);

    // What the tree needs of the farm's data: the picture of an item id, the skeleton path
    // of an item id (files path + ".json" and ".atlas"), and the animation of a stage.
    static std::optional<std::string> imageOf(int itemId);
    static std::optional<std::string> spinePathOf(int itemId);
    static std::string stageAnimation(int stage);

  private:
    eng::Node& node_;
};

}  // namespace fw
