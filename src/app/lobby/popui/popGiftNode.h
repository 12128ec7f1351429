// The gift box the dog's red envelope offers: money for a rewarded video, nothing without
// one. The opener hears once whether a video paid.
#pragma once

#include "app/lobby/LobbyEvents.h"
#include "app/manager/AdsEvents.h"
#include "mvc/ViewBase.h"

namespace fw {

class popGiftNode : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.popGiftNode";
    static constexpr const char* kLayout = "popup/popBox/giftNode.csb";

    popGiftNode(std::string name, std::string path);
    // Argument: the opener's callback (may be absent).
    void onCreate(const EventArgs& args) override;

    void onClickWatch();
    void onClickClose();
    void onWatched(const NetReply& reply, const AdRequest& request);

  private:
    void setButtons(bool enabled);
    void finish(bool watched);

    GiftDone done_;
    bool finished_ = false;
};

}  // namespace fw
