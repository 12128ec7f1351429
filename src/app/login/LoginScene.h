// The login scene: the first scene the player sees, run when the application starts and
// after every logout. Its login page has the login button, the agreement tick box with its
// two links and the age-notice buttons; its progress page a bar with a percentage, shown
// while a login runs. It checks the maintenance switch, the device and the agreement before
// it starts the login road, keeps the socket client's time-outs checked every frame while
// the progress runs, opens the real-name certification when the server asks for it, and
// hands over to the lobby once the post-login batch has completed and the bar reached 100.
#pragma once

#include <optional>

#include "mvc/ViewBase.h"

namespace eng {
class Button;
class CheckBox;
class LoadingBar;
class PageView;
class Text;
}  // namespace eng

namespace fw {

struct NetReply;

class LoginScene : public ViewBase {
  public:
    static constexpr const char* kPath = "app.login.LoginScene";
    static constexpr const char* kLayout = "denglu/login.csb";

    // The progress states.
    enum LoginState : int {
        ES_None = 0,
        ES_WaitLogin = 1,
        ES_WaitRequestWalletData = 3,
        ES_LoginFinish = 10,
    };
    // The pages of the page view.
    static constexpr long kLoginPage = 0;
    static constexpr long kProgressPage = 1;
    // The step of the bar per frame in each state, and the pause before the lobby opens.
    static constexpr double kSlowStep = 0.05;
    static constexpr double kBatchStep = 0.25;
    static constexpr double kFinishStep = 27;
    static constexpr float kHandOverDelay = 0.05f;

    // Texts of the scene.
    static constexpr const char* kMaintenance = "服务器维护中";
    static constexpr const char* kEmulator = "请勿使用模拟器登录";
    static constexpr const char* kLoginFailed = "登录异常";
    static constexpr const char* kConnectFailed = "连接失败：";
    static constexpr const char* kNoticeTitle = "适龄提示";
    static constexpr const char* kBatchFailed = "网络状态异常，请重新登录";
    static const char* const kNoticeText;

    LoginScene(std::string name, std::string path);

    void onCreate(const EventArgs& args) override;
    // Resets the managers and preloads the sound effects (no opening animation).
    void onEnterTransitionFinish() override;
    void onExitTransitionStart() override;
    void adaptiveView() override {}

    void createEventListener();
    void onUpdate(float dt);
    // true: the progress page, the bar from 0 and the update running; false: the login
    // page with the button enabled and the update stopped.
    void connectStateFunc(bool ret);
    // The age notice (with no state its OK would open the consent popup as well).
    void openNotice(std::optional<bool> state);

    // A socket item of the post-login batch came back without data: the login cannot
    // complete. A box says so; its OK closes the connection and shows the login page again.
    void onBatchStalled();

    // The login button's action, and the age-notice buttons'.
    void onButtonClick();
    void onClickNotice();

    int loginState() const { return loginState_; }
    double curPro() const { return curPro_; }
    double dltper() const { return dltper_; }
    bool isReadText() const { return isReadText_; }
    eng::Button* loginButton() const { return button_; }
    eng::CheckBox* tickBox() const { return check_; }
    eng::PageView* pages() const { return pages_; }

  private:
    void findWidgets();
    void setupLoginButton();
    void setupAgreement();
    void openPrivacyPopup();
    // Presses the login button by code, with its touch off meanwhile.
    void pressLogin();
    void afterDeviceCheck(bool flagged);
    void onLoginReply(const NetReply& reply);
    void openCertification();
    void handOver();
    double cap() const;

    int loginState_ = ES_None;
    double curPro_ = 0;
    double dltper_ = kSlowStep;
    bool finishStepPending_ = false;
    bool isReadText_ = false;
    bool updating_ = false;

    eng::Button* button_ = nullptr;
    eng::CheckBox* check_ = nullptr;
    eng::PageView* pages_ = nullptr;
    eng::LoadingBar* bar_ = nullptr;
    eng::Text* num_ = nullptr;
};

}  // namespace fw
