// The notice that a counted reward is reset three times a day: one figure under an
// animated banner, and a confirm button that runs the opener's callback. Opened only
// through PopUi, on the running scene above everything.
#pragma once

#include <functional>

#include "mvc/ViewBase.h"

namespace fw {

class popAdsNotice : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.popAdsNotice";
    static constexpr const char* kLayout = "popup/adsNotice/Node.csb";
    static constexpr const char* kBanner = "animations/fxlb/Node.csb";
    static constexpr const char* kBannerText = "每日0点、12点、18点重置检测奖励次数";
    static constexpr int kConfirmTag = 1;
    static constexpr int kDepth = 9999;

    popAdsNotice(std::string name, std::string path);
    // Arguments: the confirm callback (may be empty) and the figure list.
    void onCreate(const EventArgs& args) override;

    // Makes the notice and shows it at the screen's centre on the running scene.
    static std::shared_ptr<popAdsNotice> PopUi(std::function<void()> confirmed,
                                               const eng::Json& figures);
    // The confirm button (tag 1) runs the callback and removes the notice at once.
    void doButton(eng::Widget* button);

  private:
    std::function<void()> confirmed_;
};

}  // namespace fw
