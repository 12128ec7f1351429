// Wrappers of the native bridge that spare callers the platform: the clipboard, sharing to
// WeChat, the timed web page, the device model, the iOS device values (each fetched once
// per process and kept), the battery state, the emulator checks and the storage
// permission. Android methods answer through a reply handler with one text; iOS methods
// answer through a listener registered just before the request.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/base/Json.h"

namespace fw::tools {

inline constexpr const char* kCopiedToast = "复制成功";

// Puts the text on the clipboard, then shows the toast.
void copyToBoard(const std::string& text, const std::string& toast = kCopiedToast);
// Puts the text on the clipboard, then calls `done`.
void copyToBoard(const std::string& text, std::function<void()> done);

using JsonCallback = std::function<void(const eng::Json&)>;

// The timed web page {webUrl, time, tips1..tips4}: on iOS its result record; elsewhere -1
// at once.
void openWKWebView(const eng::Json& page, JsonCallback callback);
// Shares a record (or a text) to WeChat; the callback gets {result}: on Android 1 for the
// reply "0", 4000 for "4000" and -1 otherwise; on the desktop 1 at once.
void shareToWeixin(const eng::Json& share, JsonCallback callback);

// The device model and the system version (absent when the native side sent none).
void difrenceModel(
    std::function<void(const std::string& model, const std::optional<std::string>& version)>
        callback);

// iOS, fetched once: the device information record, the advertising identifier text and
// the user-agent text. Callers that ask while the request runs are answered first, in
// their order, then the caller that started it.
void readIosDeviceInfo(JsonCallback callback);
void readIosIDFA(JsonCallback callback);
void readIosUA(JsonCallback callback);

// Android: the battery JSON text {temperature, level, voltage, isCharging}; elsewhere the
// callback is never called.
void getAndroidBatteryStatus(std::function<void(const std::string&)> callback);

// Emulator checks: true for an emulator; false off the phone.
void isEmulator(std::function<void(bool)> callback);
void isPossibleEmulator(std::function<void(bool)> callback);
// Android: a battery that reports neither temperature nor voltage is an emulator's.
void checkIsBlueStacksEmulator(std::function<void(bool)> callback);

// Android's storage permission check and request; nothing elsewhere.
void checkMemoryPressmion();
void requestMemoryPerimission();

}  // namespace fw::tools
