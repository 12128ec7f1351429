// The real-name certification form: the player enters a name and a resident ID number,
// both are checked here, then the game's web service certifies them and the result is
// shown in a box. The opener's callback gets the result when the player confirms the box
// (the form closes itself after a success), or nothing when the form is closed without a
// certification; it is called at most once, and so is the extra close callback.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Json.h"
#include "mvc/ViewBase.h"

namespace eng {
class EditBox;
}

namespace fw {

struct WebRequest;

class CertificationView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.login.CertificationView";
    static constexpr const char* kLayout = "public/CertificationView.csb";
    static constexpr const char* kAction = "usershimingcheck";
    static constexpr int kNameLength = 11;
    static constexpr int kIdLength = 18;
    static constexpr float kFontSize = 28.f;
    static constexpr float kCloseDelay = 0.32f;

    static constexpr const char* kBadName = "姓名不符合规范！";
    static constexpr const char* kBadStructure = "收到数据信息服务器数据结构出错！";
    static constexpr const char* kBusy = "网络繁忙，请稍后再试！";

    // The result {status, msg, ...}, or nothing when closed without a certification.
    using Callback = std::function<void(const std::optional<eng::Json>& result)>;

    // The text of a certification status: 0 "认证成功", 1 "认证中", 2 "认证失败".
    static std::string CertifyResult(std::int64_t status);
    // The toast of a resident ID check's answer (none for success).
    static std::optional<std::string> idCardError(int code);

    CertificationView(std::string name, std::string path);
    // Arguments: the opener's callback.
    void onCreate(const EventArgs& args) override;

    void setClickCloseCallFunc(std::function<void()> callback);
    void closeFunc();
    void onVerifyClick();
    void onEditboxEvent();

    eng::EditBox* nameBox() const { return nameBox_.get(); }
    eng::EditBox* idBox() const { return idBox_.get(); }
    eng::Widget* okButton() const { return okay_; }
    bool isFormEnabled() const { return formEnabled_; }

  private:
    void setFormEnabled(bool on);
    void onReply(WebRequest& reply);
    void showResult(eng::Json result);
    void callOpener(const std::optional<eng::Json>& result);

    Callback callback_;
    std::function<void()> closeCallback_;
    std::shared_ptr<eng::EditBox> nameBox_;
    std::shared_ptr<eng::EditBox> idBox_;
    eng::Widget* okay_ = nullptr;
    bool formEnabled_ = true;
    bool closing_ = false;
};

}  // namespace fw
