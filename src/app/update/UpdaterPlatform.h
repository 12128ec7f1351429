// What the updater asks of the platform: the network check, the start-up splash advert,
// the advert initialisation, the whole-package update, opening an address and ending the
// app. The desktop answers at once; Android and iOS go through the native bridge.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Json.h"

namespace fw::UpdaterPlatform {

// Answers "true" when the network is up, any other text otherwise.
void checkNetworkConnected(std::function<void(const std::string&)> callback);

// Asks the platform to show the splash advert of the placement (Android and iOS only).
void showSplashAdvert(const std::string& placementId);

// Initialises the advert networks with their application ids.
void InitAds(const eng::Json& csj, const eng::Json& gdt, const eng::Json& ks);

// Android: the native whole-package update; every state it reports ("begin", "end",
// "error", "md5Error" or a percent) goes to the callback.
void updateApk(const std::string& apkUrl, const std::string& apkMd5,
               std::function<void(const std::string&)> callback);

// Opens a web address outside the app.
bool openUrl(const std::string& url);

// Ends the app (the host's exit).
void endApp();

}  // namespace fw::UpdaterPlatform
