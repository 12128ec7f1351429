// The cash-coin withdrawal: the cash-red balance, a grid of fixed amounts three to a row,
// one withdraw button and the withdrawal log. A chosen amount whose condition is not met
// brings up the condition tip (CashTishiNode) instead of a toast. The options and the
// payment go through the task manager ("getmynccashcoin", "wxpayment" with cbType 5).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/lobby/popui/CashCoinTerms.h"
#include "app/lobby/popui/CashLogPopup.h"
#include "app/lobby/popui/CashPopupTools.h"
#include "engine/ui/TableView.h"
#include "mvc/ViewBase.h"

namespace fw {

class CashRedLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.CashRedLayer";
    static constexpr const char* kLayout = "popup/gerenzhongxin/CashcoinNode.csb";
    static constexpr const char* kLabel = "popup/gerenzhongxin/Node.csb";
    static constexpr const char* kWithdrawnImage = "popup/gerenzhongxin/duihuantixian/tx2.png";
    static constexpr const char* kTipPath = "app.lobby.popui.CashTishiNode";
    static constexpr int kPerRow = 3;
    static constexpr int kTipDepth = 999;
    static constexpr float kRecordScale = 1.2f;

    struct Option : CashCoinTerms {
        bool withdrawn() const { return cashNum == maxNum; }
        static Option of(const eng::Json& record);
    };
    // A condition tip: its title and explanation (none: no explanation).
    struct Tip {
        std::string title;
        std::optional<std::string> explanation;
    };

    CashRedLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "CashRedLayer"; }

    void onCreate(const EventArgs& args) override;

    // Taps.
    void onChoose(int number);
    void onWithdraw();
    void onRecord();
    void onClose();

    // The tip of the first condition the option does not meet, or nothing.
    static std::optional<Tip> conditionOf(const Option& option, std::int64_t balance);
    // An amount of balance units as the option shows it ("0.3元").
    static std::string amountText(std::int64_t cost);

    const std::vector<Option>& options() const { return options_; }
    std::optional<int> chosen() const { return chosen_; }
    eng::TableView* table() const { return table_.get(); }
    bool paying() const { return paying_; }
    CashLogPopup& records() { return records_; }

    // The advert calls (tests replace them).
    cashpopup::Adverts adverts = cashpopup::Adverts::defaults();

  private:
    eng::Node* find(const char* path) const;
    void onOptions(const eng::Json& reply);
    void onPaid(const Option& sent, const eng::Json& reply);
    void fillRow(eng::TableViewCell& cell, std::size_t row);
    void fillOption(eng::Node& node, std::size_t index);
    void showBalance();
    void showTip(const Tip& tip);
    void setButtonsEnabled(bool close, bool withdraw);

    std::vector<Option> options_;
    std::optional<int> chosen_;
    bool paying_ = false;
    std::optional<std::int64_t> recordTap_;
    eng::NodePtr rowTemplate_, optionTemplate_;
    eng::TableViewPtr table_;
    CashLogPopup records_;
};

}  // namespace fw
