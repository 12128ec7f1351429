// The result of a draw of the withdrawal activity: the amount won, with its button taking
// touches once the opening clip has played.
#pragma once

#include <cstdint>

#include "mvc/ViewBase.h"

namespace fw {

class WithdrawalActivityResultLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.WithdrawalActivityResultLayer";
    static constexpr const char* kLayout = "popup/tixianhuodong/WithdrawalActivityResultLayer.csb";

    WithdrawalActivityResultLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "WithdrawalActivityResultLayer"; }

    // Argument: the amount won, in fen.
    void onCreate(const EventArgs& args) override;
    void onConfirm();
    eng::Widget* confirmButton() const;
};

// The rules of the withdrawal activity.
class WithdrawalActivityExplainLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.WithdrawalActivityExplainLayer";
    static constexpr const char* kLayout = "popup/tixianhuodong/WithdrawalActivityExplainLayer.csb";

    WithdrawalActivityExplainLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "WithdrawalActivityExplainLayer"; }
};

}  // namespace fw
