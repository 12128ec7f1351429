// The sale of one ingredient (or dish) from the warehouse, for game coins at its unit price:
// the count to sell is chosen between 1 and the held count; a rewarded video doubles the
// proceeds, as often a day as the video allowance of the role permits. Made with (kind of
// E_WareType, item id). The sale is local: the warehouse and the coins upload themselves.
#pragma once

#include <cstdint>

#include "app/lobby/popui/FarmPopup.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/manager/AdsEvents.h"

namespace fw {

class SoldView : public FarmPopup {
  public:
    static constexpr const char* kPath = "app.lobby.popui.SoldView";
    static constexpr const char* kLayout = "popup/orderTask/soldView.csb";
    static constexpr int kVideoRole = 13;  // EC_UiType sellThing
    static constexpr const char* kShortOfStock = "剩余库存不足";
    static constexpr const char* kNoDoubleLeft = "今日剩余双倍出售次数不足";

    SoldView(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    void onSub() { setCount(count_ - 1); }
    void onAdd() { setCount(count_ + 1); }
    void onSold();
    void onAdv();
    void onClose() { closeView(); }

    std::int64_t count() const { return count_; }
    std::int64_t held() const { return held_; }
    double value() const { return static_cast<double>(count_) * price_; }
    double restDoubles() const { return restDoubles_; }

    // How the popup plays its video (the advert flow unless replaced).
    farmvideo::Player video = farmvideo::request;

  private:
    // Held count and price read again, the choice clamped again.
    void recompute();
    void setCount(std::int64_t count);
    void setButtonsEnabled(bool on);
    void onWatched(const NetReply& reply, const AdRequest& request);
    void complete(bool doubled);

    int kind_ = 0;
    int id_ = 0;
    double price_ = 0;
    std::int64_t held_ = 0;
    std::int64_t count_ = 1;
    double restDoubles_ = 0;
    bool waitingVideo_ = false;
    bool sold_ = false;
};

}  // namespace fw
