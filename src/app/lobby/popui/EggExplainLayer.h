// The rules page of the golden eggs, over the game's screen.
#pragma once

#include "mvc/ViewBase.h"

namespace fw {

class EggExplainLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.EggExplainLayer";
    static constexpr const char* kLayout = "popup/zajindan/EggExplainLayer.csb";
    static constexpr float kLineGap = 30;

    EggExplainLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "EggExplainLayer"; }
    void onCreate(const EventArgs& args) override;
};

}  // namespace fw
