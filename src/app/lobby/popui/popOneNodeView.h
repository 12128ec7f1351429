// The single offer: one rewarded video for one thing. Made by the lobby on "openOneNodeView"
// with (request {index, coinNum, btnState, landId}, answer):
//   1  coins: with no `coinNum` the day's free coins (10000 a video, as often as daily task
//      2 allows; the popup credits them itself when it has no answer to give), with a
//      `coinNum` a video instead of the coins the opener lacks (the cost and the shortfall
//      shown, "立即解锁" or with `btnState` "立即升级");
//   2  a video that unlocks a plot (`landId`: the plot's plant type);
//   3  a video whose award is added to a gift harvest.
// The popup changes nothing on the farm: the opener unlocks, upgrades or harvests on a true
// answer, which carries the video award's cash coins and red pack.
#pragma once

#include <functional>
#include <string>

#include "app/manager/AdsEvents.h"
#include "app/manager/PopupRequestEvents.h"
#include "mvc/ViewBase.h"

namespace fw {

class RichTextFormat;

class popOneNodeView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.popOneNodeView";
    static constexpr const char* kLayout = "popup/popBox/Node3.csb";
    static constexpr const char* kCoinIcon = "public/icon_coin_small.png";
    static constexpr int kFreeCoinsTask = 2;
    static constexpr const char* kFreeCoinsSpent = "领取次数已用完";

    // What a request shows and plays.
    struct Offer {
        int variant = 1;  // 1 coins, 2 a plot, 3 a gift harvest
        std::string title;
        int role = 0;          // the video's ad role
        double coinNum = 0;    // the coins the opener needs (variant 1)
        bool upgrade = false;  // the coins-short wording of an upgrade
        bool freeCoins() const { return variant == 1 && coinNum <= 0; }
        bool coinsShort() const { return variant == 1 && coinNum > 0; }
    };
    static Offer offerOf(const eng::Json& request);

    popOneNodeView(std::string name, std::string path);
    ~popOneNodeView() override;
    void onCreate(const EventArgs& args) override;
    void onExitTransitionStart() override;

    void onClickWatch();
    void onClickClose() { onClose(false, nullptr, nullptr); }
    // Answers the opener once and closes.
    void onClose(bool watched, const eng::Json& cashcoin, const eng::Json& redpack);

    const Offer& offer() const { return offer_; }
    // The variant's node ("Node_1" to "Node_3").
    eng::Node* variantNode() const;
    // Variant 1's lines: the free videos left, or the cost and the shortfall.
    RichTextFormat* freeLine() const { return free_.get(); }
    RichTextFormat* costLine() const { return cost_.get(); }
    RichTextFormat* shortLine() const { return short_.get(); }

    // How the popup plays its video (the advert flow unless a test puts in its own).
    std::function<void(const eng::Json& request, std::function<void(bool)> played)> video;

  private:
    void build();
    void buildCoins(eng::Node& node);
    void setButtonsEnabled(bool on);
    void onWatched(const NetReply& reply, const AdRequest& request);
    bool freeCoinsSpent() const;
    void creditFreeCoins() const;

    Offer offer_;
    eng::Json landId_;
    OneNodeDone done_;
    bool waiting_ = false;
    std::shared_ptr<RichTextFormat> free_;
    std::shared_ptr<RichTextFormat> cost_;
    std::shared_ptr<RichTextFormat> short_;
};

}  // namespace fw
