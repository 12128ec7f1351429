// Two wrappers of the iOS host: the device-risk token that the device checks of the web
// service send as their body, and the store's rating prompt. Both do nothing off iOS.
#pragma once

#include <functional>
#include <string>

namespace fw::tools {

// Waits before each new ask after an answer without a token; after the last one the
// caller hears that no token came.
inline constexpr float kIosTokenRetrySeconds[] = {1.f, 2.f, 4.f, 8.f};

// Asks the host for a token and calls `callFunc` once with it. An answer without a token
// asks again (a new registration and a new request) after a growing pause; when every ask
// has failed, `failed` runs instead (when given) and `callFunc` never does: no caller gets
// an empty token. Every call asks anew.
void getIosAliyunDeviceToken(std::function<void(const std::string& token)> callFunc,
                             std::function<void()> failed = {});
// Shows the store's rating prompt for the app.
void gotoAppStoreScore();

}  // namespace fw::tools
