// The work screen: the crystals held, the two task windows (video tasks and web-page
// tasks), the exchange of crystals for money, the crystal record and the box game.
#pragma once

#include <memory>

#include "mvc/ViewBase.h"

namespace fw {

class DaGongInfo;

class DaGongView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.DaGongView";
    static constexpr const char* kLayout = "popup/dagong/DaGongView.csb";
    static constexpr const char* kBoxGamePath = "app.lobby.popui.openBoxGame";
    static constexpr int kChildDepth = 999;

    DaGongView(std::string name, std::string path);
    std::string_view getDescription() const override { return "DaGongView"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    void removeM();
    void onClickDuiHuang();
    void onClickChouJiang();
    // Opens the task window of the kind (0 video, 1 web page).
    void onClickTask(int kind);
    void onGetRecord();

    DaGongInfo* taskWindow() const { return window_.lock().get(); }
    std::string crystalText() const;

  private:
    void showCrystal();
    ViewPtr openChild(const std::string& path, const EventArgs& args);

    std::weak_ptr<DaGongInfo> window_;
};

}  // namespace fw
