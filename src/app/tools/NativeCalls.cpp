/*
 * Offers the game a set of device services by choosing a native call from the platform's name.
 * Where a reply is awaited on iOS, the listener is registered first and the method called second.
 * The three iOS readers go through readOnce, which keeps a reply in a slot of the shared web
 * globals and answers later calls from it. A callback may therefore run before the function
 * returns or some time later, and on platforms without a branch it gets a fixed answer or is not
 * called, depending on the function.
 */
#include "app/tools/NativeCalls.h"

#include "G.h"
#include "Log.h"
#include "app/network/WebGlobals.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "mvc/AppBase.h"

namespace fw::tools {

namespace {

using eng::Json;
using eng::NativeBridge;

bool onAndroid() {
    return eng::platform::name() == "android";
}
bool onIos() {
    return eng::platform::name() == "ios";
}

// Registers `listener` through the shared script handler, then calls the iOS method.
void callIosWithScriptHandler(const std::string& method, const Json& args,
                              NativeBridge::Listener listener) {
    // The listener goes first so that a reply given during the call already finds it.
    NativeBridge::get().callIos("registerScriptHandler", Json::object(), std::move(listener));
    NativeBridge::get().callIos(method, args);
}

// Reads a native reply as yes or no, whatever type it comes in. Only the exact strings "true" and
// "1" count as yes, so "TRUE" is no, as are null, objects and arrays.
bool truthy(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) return v == "true" || v == "1";
    return false;
}

// Keeps empty pieces, so n separators give n + 1 pieces: "a::b" gives "a", "" and "b". An empty
// text gives one empty piece, which is why callers may read the first piece without a check.
std::vector<std::string> splitAll(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(sep, start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The once-fetched iOS values: the reply's kept form, or nothing to keep none.
using Keep = std::function<std::optional<Json>(const Json& reply)>;

// Answers from the slot if it has a value, joins the queue if a request is under way, and
// otherwise sends the request. With a kept value the callback runs before this returns.
void readOnce(OnceValue& slot, const char* registerMethod, const char* requestMethod, Keep keep,
              JsonCallback callback) {
    if (slot.value) {
        if (callback) callback(*slot.value);
        return;
    }
    if (slot.inFlight) {
        if (callback) slot.waiting.push_back(std::move(callback));
        return;
    }
    slot.inFlight = true;
    OnceValue* s = &slot;  // process-lifetime state
    NativeBridge::get().callIos(
        registerMethod, Json::object(),
        [s, keep = std::move(keep), callback = std::move(callback)](const Json& reply) {
            // Cleared before any callback runs, so that a callback asking for the value again gets
            // the kept one or starts a new request, instead of queueing behind a finished one.
            s->inFlight = false;
            std::optional<Json> kept = keep(reply);
            if (kept) s->value = kept;
            // When nothing is kept the callers still get the raw reply, and the next call asks
            // again.
            Json value = kept ? *kept : reply;
            // The queue is moved out first because a waiting callback may call readOnce and add to
            // it during the loop. The caller that sent the request is answered last.
            auto waiting = std::move(s->waiting);
            s->waiting.clear();
            for (auto& w : waiting) w(value);
            if (callback) callback(value);
        });
    NativeBridge::get().callIos(requestMethod);
}

}  // namespace

void copyToBoard(const std::string& text, const std::string& toast) {
    copyToBoard(text, [toast] {
        // The app is looked up when the copy is reported, which may be well after the call.
        if (G::hasApp()) G::app().showFadeOnTop(toast);
    });
}

void copyToBoard(const std::string& text, std::function<void()> done) {
    // On iOS and Android this runs on a reply, whatever the reply says; on Windows only if the
    // copy succeeded. On other platforms it is not called.
    auto call = [done = std::move(done)] {
        if (done) done();
    };
    std::string platform = eng::platform::name();
    if (platform == "ios") {
        callIosWithScriptHandler("copyToPasteboard", {{"codeString", text}},
                                 [call](const Json&) { call(); });
    } else if (platform == "android") {
        NativeBridge::get().callAndroid("copyToPasteboard", {text},
                                        [call](const std::string& reply) {
                                            log("复制到剪切板传回参数: ", reply);
                                            call();
                                        });
    } else if (platform == "windows") {
        if (NativeBridge::get().win32_copyToBoard(text)) call();
    }
}

void openWKWebView(const eng::Json& page, JsonCallback callback) {
    if (!onIos()) {
        // Off iOS the answer is the bare number -1, given at once.
        if (callback) callback(-1);
        return;
    }
    Json record = page.is_object() ? page : Json::object();
    callIosWithScriptHandler("OpenWKwebView", record, [callback](const Json& reply) {
        if (callback) callback(reply);
    });
}

void shareToWeixin(const eng::Json& share, JsonCallback callback) {
    std::string platform = eng::platform::name();
    if (platform == "ios") {
        callIosWithScriptHandler("shareToWeChat", share, [callback](const Json& reply) {
            if (callback) callback(reply);
        });
    } else if (platform == "android") {
        std::string text = share.is_string() ? share.get<std::string>() : eng::json::dump(share);
        NativeBridge::get().callAndroid(
            "shareToWeixin", {text}, [callback](const std::string& reply) {
                log("微信分享: ", reply);
                // Android's "0" becomes 1, the same result the Windows branch gives, "4000" is
                // passed on as a number, and anything else becomes -1. The iOS reply is handed
                // over unchanged.
                int result = reply == "0" ? 1 : reply == "4000" ? 4000 : -1;
                if (callback) callback(Json{{"result", result}});
            });
    } else if (platform == "windows") {
        if (callback) callback(Json{{"result", 1}});
    }
}

void difrenceModel(
    std::function<void(const std::string& model, const std::optional<std::string>& version)>
        callback) {
    if (!callback) return;
    std::string platform = eng::platform::name();
    if (platform == "android") {
        NativeBridge::get().callAndroid("difrenceModel", {}, [callback](const std::string& reply) {
            // The reply is split at colons: "abc:13" gives model abc and version 13, "abc" gives
            // no version, and pieces after the second are ignored.
            auto pieces = splitAll(reply, ':');
            std::optional<std::string> version;
            if (pieces.size() > 1) version = pieces[1];
            callback(pieces[0], version);
        });
    } else if (platform == "ios") {
        readIosDeviceInfo([callback](const Json& info) {
            callback(eng::json::getString(info, "deviceModel", "ios"),
                     eng::json::getString(info, "phoneVersion", "0"));
        });
    } else {
        callback(platform, std::string("0"));
    }
}

void readIosDeviceInfo(JsonCallback callback) {
    readOnce(
        G::WebGlobals().iosDeviceInfo, "registerGetDeviceHandler", "getCurrentDeviceInfo",
        [](const Json& reply) -> std::optional<Json> {
            // A reply that is no object is kept as an empty one, so it counts as answered and is
            // not asked for again; difrenceModel then falls back to "ios" and "0".
            return reply.is_object() ? reply : Json::object();
        },
        std::move(callback));
}

void readIosIDFA(JsonCallback callback) {
    readOnce(
        G::WebGlobals().iosIdfa, "registerAdsPutsHander", "getIDFAMAC",
        [](const Json& reply) -> std::optional<Json> {
            // Only a non-empty string is kept. Any other reply reaches the callers but leaves the
            // slot empty, so a later call tries again.
            if (reply.is_string() && !reply.get<std::string>().empty()) return reply;
            return std::nullopt;
        },
        std::move(callback));
}

void readIosUA(JsonCallback callback) {
    readOnce(
        G::WebGlobals().iosUserAgent, "registerGetDeviceUserAgentHandler", "getDeviceUserAgent",
        [](const Json& reply) -> std::optional<Json> {
            // Callers get the text itself, not the object around it. An empty text is kept as
            // well, so the request is not repeated.
            return Json(reply.is_object() ? eng::json::getString(reply, "userAgent") : "");
        },
        std::move(callback));
}

void getAndroidBatteryStatus(std::function<void(const std::string&)> callback) {
    // Off Android the callback is not run, so a caller that needs an answer there must give it
    // itself, as checkIsBlueStacksEmulator does.
    if (!onAndroid()) return;
    NativeBridge::get().callAndroid("GetBatteryStatus", {}, std::move(callback));
}

void isEmulator(std::function<void(bool)> callback) {
    if (!callback) return;
    std::string platform = eng::platform::name();
    if (platform == "android") {
        callback(truthy(NativeBridge::get().callAndroid("isEmulator", {})));
    } else if (platform == "ios") {
        callback(truthy(NativeBridge::get().callIos("CheckIsIosSimulator")));
    } else {
        callback(false);
    }
}

void isPossibleEmulator(std::function<void(bool)> callback) {
    if (!callback) return;
    // The native check is reached only on Android; everywhere else, iOS included, the answer is
    // false.
    callback(onAndroid() && truthy(NativeBridge::get().callAndroid("isEmulator_full", {})));
}

void checkIsBlueStacksEmulator(std::function<void(bool)> callback) {
    if (!callback) return;
    if (!onAndroid()) {
        callback(false);
        return;
    }
    getAndroidBatteryStatus([callback](const std::string& text) {
        auto battery = eng::json::parse(text);
        // Temperature and voltage must both be present and 0. The default of -1 keeps a missing
        // field from counting, so a reply with only a temperature of 0 gives false, as does text
        // that cannot be parsed.
        bool emulator = battery && battery->is_object() &&
                        eng::json::getNumber(*battery, "temperature", -1) == 0 &&
                        eng::json::getNumber(*battery, "voltage", -1) == 0;
        callback(emulator);
    });
}

void checkMemoryPressmion() {
    if (onAndroid()) NativeBridge::get().callAndroid("checkMemoryPermission", {});
}

void requestMemoryPerimission() {
    if (!onAndroid()) return;
    Json granted = NativeBridge::get().callAndroid("requestMemoryPerimission", {});
    // The reply is only logged; the caller does not learn whether the permission was granted.
    log("requestMemoryPerimission", granted);
}

}  // namespace fw::tools
