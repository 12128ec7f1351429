// The reward popup: one to five rewards with their icons and amounts. A few kinds are
// credited the moment it opens (pass score, phone credit); closing either credits red
// envelopes and gold coins directly or hands the rewards to the reward flight, which
// credits and flies them to the lobby's counters; then the opener is called back with
// (isGet, isWatched). Crediting is local only: the server already granted the rewards.
// Each category credits the balance the award book names for it (app/public/AwardBook.h).
// A popup that shows what a video's report already credited (the advert flow credits the
// reports of most roles) shows it as paid: its money is neither credited nor flown again.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/lobby/popui/CashPopupTools.h"
#include "app/tools/RewardFlight.h"
#include "mvc/ViewBase.h"

namespace fw {

class CongratulationsView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.CongratulationsView";
    static constexpr const char* kLayout = "animations/gongxihuode/settle.csb";
    static constexpr const char* kPlankTimeline = "animations/gongxihuode/gx.csb";
    static constexpr const char* kHighlight = "animations/gongxihuode/Node.csb";
    static constexpr const char* kIconDir = "animations/gongxihuode/img/";
    static constexpr const char* kSound = "res/sound/congratulations.mp3";
    static constexpr const char* kBadData = "奖励数据异常";
    static constexpr double kCloseGuard = 3;

    struct AwardEntry {
        int category = 0;
        double value = 0;
    };
    // The opener's continuation, called with (isGet, isWatched).
    using Callback = std::function<void(const EventArgs& results)>;

    CongratulationsView(std::string name, std::string path);
    std::string_view getDescription() const override { return "CongratulationsView"; }

    // The sixth argument of an opener whose rewards' balances were credited already (by
    // the advert flow, or by the manager that heard their server confirm them): the popup
    // shows them and credits none of those balances again, neither by flight nor at closing.
    static constexpr bool kCredited = true;

    // Arguments: the award list ([{category, value}]), the callback, the extension (not
    // used), the close mode (absent: -1), the reply of the video that raised the reward and
    // kCredited when their balances were credited already (absent: false).
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void onExitTransitionStart() override;

    void showView() override;
    void setInfo(bool watched) { isWatched_ = watched; }
    void setWatchGuangGaoData(const eng::Json& adData) { adData_ = adData; }
    // The close handler of the OK, close and withdraw buttons.
    void onClose(eng::Widget* sender);

    // The flights the popup hands on when it closes with flight: what it says is paid, by
    // counter kind, unless that was credited already.
    FlyAwardList flyList() const;
    FlyAwardList awardsPaid() const;
    const std::vector<AwardEntry>& awards() const { return awards_; }
    int closeMode() const { return var_; }
    bool shownAsPaid() const { return paid_; }
    bool halfAdvertRequested() const { return halfAdvert_; }

    cashpopup::Adverts& adverts() { return adverts_; }

  private:
    void prepareLayout();
    void runHalfAdvert();
    void showAmounts();
    void showDrawProgress();
    eng::Node* amountRow() const;
    void askDrawRecord();
    void redrawDraws();
    void creditAtOpening(const AwardEntry& entry);
    void closeDirect();
    void closeWithFlight();
    double saveCoin() const;
    void callBack(bool isGet, bool isWatched) const;
    eng::Widget* okButton() const;

    std::vector<AwardEntry> awards_;
    Callback callback_;
    int var_ = -1;
    eng::Json adData_;
    bool paid_ = false;
    bool isGet_ = true;
    bool isWatched_ = false;
    std::optional<double> baoChi_;
    std::optional<double> lastClose_;
    bool halfAdvert_ = false;
    bool inert_ = false;  // store-review mode: nothing prepared
    cashpopup::Adverts adverts_ = cashpopup::Adverts::defaults();
};

}  // namespace fw
