// The withdrawal screen: the red-envelope balance with up to six red-envelope tiers and
// the cash-red balance with the cash tiers that unlock one after another with the orders.
// A chosen tier is checked here, paid into the WeChat wallet by the web service
// ("wxpayment") and counted; balances change locally only on the service's success.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "mvc/ViewBase.h"

namespace eng {
class Widget;
}

namespace fw {

class MyWithdrawLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.MyWithdrawLayer";
    static constexpr const char* kLayout = "popup/duihuantixian/MyWithdrawLayer.csb";
    static constexpr const char* kSheet = "res/popup/duihuantixian/img/Plist.plist";
    static constexpr const char* kTierTimeline = "popup/duihuantixian/xjtx_0.csb";
    static constexpr const char* kFinger = "public/shouzi_dj.csb";
    static constexpr const char* kVoice = "res/sound/tixian.mp3";
    static constexpr const char* kRecordsPath = "app.lobby.popui.MyWithdrawalsRecordLayer";
    static constexpr const char* kHelpPath = "app.lobby.popui.HelpAndFeedbackLayer";
    static constexpr const char* kCashTip =
        "提现成功了，只要在此洞天福地勤劳耕作就能发现更多惊喜，快去玩游戏领钱吧！";
    static constexpr int kRedTagBase = 100;
    static constexpr int kRedButtons = 6;
    static constexpr double kTipCost = 3000;

    // The completed order level (the current order's level less 1; 1 without one).
    // Tests put their own in.
    std::function<int()> completedOrderLevel;

    MyWithdrawLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "MyWithdrawLayer"; }

    // Argument: the guided-mode flag (true when opened through "openRed").
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    void setClickCloseCallFunc(std::function<void()> callback) { onClosed_ = std::move(callback); }

    // Taps.
    void onBack();
    void onWithdraw();
    void onRecords(int type);
    void onHelp();
    void chooseRedTier(eng::Widget* button);
    void chooseCashTier(eng::Widget* button, bool automatic = false);

    // The tiers in the order shown.
    const std::vector<eng::Json>& redTiers() const { return personwithdrawinfo; }
    const std::vector<eng::Json>& cashTiers() const { return CashCoinList; }
    std::optional<int> chosen() const { return cashtag; }
    std::int64_t gate() const { return ordercashid; }
    bool paying() const { return isWithdraw; }
    // Red-envelope tier button i (1 to 9), the cash tier buttons in order.
    eng::Widget* redButton(int i) const;
    const std::vector<eng::Widget*>& cashButtons() const { return cashButtons_; }

    // "≈%0.2f元" of a balance, cut to the fen.
    static std::string balanceText(double units);
    // The remaining-count text of a red-envelope tier.
    static std::string remainingText(const eng::Json& tier);

  private:
    struct Section;
    eng::Node* find(const char* name) const;
    eng::Widget* widget(const char* name) const;
    void subscribe();
    void requestTiers();
    void onTierList(const std::optional<eng::Json>& reply);
    void drawBalances();
    void drawRow(eng::Node* row, double units);
    void drawRedTiers(const eng::Json* fresh);
    void drawCashTiers(const eng::Json* fresh);
    void layoutCondition(bool shown);
    void fillCondition(const eng::Json& tier);
    void setLook(eng::Widget* button, bool chosen);
    void forgetChoice();
    void freeButtons();
    bool stampTap();
    void payRed(const eng::Json& tier);
    void payCash(const eng::Json& tier, std::int64_t cid);
    void afterRedPayment(std::int64_t cid);
    void afterCashPayment(std::int64_t cid);
    void openChild(const char* path, const EventArgs& args);

    std::vector<eng::Json> personwithdrawinfo;
    std::vector<eng::Json> CashCoinList;
    std::vector<eng::Widget*> cashButtons_;
    std::int64_t ordercashid = 0;
    double cash_coin = 0;
    std::optional<int> cashtag;
    eng::Widget* psender = nullptr;
    bool wait = false;
    bool isWithdraw = false;
    std::optional<std::int64_t> touchtime;
    std::optional<int> audioId;
    std::function<void()> onClosed_;
    eng::NodePtr finger_;
    eng::NodePtr itemTemplate_;
};

}  // namespace fw
