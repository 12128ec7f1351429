// The manor's big plot, on the scene's node "landLayoutMax": the red packet with its idle
// animation, the manor wallet display (the place where collected amounts land), the
// contribution-record and withdrawal-record buttons, and a tip once there are apprentices.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/Timeline.h"

namespace fw {

class LayoutLandMax {
  public:
    static constexpr const char* kRedPacketTimeline = "zhuangyuan/Node.csb";
    static constexpr float kMoneyWidth = 190;

    explicit LayoutLandMax(eng::Node& node);

    // The red packet's and the record buttons' touches; the red packet moves while on.
    void setButtonEnabled(bool on);
    // The wallet: units with "≈" yuan beside them, or yuan alone for 0.
    void setProgressBar(double amount);
    // Shows the tip for a player with apprentices; it is never hidden again.
    void setLayoutTips(int count);
    eng::Vec2 getProgressBarWorldPos() const;

  private:
    eng::Node* find(const char* path) const { return node_.getChildByPath(path); }

    eng::Node& node_;
    eng::TimelinePtr redPacket_;
};

}  // namespace fw
