// The about page of the settings: a text about the game, which its layout carries.
#pragma once

#include <string>

#include "mvc/ViewBase.h"

namespace fw {

class AboutGameLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.AboutGameLayer";
    static constexpr const char* kLayout = "popup/gerenzhongxin/AboutGameLayer.csb";
    static constexpr float kFontSize = 28;

    AboutGameLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "AboutGameLayer"; }
    void onCreate(const EventArgs& args) override;
};

}  // namespace fw
