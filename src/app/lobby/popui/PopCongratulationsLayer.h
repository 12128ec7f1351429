// The surprise red envelope, offered after a harvest: its receive button plays a rewarded
// video. The advert flow reports the video and credits and flies its award itself; the
// envelope only waits for that report ("WatchGuangGao") to close.
#pragma once

#include "app/lobby/popui/CashPopupTools.h"
#include "app/manager/AdsEvents.h"
#include "mvc/ViewBase.h"

namespace fw {

class PopCongratulationsLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.PopCongratulationsLayer";
    static constexpr const char* kLayout = "animations/gx_hongbao/PopCongratulationsLayer.csb";
    static constexpr const char* kEnvelope = "animations/gx_hongbao/hongbao/Node_da.csb";
    static constexpr const char* kSound = "res/sound/getredbag.mp3";

    PopCongratulationsLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "PopCongratulationsLayer"; }

    void onCreate(const EventArgs& args) override;
    void onExitTransitionStart() override;

    void onClose();
    // The receive button's touch phases (began, moved, ended, cancelled).
    void onReceive(int phase);
    // "WatchGuangGao"(reply, request).
    void onWatched(const NetReply& reply, const AdRequest& request);

    eng::Widget* receiveButton() const;
    eng::Widget* closeButton() const;
    cashpopup::Adverts& adverts() { return adverts_; }

  private:
    void setButtons(bool touchable);
    eng::Node* envelope() const;

    cashpopup::Adverts adverts_ = cashpopup::Adverts::defaults();
};

}  // namespace fw
