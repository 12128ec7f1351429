// The manor withdrawal: the manor wallet's balance and up to six withdrawal options, each
// an amount paid into the player's WeChat wallet at a cost in wallet units, under the
// per-option and per-account limits the web service sends ("getmymanorcashinfo"). A chosen
// option is checked here and paid by the service ("wxpayment" of the manor kind); the
// wallet changes locally only on the service's success.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "mvc/ViewBase.h"

namespace fw {

class InviteWithdraw : public ViewBase {
  public:
    static constexpr const char* kPath = "app.manor.popup.InviteWithdraw";
    static constexpr const char* kLayout = "zhuangyuan/popup/InviteWithdraw.csb";
    static constexpr const char* kInfoAction = "getmymanorcashinfo";
    static constexpr int kSlots = 6;
    static constexpr std::uint8_t kDimmed = 125, kChosen = 225, kFull = 255;

    // The account's manor withdrawals and their limits (0 or less: none).
    struct Account {
        double cash_num = 0;
        double history_all_max = 0;
        double today_cash_num = 0;
        double day_all_max = 0;
    };

    InviteWithdraw(std::string name, std::string path);
    std::string_view getDescription() const override { return "InviteWithdraw"; }

    void onCreate(const EventArgs& args) override;

    void sendManorWithdrawInfo();
    // Draws the options: a new list is sorted by amount and kept; none redraws the kept one.
    void updateAllBtnShow(const eng::Json* list);
    void onBtnChooseAmount(eng::Widget* button);
    void onBtnWithdrawNow();
    void requestWithdraw(std::int64_t cfgId, double cost, double fen);
    void setMoneyNumShow();
    // The amount label `label` (1 or 2) of an option's button, in yuan; only the first shows.
    void setTextMoneyNum(eng::Node* button, int label, double yuan);
    void setItemLimitInfo(eng::Node* button, const std::string& text);
    // The close and withdraw buttons free (opacity 255) or held while a payment is out.
    void updateBtnErrorState(bool enabled);

    // The limit text of an option: its all-time rule first, then its daily one.
    static std::string limitText(const eng::Json& option);
    // Why the option cannot be paid now, or nothing: its own limits, the wallet, the
    // account's limits, in that order.
    static std::optional<std::string> refusal(const eng::Json& option, double wallet,
                                              const Account& account);

    const std::vector<eng::Json>& options() const { return options_; }
    const Account& account() const { return account_; }
    std::optional<int> selected() const { return selected_; }
    bool waiting() const { return wait_; }
    eng::Widget* optionButton(int slot) const;

  private:
    void subscribe();
    void onInfoReply(const std::optional<eng::Json>& reply);
    void afterPayment(std::int64_t cfgId);
    eng::Widget* widget(const char* name) const;

    std::vector<eng::Json> options_;
    Account account_;
    std::optional<int> selected_;
    bool wait_ = false;
    bool requesting_ = false;
    std::optional<double> lastTapSecond_;
};

}  // namespace fw
