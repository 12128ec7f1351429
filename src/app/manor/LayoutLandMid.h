// The manor's middle strip, on the scene's node "landLayoutMid": three apprentice plots
// (the first three records of the apprentice list) on its nodes "landHeadItem1" to 3.
#pragma once

#include <memory>
#include <vector>

#include "app/manager/ManorRecords.h"
#include "engine/scene/Node.h"

namespace fw {

class LandHead;

class LayoutLandMid {
  public:
    static constexpr int ITEM_COUNT = 3;

    explicit LayoutLandMid(eng::Node& node);

    // Head i shows record i of the list, or an empty plot.
    void setLandHeadItem(const std::vector<ManorApprentice>& list);
    // The world position of a head's bubble or receive button; the origin for an index
    // without a head.
    eng::Vec2 getUserNodeSkillWorldPos(int index) const;
    eng::Vec2 getUserNodeRewardWorldPos(int index) const;
    // Puts head 1 to 3 into its claimed state; other indexes are left alone.
    void updateRewardBtnStatus(int index);
    LandHead* head(int index) const;

  private:
    std::vector<std::shared_ptr<LandHead>> heads_;
};

}  // namespace fw
