/*
 * Creates web views and records the address to show, keeping the earlier one when a new address is
 * refused.
 */
#include "engine/ui/WebView.h"

#include "engine/platform/NativeBridge.h"

namespace eng {

std::shared_ptr<WebView> WebView::create() {
    return std::make_shared<WebView>();
}

bool WebView::loadURL(const std::string& url) {
    if (!NativeBridge::isWebAddress(url)) return false;
    url_ = url;
    return true;
}

}  // namespace eng
