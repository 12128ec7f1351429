// The rules page of the lucky eggs: the rules text and the six prize rows of the award
// levels.
#pragma once

#include "mvc/ViewBase.h"

namespace fw {

class LuckSmashEggsExplain : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.LuckSmashEggsExplain";
    static constexpr const char* kLayout = "popup/xingyunzadan/LuckSmashEggsExplain.csb";
    static constexpr const char* kRules =
        "规则说明\n"
        "1. 所有玩家每一次砸蛋都会为<color 255,74,32>红包池</color>增加奖金；\n"
        "2. 红包池最高可累积至<color 255,74,32>3000万</color>；\n"
        "3. 观看视频越多，瓜分<color 255,74,32>红包池</color>的几率越高。";

    LuckSmashEggsExplain(std::string name, std::string path);
    std::string_view getDescription() const override { return "LuckSmashEggsExplain"; }
    void onCreate(const EventArgs& args) override;
    // The text of a prize row of the level table (rows 1 to 6).
    static std::string rowText(int row);
};

}  // namespace fw
