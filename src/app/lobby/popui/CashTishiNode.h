// The condition tip of the cash-coin withdrawal: a title and an explanation over a dim
// layer, closed by either of its buttons, which tells the withdrawal screen that its
// buttons may take touches again ("CashRedbtn"). While it is up it shows the half-screen
// advert, when no other advert is on screen.
#pragma once

#include <optional>
#include <string>

#include "app/lobby/popui/CashPopupTools.h"
#include "mvc/ViewBase.h"

namespace fw {

class CashTishiNode : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.CashTishiNode";
    static constexpr const char* kLayout = "popup/gerenzhongxin/CashtishiNode.csb";
    static constexpr std::uint8_t kDimOpacity = 140;
    // A banner on screen longer than this is closed first.
    static constexpr double kBannerSeconds = 2;

    CashTishiNode(std::string name, std::string path);
    std::string_view getDescription() const override { return "CashTishiNode"; }

    // Argument: the advert calls (the defaults when absent).
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    // The title and the explanation; without an explanation its label is hidden.
    void setText(const std::string& title, const std::optional<std::string>& explanation);
    void onClose();

  private:
    eng::Node* find(const char* path) const;

    cashpopup::Adverts adverts_ = cashpopup::Adverts::defaults();
};

}  // namespace fw
