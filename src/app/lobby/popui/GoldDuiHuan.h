// The crystal exchange: three fixed tiers of money for crystals, one exchange a day in all,
// each behind a confirmation dialog; the server's answer comes as "DuiHuanFinish". A
// marquee of made-up exchanges runs over the popup.
#pragma once

#include <array>

#include "mvc/ViewBase.h"

namespace fw {

class GoldDuiHuan : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.GoldDuiHuan";
    static constexpr const char* kLayout = "popup/dagong/GoldDuiHuan.csb";
    static constexpr const char* kLimitReached = "今日兑换次数已用完";
    static constexpr const char* kTooFew = "你的结晶数量不够";
    static constexpr int kChildDepth = 999;
    static constexpr int kMarqueeKind = 3;

    struct Tier {
        int yuan;
        int crystals;
    };
    static constexpr std::array<Tier, 3> kTiers{{{1, 650}, {2, 1500}, {5, 3500}}};

    GoldDuiHuan(std::string name, std::string path);
    std::string_view getDescription() const override { return "GoldDuiHuan"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void removeM();
    void onDuiHuan(int tier);
    void onDuiHuanRecord();
    void onFinish(const eng::Json& answer);

    // From the confirmation until the answer, the tier buttons take no taps.
    bool waiting() const { return waiting_; }
    std::string labelOf(const char* path) const;

  private:
    void refresh();
    void setWaiting(bool on);
    void addExchangesMarquee();

    bool waiting_ = false;
};

}  // namespace fw
