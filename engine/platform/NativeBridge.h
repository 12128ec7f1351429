// The bridge to the phone's native side: static methods of the Android activity (called
// with their arguments in order and, where the method takes one, a callback handle) and
// methods of the iOS root view controller (called with a record of arguments; a listener
// stands for the record's `listener` member). Results arrive on the main thread.
//
// The desktop host has no native side: its bridge answers phone methods with nothing and
// reports this machine's device information. Tests install a FakeBridge, whose answers
// they script per method, to run the Android and iOS branches.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/platform/DeviceInfo.h"

namespace eng {

class NativeBridge {
  public:
    using TextCallback = std::function<void(const std::string&)>;
    using Listener = std::function<void(const Json&)>;

    virtual ~NativeBridge() = default;

    // A static method of the Android activity; answers its return value (null for none).
    virtual Json callAndroid(const std::string& method, const std::vector<Json>& args,
                             TextCallback callback = {}) = 0;
    // A method of the iOS root view controller; answers its return value (null for none).
    virtual Json callIos(const std::string& method, const Json& args = Json::object(),
                         Listener listener = {}) = 0;
    // The host's device-information module.
    virtual DeviceInfo deviceInfo() = 0;
    // Opens a web address outside the app (the system browser); only http and https
    // addresses are opened. Whether it was handed on.
    virtual bool openUrl(const std::string& url) = 0;

    // Whether the text is a well-formed http or https address.
    static bool isWebAddress(const std::string& url);
    // The desktop host's clipboard: true once the text is on it. Phones answer false (their
    // clipboard is an Android or iOS method).
    virtual bool win32_copyToBoard(const std::string& text) {
        (void)text;
        return false;
    }

    // The installed bridge; the desktop bridge until another is installed.
    static NativeBridge& get();
    // Installs `b` (not owned) and returns the previous one; nullptr restores the desktop.
    static NativeBridge* set(NativeBridge* b);
};

class DesktopBridge final : public NativeBridge {
  public:
    Json callAndroid(const std::string& method, const std::vector<Json>& args,
                     TextCallback callback) override;
    Json callIos(const std::string& method, const Json& args, Listener listener) override;
    DeviceInfo deviceInfo() override { return desktopDeviceInfo(); }
    bool openUrl(const std::string& url) override;
    // Keeps the text and hands it to the clipboard sink, when a window host set one.
    bool win32_copyToBoard(const std::string& text) override;
    const std::string& clipboard() const { return clipboard_; }
    // Where copied texts go on the system (the window host's clipboard); true once placed.
    using ClipboardSink = std::function<bool(const std::string&)>;
    static void setClipboardSink(ClipboardSink sink);

  private:
    std::string clipboard_;
};

class FakeBridge final : public NativeBridge {
  public:
    struct Call {
        // "android", "ios" or "desktop" (the clipboard).
        std::string side;
        std::string method;
        // Android: the argument list; iOS: the record.
        Json args;
    };
    using AndroidHandler = std::function<Json(const std::vector<Json>& args, const TextCallback&)>;
    using IosHandler = std::function<Json(const Json& args, const Listener&)>;

    // Scripts a method; without a handler a method answers null and never calls back.
    void onAndroid(const std::string& method, AndroidHandler handler);
    void onIos(const std::string& method, IosHandler handler);

    Json callAndroid(const std::string& method, const std::vector<Json>& args,
                     TextCallback callback) override;
    Json callIos(const std::string& method, const Json& args, Listener listener) override;
    DeviceInfo deviceInfo() override { return device; }
    bool openUrl(const std::string& url) override;
    // Records the text in `clipboard` and answers `clipboardWorks`.
    bool win32_copyToBoard(const std::string& text) override;

    const std::vector<Call>& calls() const { return calls_; }
    std::size_t count(const std::string& method) const;
    bool called(const std::string& method) const { return count(method) > 0; }
    // The last listener handed to an iOS method (registration methods keep theirs).
    Listener listenerOf(const std::string& method) const;

    DeviceInfo device;
    // The addresses opened, in order.
    std::vector<std::string> opened;
    std::string clipboard;
    bool clipboardWorks = true;

  private:
    std::map<std::string, AndroidHandler> android_;
    std::map<std::string, IosHandler> ios_;
    std::map<std::string, Listener> listeners_;
    std::vector<Call> calls_;
};

// Installs a bridge for the lifetime of the scope (tests).
class BridgeScope {
  public:
    explicit BridgeScope(NativeBridge& b) : previous_(NativeBridge::set(&b)) {}
    ~BridgeScope() { NativeBridge::set(previous_); }
    BridgeScope(const BridgeScope&) = delete;
    BridgeScope& operator=(const BridgeScope&) = delete;

  private:
    NativeBridge* previous_;
};

}  // namespace eng
