// The phone's embedded web page: a node of its size where the native side draws a page.
// Only well-formed http and https addresses are loaded. The desktop has no web view of its
// own: the node keeps what it was asked to show and draws nothing.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace eng {

class WebView : public Node {
  public:
    static std::shared_ptr<WebView> create();
    std::string_view getDescription() const override { return "WebView"; }

    // Loads the address; false (and nothing loaded) for anything but a web address.
    bool loadURL(const std::string& url);
    const std::string& getURL() const { return url_; }
    // The page scaled to the view's size.
    void setScalesPageToFit(bool fit) { scalesPageToFit_ = fit; }
    bool getScalesPageToFit() const { return scalesPageToFit_; }
    // Touches on the page also reach what lies under the view.
    void setTouchPassThrough(bool pass) { touchPassThrough_ = pass; }
    bool getTouchPassThrough() const { return touchPassThrough_; }

  private:
    std::string url_;
    bool scalesPageToFit_ = false;
    bool touchPassThrough_ = false;
};

using WebViewPtr = std::shared_ptr<WebView>;

}  // namespace eng
