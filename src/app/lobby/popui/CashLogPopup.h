// The withdrawal log of the daily bonus and of the cash-coin screen: a light popup over its
// owner ("meirijiangli/record") that lists the player's past withdrawals of one type as the
// web service sends them ("getmycashlog"), made on first use and kept, its list emptied
// and asked again at every opening. The owner keeps it (a member of the owning view).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/cash/WithdrawWeb.h"
#include "app/tools/PopupView.h"

namespace fw {

class CashLogPopup {
  public:
    static constexpr const char* kLayout = "meirijiangli/record.csb";
    static constexpr int kCashCoinType = 5;
    static constexpr const char* kCashCoinTitle = "现金提现";

    struct Options {
        // The popup's scale (the cash-coin screen shows it at 1.2).
        float scale = 1.f;
        // Before the failure toast of a refused or unanswered request.
        std::function<void()> onRefused;
    };

    CashLogPopup(eng::Node& owner, Options options);

    // Shows the popup with an empty list and asks for the log of the type.
    void open(int type);

    tools::PopupWidget* popup() const { return popup_.get(); }
    // The rows shown.
    std::vector<eng::Node*> rows() const;

    // The status text and colour of a withdrawal (an unknown status: no text).
    static std::string statusText(std::int64_t status);
    static eng::Color4B statusColor(std::int64_t status);

  private:
    bool make();
    void onReply(int type, const withdraw::Reply& reply);
    void addRow(eng::Node& list, int type, const eng::Json& entry);

    eng::Node& owner_;
    Options options_;
    tools::PopupWidgetPtr popup_;
    eng::NodePtr template_;
};

}  // namespace fw
