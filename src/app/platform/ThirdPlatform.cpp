/*
 * Puts WeChat sign-in, image sharing and saving, opening other apps and vibration behind calls
 * that pick a branch by platform name. Sign-in runs from a native answer holding a code, through a
 * web token exchange with at most one refresh, to the user information, and its outcomes all reach
 * the caller through one callback. Since native and web answers may arrive after the starting
 * function has returned, the lambdas hold copies of the callback. On the desktop, sign-in yields a
 * stored test identity instead.
 */
#include "app/platform/ThirdPlatform.h"

#include <string_view>
#include <vector>

#include "G.h"
#include "Log.h"
#include "app/data/Device.h"
#include "app/manager/LocalSettings.h"
#include "app/network/WebUrl.h"
#include "app/update/VellHttp.h"
#include "config/NetConfig.h"
#include "engine/base/Random.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"
#include "mvc/AppBase.h"

namespace fw::tools {

namespace {

using eng::Json;
using eng::NativeBridge;

constexpr const char* kTestImeiPrefix = "7290qmv36t85";
constexpr const char* kTestUserPrefix = "907w21716pqp0273711w98";
// The Android share answer reaches the caller after this delay.
constexpr float kShareAnswerDelay = 0.5f;

// Fills each "%s" of the format with the next value, percent-encoded so that no value
// can add a key to the address.
std::string fill(std::string_view format, const std::vector<std::string>& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Only "%s" is a placeholder; any other percent sign, including one at the very end, is
        // copied as it stands.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            // Values are used in order. A placeholder without a value vanishes and surplus values
            // are ignored: "a=%s&b=%s" with the single value "x" gives "a=x&b=".
            if (next < values.size()) out += web::percentEncode(values[next++]);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Only the values are encoded; the base and the format go in verbatim. The values must be listed
// in the order of the format's placeholders.
std::string oauthAddress(std::string_view format, const std::vector<std::string>& values) {
    return G::NetConfig().settings.wechatOauthBase + fill(format, values);
}

std::string textOf(const Json& v, const char* key) {
    return eng::json::getString(v, key);
}

// The last web step: the user information of the token (or refreshed token) reply.
void askUserInfo(const Json& token, const WxLoginCallback& done) {
    std::string url = oauthAddress(WxLoginGetUserInfoUrl,
                                   {textOf(token, "access_token"), textOf(token, "openid")});
    // `done` is captured by value in both handlers, because the reference parameter may be gone
    // when the reply comes. Transport failure and an unusable body look the same to the caller: -1
    // with null.
    VellHttp::getUrl(
        url,
        [done](const std::string& body) {
            auto user = eng::json::parse(body);
            if (!user || !user->is_object()) {
                log("微信用户信息不是JSON");
                done(-1, nullptr);
                return;
            }
            done(0, *user);
        },
        [done] { done(-1, nullptr); });
}

// A decoded token reply that carries an access token goes on to the user information.
void useToken(const std::string& body, const WxLoginCallback& done) {
    auto token = eng::json::parse(body);
    // Serves the first token reply and the refreshed one alike. An error reply can be a
    // well-formed object too, so the access token itself is what decides success.
    if (!token || !token->is_object() || textOf(*token, "access_token").empty()) {
        log("微信授权没有access_token");
        done(-1, nullptr);
        return;
    }
    askUserInfo(*token, done);
}

// The web exchange of a sign-in code: token, refresh once when it expired, user information.
void exchangeCode(const std::string& code, const WxLoginCallback& done) {
    // The address carries the app secret: it is never written to the log.
    std::string url =
        oauthAddress(WxLoginGetTokenUrl, {G::app().getWxAppId(), G::app().getWxAppSecret(), code});
    VellHttp::getUrl(
        url,
        [done](const std::string& body) {
            auto token = eng::json::parse(body);
            // This test must precede useToken(), which would report an expired code as a plain
            // failure because it finds no token.
            if (token && token->is_object() &&
                eng::json::getInt(*token, "errcode") == kWxCodeExpired) {
                std::string refresh =
                    oauthAddress(WxLoginRefreshTokenUrl,
                                 {G::app().getWxAppId(), textOf(*token, "refresh_token")});
                // The refreshed reply goes straight to useToken() and not back through this check,
                // so a second expiry ends in failure and cannot loop.
                VellHttp::getUrl(
                    refresh, [done](const std::string& again) { useToken(again, done); },
                    [done] { done(-1, nullptr); });
                return;
            }
            useToken(body, done);
        },
        [done] { done(-1, nullptr); });
}

// The native sign-in answer {errCode, code}.
void onSignInAnswer(const Json& answer, const WxLoginCallback& done) {
    if (!answer.is_object()) {
        done(-1, nullptr);
        return;
    }
    // An answer without errCode is read as -1, hence as a failure. Other non-zero codes are passed
    // to the caller unchanged.
    int errCode = static_cast<int>(eng::json::getInt(answer, "errCode", -1));
    if (errCode != 0) {
        done(errCode, nullptr);
        return;
    }
    exchangeCode(textOf(answer, "code"), done);
}

// Runs synchronously: the callback fires before LoginToWeixin() returns. It also overwrites the
// device's imei, with the same suffix as the user id, so both stay the same from run to run.
void signInAsTestUser(const WxLoginCallback& done) {
    std::string suffix = testUserSuffix();
    Device::get().imei = kTestImeiPrefix + suffix;
    std::string id = kTestUserPrefix + suffix;
    Json user = {{"openid", id},
                 {"nickname", id},
                 {"unionid", id},
                 {"sex", 1},
                 {"headimgurl", G::NetConfig().settings.desktopTestAvatar}};
    done(0, user);
}

// Registers the listener in one of the two iOS listener slots, then calls the selector.
void callIos(const char* slot, const std::string& method, const Json& args,
             NativeBridge::Listener listener) {
    // The listener goes in before the method is called, so that an answer arriving quickly already
    // finds it.
    NativeBridge::get().callIos(slot, Json::object(), std::move(listener));
    NativeBridge::get().callIos(method, args);
}
// Sign-in and WeChat sharing use this slot; opening apps and saving images use the other one.
constexpr const char* kScriptSlot = "registerScriptHandler";
constexpr const char* kNewScriptSlot = "registerNewScriptHandler";

// An app opened by name: the native answer unchanged; -1 on the desktop.
void openApp(const std::string& method, NativeAnswer callback) {
    // Wrapped so that callers may pass an empty callback; invoking an empty std::function would
    // throw.
    auto answer = [callback](const Json& a) {
        if (callback) callback(a);
    };
    std::string platform = eng::platform::name();
    if (platform == "android") {
        // The Android answer is not parsed: the callback receives it as a JSON string, so a native
        // 1 arrives as the text "1".
        NativeBridge::get().callAndroid(method, {method},
                                        [answer](const std::string& a) { answer(a); });
    } else if (platform == "ios") {
        callIos(kNewScriptSlot, method, Json::object(), answer);
    } else {
        answer(-1);
    }
}

}  // namespace

// One mutable record for the whole process; every caller gets a reference to the same object.
Json& weChatData() {
    static Json record;
    return record;
}

// The first call draws a number from 1 to 1000000 and stores it; later calls, also in later runs,
// return the stored one. Removing the stored value therefore creates a new test identity.
std::string testUserSuffix() {
    std::string suffix = eng::UserDefault::getStringForKey(kTestNameKey);
    if (suffix.empty()) {
        // An identity: two devices must not draw the same one because they started together.
        suffix = std::to_string(eng::deviceRange(1, 1000000));
        eng::UserDefault::setStringForKey(kTestNameKey, suffix);
    }
    return suffix;
}

void LoginToWeixin(const Json& info, WxLoginCallback callback) {
    WxLoginCallback done = [callback = std::move(callback)](int code, const Json& user) {
        if (callback) callback(code, user);
    };
    // The result is dropped on purpose of the side effect alone: a suffix is stored on every
    // platform, not just where the test user signs in.
    testUserSuffix();
    std::string platform = eng::platform::name();
    if (platform == "android") {
        // A string is sent as it is, since dumping it would add JSON quotes around it.
        std::string text = info.is_string() ? info.get<std::string>() : eng::json::dump(info);
        NativeBridge::get().callAndroid("LoginToWeixin", {text}, [done](const std::string& a) {
            // Text that does not parse becomes a null value, which onSignInAnswer() rejects as a
            // non-object and reports as -1.
            onSignInAnswer(eng::json::parse(a).value_or(Json()), done);
        });
    } else if (platform == "ios") {
        callIos(kScriptSlot, "LoginToWeChat", Json::object(),
                [done](const Json& a) { onSignInAnswer(a, done); });
    } else {
        signInAsTestUser(done);
    }
}

void openWeChat(NativeAnswer callback) {
    openApp("openWeChat", std::move(callback));
}

void openQQ(NativeAnswer callback) {
    openApp("openQQ", std::move(callback));
}

void saveImageToPhoto(const Json& fileName, std::function<void(int result)> callback) {
    auto answer = [callback](int r) {
        if (callback) callback(r);
    };
    // Checked before the platform is chosen, because get<std::string>() throws on another JSON
    // type.
    if (!fileName.is_string()) {
        answer(-1);
        return;
    }
    std::string path = fileName.get<std::string>();
    std::string platform = eng::platform::name();
    if (platform == "android") {
        NativeBridge::get().callAndroid("saveImageToPhoto", {path}, [answer](const std::string& a) {
            auto n = eng::json::parse(a);
            // Only a JSON number counts as a result: "0" gives 0, while unparsable text or a
            // quoted number gives -1.
            answer(n && n->is_number() ? n->get<int>() : -1);
        });
    } else if (platform == "ios") {
        callIos(kNewScriptSlot, "saveImageToPhoto", {{"file", path}},
                [answer](const Json& a) { answer(a.is_number() ? a.get<int>() : -1); });
    } else {
        answer(0);
    }
}

void shareImageToWeixin(const Json& info, NativeAnswer callback) {
    auto answer = [callback](const Json& a) {
        if (callback) callback(a);
    };
    std::string platform = eng::platform::name();
    if (platform == "android") {
        // Null is sent as an empty object, so the Android side receives {} and not the text null.
        std::string text = eng::json::dump(info.is_null() ? Json::object() : info);
        NativeBridge::get().callAndroid(
            "shareImageToWeixin", {text}, [answer](const std::string& a) {
                // The comparison is on exact text: "0" becomes 1 for success, "4000" is kept as
                // 4000, and anything else becomes -1.
                int result = a == "0" ? 1 : a == "4000" ? 4000 : -1;
                // The result is worked out now and captured by value, as the native string need
                // not live until the delayed call.
                eng::Director::getInstance()->getScheduler().scheduleOnce(
                    [answer, result](float) {
                        answer(Json{{"result", result}});
                    },
                    nullptr, kShareAnswerDelay, {});
            });
    } else if (platform == "ios") {
        // iOS hands the native answer on unchanged, while Android and the desktop build an object
        // with a `result` field.
        callIos(kScriptSlot, "shareImageToWexin", info, answer);
    } else {
        answer(Json{{"result", 1}});
    }
}

void shareImageToQQ(const Json& /*info*/, std::function<void(int result)> callback) {
    if (eng::platform::isPhone()) return;
    if (callback) callback(-1);
}

void ShakeDevice() {
    // The existence test comes first so that LocalData() is not asked for data that is not there
    // yet. A player who switched vibration off gets none.
    if (!G::hasLocalData() || !G::LocalData().getShock()) return;
    std::string platform = eng::platform::name();
    if (platform == "android") {
        NativeBridge::get().callAndroid("phoneVibration", {100});
    } else if (platform == "ios") {
        NativeBridge::get().callIos("ShakeDevice");
    }
}

void FernwhistleFunc() {
    // The flag is read only here; once the tick is scheduled, clearing the flag does not stop it.
    if (!G::NetConfig().AppStoreReview) return;
    // One tick for the run: a later login scene finds it running.
    constexpr const char* kTick = "FernwhistleFunc";
    eng::Scheduler& scheduler = eng::Director::getInstance()->getScheduler();
    // Looks up the same key and null target that schedule() is given below; if they differed, each
    // call would try to add another tick.
    if (scheduler.isScheduled(kTick, nullptr)) return;
    scheduler.schedule(
        [](float) {
            // The platform is tested on each tick, so the timer also runs elsewhere but does
            // nothing there.
            if (eng::platform::name() == "ios") NativeBridge::get().callIos("FernwhistleFunc");
        },
        nullptr, 1.f, eng::Scheduler::kRepeatForever, 1.f, false, kTick);
}

}  // namespace fw::tools
