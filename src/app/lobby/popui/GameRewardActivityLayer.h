// The reward activity screen: the frame of a prize-draw activity with the coupon count, the
// rule, address, exchange and record buttons and a list of activities. It holds no data and
// asks for none: every button but close only clicks.
#pragma once

#include "mvc/ViewBase.h"

namespace fw {

class GameRewardActivityLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.GameRewardActivityLayer";
    static constexpr const char* kLayout = "popup/rewardactivity/GameRewardActivityLayer.csb";
    static constexpr int kRows = 10;

    GameRewardActivityLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "GameRewardActivityLayer"; }

    void onCreate(const EventArgs& args) override;

    void onBtnClose();
    // The rule, address, exchange, record and join buttons: the click only.
    static void onBtnClick();

    int couponCount() const { return coupons_; }

  private:
    void attach(const char* path, void (*handler)());

    int coupons_ = 0;
};

}  // namespace fw
