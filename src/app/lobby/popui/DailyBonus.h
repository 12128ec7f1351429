// The daily bonus, the lobby's withdrawal popup. Its upper part turns red coins (the
// red-envelope balance) into WeChat withdrawals by tier, each tier with a bar that the
// balance fills and a withdraw button; its lower part withdraws cash coins in fixed
// options. Both lists and the balances come from the web service ("getmycashinfolist",
// "getmynccashcoin") and stay with the base data manager, so that a reply that comes after
// the popup closed still counts; a payment ("wxpayment") changes them only on success.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/cash/WithdrawWeb.h"
#include "app/lobby/popui/CashCoinTerms.h"
#include "app/lobby/popui/CashLogPopup.h"
#include "mvc/ViewBase.h"

namespace fw {

class DailyBonus : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.DailyBonus";
    static constexpr const char* kLayout = "meirijiangli/DailyBonus.csb";
    static constexpr const char* kLight = "meirijiangli/light.csb";
    static constexpr const char* kHelpFile = "meirijiangli/help.txt";
    static constexpr const char* kHelpTitle = "meirijiangli/ui/help_title.png";
    static constexpr const char* kOpenLabel = "meirijiangli/ui/items_label.png";
    static constexpr const char* kDoneLabel = "meirijiangli/ui/cash_label.png";
    static constexpr const char* kOption = "meirijiangli/ui/cash_item.png";
    static constexpr const char* kOptionChosen = "meirijiangli/ui/cash_item-.png";
    static constexpr int kRedCoinLog = 0;
    static constexpr int kCashCoinLog = 5;

    // One red-coin tier of the held record, normalised (no limit: nothing).
    struct Tier {
        std::int64_t cfgId = 0;
        std::int64_t cashVal = 0;  // fen
        std::int64_t value = 0;    // red coins needed
        std::optional<std::int64_t> maxNum, dayNum;
        std::int64_t cashNum = 0, nowDayNum = 0, lev = 0;
        // Withdrawals left; nothing when neither count is limited.
        std::optional<std::int64_t> remaining() const;
        static Tier of(const eng::Json& record);
    };
    // One cash-coin option of the held list.
    struct Option : CashCoinTerms {
        std::int64_t cashVal = 0;  // fen
        std::int64_t dayNum = 0, nowDayNum = 0;
        // Withdrawals left, counts taken as they come (0 is no withdrawal left).
        std::int64_t remaining() const;
        static Option of(const eng::Json& record);
    };
    // The first-withdrawal state of an opening.
    enum class OnceCash { Unset, NoneBefore, FirstDone, HadBefore };

    // The draw from [0, 1) that decides the rating prompt (the engine's generator when
    // empty); tests put their own in.
    std::function<double()> draw;

    DailyBonus(std::string name, std::string path);
    std::string_view getDescription() const override { return "DailyBonus"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    void setClickCloseCallFunc(std::function<void()> callback) { onClosed_ = std::move(callback); }
    // Asks for both lists again; the tiers are drawn with `anim` when they arrive.
    void refreshData(bool anim);
    void closeFunc(eng::Widget* sender);

    // Taps.
    void onTierWithdraw(int index);
    void onOption(int number);
    void onCashWithdraw();
    void onRecord(int type);
    void onHelp();

    // The daily-bonus record as it is kept: the tiers' `value`, limits and counts filled in.
    static eng::Json normalise(eng::Json data);

    // Texts of the tiers and options.
    static std::string tierAmount(std::int64_t cashVal);
    static std::string tierCost(std::int64_t value);
    static std::string countText(const Tier& tier);
    // Thousandths of a per cent (cut, at most 100000) and their "%.3f％" text.
    static std::int64_t progressOf(std::int64_t progress, std::int64_t value);
    static std::string progressText(std::int64_t thousandths);
    static std::string optionAmount(std::int64_t cashVal);
    // The toast of the first cash-coin condition not met, or nothing.
    static std::optional<std::string> cashCondition(const Option& option, std::int64_t balance);
    // The help text with "☀" made the first tier's amount.
    static std::string helpText(const std::string& text, std::optional<std::int64_t> value);

    // What the screen shows and holds.
    std::vector<eng::Node*> tierRows() const;
    std::optional<int> selected() const { return selected_; }
    OnceCash onceCash() const { return onceCash_; }
    bool paying(std::int64_t cfgId) const { return payingTiers_.count(cfgId) != 0; }
    bool payingCash() const { return payingCash_; }
    CashLogPopup& records() { return records_; }

  private:
    eng::Node* find(const char* path) const;
    void subscribe();
    void drawTiers(bool anim);
    void drawTier(eng::Node& row, const Tier& tier, std::int64_t progress);
    void drawOptions(bool roll);
    void drawOption(eng::Node& button, const Option& option);
    void showOptionLook(int number, bool chosen);
    void showCashCoins(bool roll);
    void resizeCashRow();
    static void refused(const withdraw::Reply& reply);

    std::function<void()> onClosed_;
    std::optional<int> selected_;
    OnceCash onceCash_ = OnceCash::Unset;
    std::set<std::int64_t> payingTiers_;
    bool payingCash_ = false;
    eng::NodePtr rowTemplate_;
    CashLogPopup records_;
};

}  // namespace fw
