// Two wrappers of the iOS host: the device-risk token that the device checks of the web
// service send as their body, and the store's rating prompt. Both do nothing off iOS.
#pragma once

#include <functional>
#include <string>

namespace fw::tools {

// Asks the host for a token and calls back once with it; an answer without a token asks
// again at once (a new registration and a new request). Every call asks anew.
void getIosAliyunDeviceToken(std::function<void(const std::string& token)> callFunc);
// Shows the store's rating prompt for the app.
void gotoAppStoreScore();

}  // namespace fw::tools
