/*
 * Routes native calls to one bridge for the process: the installed one, or else a desktop bridge
 * built on first use. The desktop bridge answers phone methods with null and a warning, starts the
 * system opener for addresses and passes copied text to an optional sink. The fake records phone
 * and clipboard calls and answers them from handlers kept by method name. Both apply isWebAddress
 * before opening anything.
 */
#include "engine/platform/NativeBridge.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "engine/base/Log.h"

namespace eng {

namespace {
NativeBridge* installed = nullptr;
}  // namespace

NativeBridge& NativeBridge::get() {
    if (installed) return *installed;
    static DesktopBridge desktop;
    return desktop;
}

NativeBridge* NativeBridge::set(NativeBridge* b) {
    NativeBridge* previous = installed;
    installed = b;
    return previous;
}

bool NativeBridge::isWebAddress(const std::string& url) {
    std::size_t scheme = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
    if (scheme == 0 || url.size() == scheme) return false;
    char first = url[scheme];
    if (first == '/' || first == '?' || first == '#' || first == '@') return false;
    // Read as unsigned so that bytes above 0x7f do not turn negative and fail the control
    // character test.
    for (unsigned char c : url) {
        if (c <= ' ' || c == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\') return false;
    }
    return true;
}

// ---- desktop

extern "C" char** environ;

bool DesktopBridge::openUrl(const std::string& url) {
    if (!isWebAddress(url)) return false;
    // No shell: the address is one argument of the opener.
    std::string opener = "xdg-open";
    char* argv[] = {opener.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Success means the opener was found on the path and started, not that it showed the page.
    if (::posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) {
        logWarn("cannot open " + url);
        return false;
    }
    return true;
}

Json DesktopBridge::callAndroid(const std::string& method, const std::vector<Json>&, TextCallback) {
    logWarn("native bridge: no Android side on this host for " + method);
    return nullptr;
}

Json DesktopBridge::callIos(const std::string& method, const Json&, Listener) {
    logWarn("native bridge: no iOS side on this host for " + method);
    return nullptr;
}

namespace {
// One sink shared by all desktop bridges, built on first use so that it can be set at any time
// during startup.
DesktopBridge::ClipboardSink& clipboardSink() {
    static DesktopBridge::ClipboardSink sink;
    return sink;
}
}  // namespace

void DesktopBridge::setClipboardSink(ClipboardSink sink) { clipboardSink() = std::move(sink); }

bool DesktopBridge::win32_copyToBoard(const std::string& text) {
    clipboard_ = text;
    // Without a sink, keeping the text in the bridge counts as success.
    return clipboardSink() ? clipboardSink()(text) : true;
}

// ---- fake

bool FakeBridge::win32_copyToBoard(const std::string& text) {
    calls_.push_back({"desktop", "win32_copyToBoard", Json::array({text})});
    clipboard = text;
    return clipboardWorks;
}

void FakeBridge::onAndroid(const std::string& method, AndroidHandler handler) {
    android_[method] = std::move(handler);
}

void FakeBridge::onIos(const std::string& method, IosHandler handler) {
    ios_[method] = std::move(handler);
}

Json FakeBridge::callAndroid(const std::string& method, const std::vector<Json>& args,
                             TextCallback callback) {
    // Recorded before the lookup, so count and called also see methods without a handler.
    calls_.push_back({"android", method, Json(args)});
    auto it = android_.find(method);
    if (it == android_.end()) return nullptr;
    // Copied because the handler may script the same method again, which would replace the
    // function while it runs.
    auto handler = it->second;
    return handler(args, callback);
}

Json FakeBridge::callIos(const std::string& method, const Json& args, Listener listener) {
    calls_.push_back({"ios", method, args});
    // Kept even when no handler is scripted, so a test can fire it later through listenerOf. A
    // call without a listener leaves the earlier one in place.
    if (listener) listeners_[method] = listener;
    auto it = ios_.find(method);
    if (it == ios_.end()) return nullptr;
    auto handler = it->second;
    return handler(args, listener);
}

bool FakeBridge::openUrl(const std::string& url) {
    if (!isWebAddress(url)) return false;
    opened.push_back(url);
    return true;
}

std::size_t FakeBridge::count(const std::string& method) const {
    return static_cast<std::size_t>(std::count_if(
        calls_.begin(), calls_.end(), [&](const Call& c) { return c.method == method; }));
}

NativeBridge::Listener FakeBridge::listenerOf(const std::string& method) const {
    auto it = listeners_.find(method);
    return it == listeners_.end() ? Listener{} : it->second;
}

}  // namespace eng
