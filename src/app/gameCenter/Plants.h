// The crop pictures of one plot: the seedling for the first two growth stages, then the
// crop's own layout for the last two. The stage last shown outlives harvests.
#pragma once

#include <memory>
#include <optional>

#include "engine/scene/Node.h"

namespace fw {

struct PlantRow;

class Plants : public eng::Node {
  public:
    static std::shared_ptr<Plants> create() { return std::make_shared<Plants>(); }

    // Makes the pictures of the kind, hidden (one crop per plot); nothing for a row without
    // copies to show.
    void createAnimation(const PlantRow& row);
    // Shows the stage: 1 and 2 the seedling, 3 and 4 the crop; any other stage changes
    // nothing visible. Nothing when the stage is the one shown.
    void refreshAnimationStage(int stage, const PlantRow& row);
    // Fades the pictures out over 1 s and forgets them.
    void freeAnimation();

    std::optional<int> shownStage() const { return _stage; }
    bool hasPictures() const { return seedling_ || crop_; }

  private:
    std::optional<int> _stage;
    std::shared_ptr<eng::Node> seedling_;
    std::shared_ptr<eng::Node> crop_;
};

}  // namespace fw
