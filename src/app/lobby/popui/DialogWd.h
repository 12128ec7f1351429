// The confirmation dialog of an exchange: cancel and confirm, each running its callback
// (when given) and closing the dialog.
#pragma once

#include <functional>

#include "mvc/ViewBase.h"

namespace fw {

class DialogWd : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.DialogWd";
    static constexpr const char* kLayout = "popup/dagong/DialogWd.csb";
    using Callback = std::function<void()>;

    DialogWd(std::string name, std::string path);
    std::string_view getDescription() const override { return "DialogWd"; }

    // Arguments: the cancel callback, the confirm callback.
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void onCancel();
    void onConfirm();
    void removeM(bool sound = true);

  private:
    void answer(Callback& callback);

    Callback cancel_, confirm_;
    bool closed_ = false;
};

}  // namespace fw
