// The red-envelope popup: the cash coins a video has just won, dismissed by its close
// button, which hands control back to the opener (the opener flies the reward).
#pragma once

#include <functional>
#include <utility>

#include "mvc/ViewBase.h"

namespace fw {

class CongratulationsRedView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.CongratulationsRedView";
    static constexpr const char* kLayout = "popup/gongxihuode/Node_gxhd.csb";
    static constexpr const char* kSound = "res/sound/getredbag.mp3";

    CongratulationsRedView(std::string name, std::string path);
    std::string_view getDescription() const override { return "CongratulationsRedView"; }

    // Arguments: the value (a number, shown as it is) and the callback (no arguments).
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void onBtnClose(eng::Widget* sender);

  private:
    std::function<void()> callback_;
};

}  // namespace fw
