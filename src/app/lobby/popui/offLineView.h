// The farm's earnings for the time away: 50 coins a whole minute, raised by the warehouse
// facility's bonus and capped at 100000, taken as they are or doubled by a rewarded video.
// Made with (seconds away, optional close callback); the amount is fixed when it is made.
#pragma once

#include <functional>

#include "app/lobby/popui/FarmVideo.h"
#include "app/manager/AdsEvents.h"
#include "mvc/ViewBase.h"

namespace fw {

class offLineView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.offLineView";
    static constexpr const char* kLayout = "popup/gongxihuode/Node_offline.csb";
    static constexpr const char* kSound = "res/sound/getredbag.mp3";
    static constexpr int kVideoRole = 10;  // EC_UiType offline
    static constexpr double kCoinsPerMinute = 50;
    static constexpr double kMaxCoins = 100000;
    static constexpr float kRaise = 150.f;
    static constexpr int kBackdropOpacity = 90;

    offLineView(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;
    // The backdrop once the entrance has played (the layout's timeline is the entrance).
    void onEnterTransitionFinish() override;

    void onAdv();
    void onRecv() { pay(1); }
    void onClose();

    double coins() const { return coins_; }
    // The time label's text for the seconds away.
    static std::string awayText(double seconds);
    // The coins for the seconds away at the bonus percent.
    static double coinsFor(double seconds, double bonusPercent);

    farmvideo::Player video = farmvideo::request;

  private:
    void pay(int times);
    void onWatched(const NetReply& reply, const AdRequest& request);
    void setVideoEnabled(bool on);

    double coins_ = 0;
    bool paid_ = false;
    bool backdrop_ = false;
    std::function<void()> callback_;
};

}  // namespace fw
