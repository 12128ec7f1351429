// The purchase of a locked kind: its picture, name, growing time, coin and red rewards and
// price; bought for game coins (or, when short of coins, through the coins-short offer) or
// for a rewarded video. Made with (kind id, kind, callback(isUnlocked)); the callback hears
// true once, when the kind was bought; a cancel calls nothing.
#pragma once

#include <functional>
#include <optional>

#include "app/table/PlantTable.h"
#include "engine/base/Json.h"
#include "mvc/ViewBase.h"

namespace fw {

class GoldShopBuyView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.GoldShopBuyView";
    static constexpr const char* kLayout = "popup/goldshop/buyTips.csb";
    static constexpr const char* kShortOfCoins = "金币不足";
    static constexpr int kBackdropOpacity = 10;
    static constexpr int kExtensionType = 35;
    static constexpr float kCoinIconGap = 25.f;

    GoldShopBuyView(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    void onGold();
    void onAdv();
    void onCancel() { closeView(); }

    double price() const { return row_ ? row_->need_gold : 0; }

    // How the popup plays its video: the advert flow with the request's fields unless
    // replaced.
    std::function<void(const eng::Json& request, std::function<void(bool)> played)> video;

  private:
    void bought();

    std::optional<PlantRow> row_;
    std::function<void(bool)> callback_;
};

}  // namespace fw
