/*
 * Turns each request into a native call chosen by target platform. Android gets a method name, a
 * list of text arguments and sometimes a callback; iOS gets a name and a JSON object, with
 * handlers registered by calls of their own. openUrl and endApp take one way on every platform. No
 * state is kept here, so an answer reaches the caller only through the callback it passed.
 */
#include "app/update/UpdaterPlatform.h"

#include "engine/host/Host.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"

namespace fw::UpdaterPlatform {

namespace {

using eng::platform::target;

bool isDesktop() {
    return target() == eng::platform::kWindows;
}
bool isAndroid() {
    return target() == eng::platform::kAndroid;
}

// Callers compare with the text "true", so a JSON true must become that word, and a string must
// lose its quotes, which dump() would keep. A number 1 becomes "1" and so does not count as
// connected.
std::string asText(const eng::Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    return v.dump();
}

}  // namespace

void checkNetworkConnected(std::function<void(const std::string&)> callback) {
    // On the desktop the callback runs before this function returns, so the caller's state must be
    // ready beforehand.
    if (isDesktop()) {
        callback("true");
        return;
    }
    auto& bridge = eng::NativeBridge::get();
    if (isAndroid()) {
        bridge.callAndroid("checkNetworkConnected", {}, std::move(callback));
        return;
    }
    // The iOS answer arrives through this handler, so it is registered before the check is
    // started.
    bridge.callIos("regCheckNetWorkScriptHandler", eng::Json::object(),
                   [callback = std::move(callback)](const eng::Json& v) { callback(asText(v)); });
    bridge.callIos("checkNetworkConnected");
}

void showSplashAdvert(const std::string& placementId) {
    auto& bridge = eng::NativeBridge::get();
    if (isDesktop()) return;
    if (isAndroid()) {
        // The close callback only tells that the advert went away.
        bridge.callAndroid("startSplash", {placementId}, [](const std::string&) {});
        return;
    }
    bridge.callIos("registerNewScriptHandler", eng::Json::object(), [](const eng::Json&) {});
    bridge.callIos("registerScriptHandler", eng::Json::object(), [](const eng::Json&) {});
    bridge.callIos("openSplash", {{"placementID", placementId}});
}

void InitAds(const eng::Json& csj, const eng::Json& gdt, const eng::Json& ks) {
    if (isDesktop()) return;
    // The first two ids are sent as text even when the document holds numbers: 5001 becomes
    // "5001". The third goes on unchanged.
    auto text = [](const eng::Json& v) { return v.is_string() ? v : eng::Json(v.dump()); };
    eng::Json ids = {{"csj", text(csj)}, {"gdt", text(gdt)}, {"ks", ks}};
    if (isAndroid()) {
        eng::NativeBridge::get().callAndroid("vellInitAds", {eng::json::dump(ids)});
    } else {
        eng::NativeBridge::get().callIos("vellInitAds", ids);
    }
}

void updateApk(const std::string& apkUrl, const std::string& apkMd5,
               std::function<void(const std::string&)> callback) {
    // Off Android the callback is never called, so no step may wait for it there.
    if (!isAndroid()) return;
    eng::Json args = {{"apkUrl", apkUrl}, {"apkMd5", apkMd5}};
    eng::NativeBridge::get().callAndroid("updateApk", {eng::json::dump(args)}, std::move(callback));
}

bool openUrl(const std::string& url) {
    return eng::NativeBridge::get().openUrl(url);
}

void endApp() {
    if (auto* host = eng::Host::getInstance()) {
        host->quit();
    } else {
        eng::Director::getInstance()->end();
    }
}

}  // namespace fw::UpdaterPlatform
