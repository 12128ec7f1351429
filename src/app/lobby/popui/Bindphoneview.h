// The phone binding popup of the sign-in family: an eleven-digit mobile number, bound or
// (when one is bound) put in place of the bound one with `new_task.bind_phone`. Closing it,
// or binding, tells the phone lines to draw again ("changePhoneState").
#pragma once

#include <functional>
#include <memory>

#include "mvc/ViewBase.h"

namespace eng {
class EditBox;
}

namespace fw {

class Bindphoneview : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.Bindphoneview";
    static constexpr const char* kLayout = "popup/qiandao/BindNode.csb";
    static constexpr const char* kHint = "请输入手机号";
    static constexpr const char* kBound = "绑定成功";
    static constexpr const char* kChanged = "修改成功";

    Bindphoneview(std::string name, std::string path);
    // Argument: 1 shows the binding title, anything else the change title.
    void onCreate(const EventArgs& args) override;

    void setClickCloseCallFunc(std::function<void()> callback) { onClose_ = std::move(callback); }
    void onBind();
    void onClose();

    eng::EditBox* editBox() const { return box_.get(); }

  private:
    eng::Widget* bindButton() const;

    std::function<void()> onClose_;
    std::shared_ptr<eng::EditBox> box_;
};

}  // namespace fw
