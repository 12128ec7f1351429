#include "engine/platform/NativeBridge.h"

#include <algorithm>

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

// ---- desktop

Json DesktopBridge::callAndroid(const std::string& method, const std::vector<Json>&, TextCallback) {
    logWarn("native bridge: no Android side on this host for " + method);
    return nullptr;
}

Json DesktopBridge::callIos(const std::string& method, const Json&, Listener) {
    logWarn("native bridge: no iOS side on this host for " + method);
    return nullptr;
}

// ---- fake

void FakeBridge::onAndroid(const std::string& method, AndroidHandler handler) {
    android_[method] = std::move(handler);
}

void FakeBridge::onIos(const std::string& method, IosHandler handler) {
    ios_[method] = std::move(handler);
}

Json FakeBridge::callAndroid(const std::string& method, const std::vector<Json>& args,
                             TextCallback callback) {
    calls_.push_back({"android", method, Json(args)});
    auto it = android_.find(method);
    if (it == android_.end()) return nullptr;
    auto handler = it->second;
    return handler(args, callback);
}

Json FakeBridge::callIos(const std::string& method, const Json& args, Listener listener) {
    calls_.push_back({"ios", method, args});
    if (listener) listeners_[method] = listener;
    auto it = ios_.find(method);
    if (it == ios_.end()) return nullptr;
    auto handler = it->second;
    return handler(args, listener);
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
