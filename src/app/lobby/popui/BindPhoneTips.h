// The phone binding popup of the web service: a number and a text-message code; the
// code is asked with "getsendcode" (then a 60-second countdown on the button), the number
// bound with "bindphone". A player with a bound number sees it masked instead of the form.
#pragma once

#include "app/network/WebUrl.h"
#include "mvc/ViewBase.h"

namespace eng {
class EditBox;
}

namespace fw {

struct WebRequest;

class BindPhoneTips : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.BindPhoneTips";
    static constexpr const char* kLayout = "popup/gerenzhongxin/BindPhoneTips.csb";
    static constexpr const char* kPhoneHint = "输入手机号";
    static constexpr const char* kCodeHint = "输入验证码";
    static constexpr int kCountdown = 60;
    static constexpr float kWaitSeconds = 3.f;

    static constexpr const char* kCodeFailed = "发送请求获取验证码失败";
    static constexpr const char* kBusy = "上一次操作还未返回，请稍后再试";
    static constexpr const char* kNoCode = "验证码不能为空";
    static constexpr const char* kBadCode = "验证码只能包含数字";
    static constexpr const char* kBound = "绑定成功";
    static constexpr const char* kSendFailed = "消息发送失败";

    BindPhoneTips(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    void OnGetAuthCode();
    void OnConfirm();
    void onBtnClose();

    eng::EditBox* phoneBox() const { return phone_.get(); }
    eng::EditBox* codeBox() const { return code_.get(); }
    bool waiting() const { return waiting_; }

  private:
    std::shared_ptr<eng::EditBox> makeBox(const char* field, const char* hint);
    void startCountdown();
    void stopCountdown();
    void tick();
    void send(const std::string& action, const web::QueryKeys& keys,
              std::function<void(const std::optional<eng::Json>&)> done);

    std::shared_ptr<eng::EditBox> phone_;
    std::shared_ptr<eng::EditBox> code_;
    bool waiting_ = false;
    int count_ = kCountdown;
};

}  // namespace fw
