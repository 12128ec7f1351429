// The phone-credit exchange: the credit balance, three exchange rows of the same price and
// the bound number. One exchange tops the bound phone up by the price (`sign.coin_award`);
// the server checks again what the popup checks first (a bound number, the balance, the
// level) and decides. The bind and change buttons ask for the binding popup.
#pragma once

#include <functional>

#include "mvc/ViewBase.h"

namespace fw {

class ConvertView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.ConvertView";
    static constexpr const char* kLayout = "popup/qiandao/ConvertNode.csb";
    static constexpr const char* kNoPhone = "请先去绑定手机号";
    static constexpr const char* kBindFirst = "请先绑定手机";
    static constexpr const char* kShort = "余额不足";
    static constexpr const char* kDone = "兑换成功";
    static constexpr const char* kFailed = "兑换失败，请稍后再试";
    static constexpr const char* kOnceADay = "每天只能修改1次";
    static constexpr int kRows = 3;
    static constexpr int kBackdropOpacity = 140;

    ConvertView(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    void setClickCloseCallFunc(std::function<void()> callback) { onClose_ = std::move(callback); }
    void onExchange();
    void onBind();
    void onChange();
    void onClose();
    // Draws the phone line; the shown bind or change button reacts again.
    void drawPhone();

  private:
    void drawBalance();
    void setExchanging(bool busy);
    eng::Widget* widget(const std::string& path) const;

    std::function<void()> onClose_;
};

}  // namespace fw
