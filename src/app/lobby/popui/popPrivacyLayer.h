// The privacy consent popup. (Least form until the agreement screens are built: agreeing
// and closing work, without a layout of its own.)
#pragma once

#include <functional>

#include "mvc/ViewBase.h"

namespace fw {

class popPrivacyLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.popPrivacyLayer";

    using ViewBase::ViewBase;

    // One callback for the class, shared by every popup.
    static void setAgreeCallBack(std::function<void()> callback);

    void showView();
    // The agree button: once per popup, calls the stored callback, removes the popup and
    // emits "agreeEnterGame".
    void onAgree();
    // The close button: only closes.
    void onClose();

  private:
    bool agreed_ = false;
};

}  // namespace fw
