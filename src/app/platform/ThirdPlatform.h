// The platform bridge: WeChat sign-in (the native sign-in, then WeChat's OAuth web
// exchange that turns its code into the player's user information), opening WeChat or QQ,
// saving an image to the album, sharing an image, and vibration. Each call hides the three
// platforms: a static method of the Android activity answered through one text, a selector
// of the iOS root view controller answered through the listener registered just before,
// or a fixed answer at once on the desktop (where the sign-in is the test user's).
#pragma once

#include <functional>
#include <string>

#include "engine/base/Json.h"

namespace fw::tools {

// The account record of the login in progress (the login road fills and reads it).
eng::Json& weChatData();

// The user-default key of the desktop test user's suffix.
inline constexpr const char* kTestNameKey = "testnameKey";
// The address formats of the OAuth calls, behind the configured OAuth base address.
inline constexpr const char* WxLoginGetTokenUrl =
    "/sns/oauth2/access_token?appid=%s&secret=%s&code=%s&grant_type=authorization_code";
inline constexpr const char* WxLoginRefreshTokenUrl =
    "/sns/oauth2/refresh_token?appid=%s&grant_type=refresh_token&refresh_token=%s";
inline constexpr const char* WxLoginGetUserInfoUrl = "/sns/userinfo?access_token=%s&openid=%s";
// A token reply with this error code is answered by one refresh.
inline constexpr int kWxCodeExpired = 40029;

// The sign-in's outcome: 0 and the user record; -1 when a web step failed; the native
// error code (-2 cancelled, -4 denied) otherwise.
using WxLoginCallback = std::function<void(int code, const eng::Json& user)>;
// `info` goes to the Android side (a table as JSON text).
void LoginToWeixin(const eng::Json& info, WxLoginCallback callback);

// The desktop test user's suffix: stored in the user defaults on first use.
std::string testUserSuffix();

using NativeAnswer = std::function<void(const eng::Json& answer)>;
// The native answer unchanged; -1 on the desktop.
void openWeChat(NativeAnswer callback);
void openQQ(NativeAnswer callback);
// 0 when saved; -1 at once for a path that is not a text.
void saveImageToPhoto(const eng::Json& fileName, std::function<void(int result)> callback);
// {result}: 1 shared; on Android 4000 for that answer and -1 for any other, half a second
// after the answer. On iOS the listener's argument as it comes.
void shareImageToWeixin(const eng::Json& info, NativeAnswer callback);
// -1 on the desktop; the phones have no QQ share and never answer.
void shareImageToQQ(const eng::Json& info, std::function<void(int result)> callback);
// A short vibration, when the player's vibration switch is on.
void ShakeDevice();

// Store-review mode only: a tick every second that calls the iOS method "FernwhistleFunc";
// it is never stopped, and a second call finds it running (one tick per run).
void FernwhistleFunc();

}  // namespace fw::tools
