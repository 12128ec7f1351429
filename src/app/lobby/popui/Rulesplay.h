// The clock-in rules: two lines of the layout and two highlighted rich-text lines in the
// places of the layout's labels, over a backdrop that takes every touch.
#pragma once

#include "mvc/ViewBase.h"

namespace fw {

class Rulesplay : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.Rulesplay";
    static constexpr const char* kLayout = "popup/daka/RuleNode.csb";
    static constexpr const char* kLine3 =
        "3.完成打卡即可获得<color 230,70,40>现金红包</color>，红包<color 230,70,40>直接到账</color>"
        "钱包。";
    static constexpr const char* kLine4 =
        "4.打卡天数<color 230,70,40>累计计算</color>，如完成5日打卡领取红包后，再打卡5天即可完成"
        "<color 230,70,40>10日打卡</color>，领取更大奖励。";
    static constexpr float kFontSize = 26;

    Rulesplay(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override {}
    void onClose();
};

}  // namespace fw
