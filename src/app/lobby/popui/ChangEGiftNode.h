// The fairy's gift: a food of the farm for the warehouse. A rewarded video gives the larger
// count shown (and whatever money the video's award carries); closing, or taking the small
// gift, gives a few of the same food. The opener hears (watched, food id, count) once.
#pragma once

#include "app/lobby/LobbyEvents.h"
#include "app/manager/AdsEvents.h"
#include "mvc/ViewBase.h"

namespace fw {

class ChangEGiftNode : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.ChangEGiftNode";
    static constexpr const char* kLayout = "popup/xiannvsongli/Node.csb";

    ChangEGiftNode(std::string name, std::string path);
    // Argument: the opener's callback (may be absent).
    void onCreate(const EventArgs& args) override;

    void onWatch();
    // The close and the take buttons: the small gift.
    void onTake();
    void onWatched(const NetReply& reply, const AdRequest& request);

    int foodId() const { return foodId_; }
    int videoCount() const { return videoCount_; }
    int takeCount() const { return takeCount_; }

  private:
    void setButtons(bool enabled);
    void finish(bool watched, int count);

    FairyGiftDone done_;
    int foodId_ = 0;
    int videoCount_ = 0;
    int takeCount_ = 0;  // what the take button gives, drawn at opening so the card can say it
    bool finished_ = false;
};

}  // namespace fw
