// The customer-service chat page embedded in a web view, on Android and iOS; elsewhere a
// toast says it is not there. It closes at once, with its web view.
#pragma once

#include <string>

#include "engine/base/Json.h"
#include "mvc/ViewBase.h"

namespace eng {
class WebView;
}

namespace fw {

class CustomerServiceLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.CustomerServiceLayer";
    static constexpr const char* kLayout = "popup/gerenzhongxin/CustomerServiceLayer.csb";
    static constexpr const char* kPhonesOnly = "只支持android和ios";

    CustomerServiceLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "CustomerServiceLayer"; }
    // Argument (optional, kept): a question entry.
    void onCreate(const EventArgs& args) override;
    void onBtnClose();

    // The page's web view; nullptr outside the phones.
    eng::WebView* webView() const { return web_; }

  private:
    eng::Json entry_;
    eng::WebView* web_ = nullptr;
};

}  // namespace fw
