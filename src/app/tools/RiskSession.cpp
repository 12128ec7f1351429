/*
 * Obtains a session text from the Android side through the native bridge and passes event numbers
 * to two other native calls. A reply either delivers the session, starts the same fetch again
 * after a delay, or opens the failure box. The count of remaining tries lives in the shared web
 * globals, so overlapping fetches draw on the same count.
 */
#include "app/tools/RiskSession.h"

#include <cstdlib>

#include "G.h"
#include "Log.h"
#include "app/network/WebGlobals.h"
#include "app/tools/MessageBox.h"
#include "app/tools/SceneDelay.h"
#include "config/NetConfig.h"
#include "engine/host/Host.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"

namespace fw::tools {

namespace {

constexpr double kSuccessCode = 10000;
constexpr float kRetrySeconds = 1.f;

bool onAndroid() {
    return eng::platform::name() == "android";
}

// A text that reads as a number, blanks around it allowed.
std::optional<double> readNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    // Nothing was parsed, as with an empty text or "abc". strtod skips leading blanks itself, so
    // only trailing ones need the loop below; "10000x" is refused.
    if (end == begin) return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
    if (*end != '\0') return std::nullopt;
    return value;
}

bool hasNonBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\v\f") != std::string::npos;
}

void endApp() {
    if (auto* host = eng::Host::getInstance()) host->quit();
}

void showSessionFailure(const std::string& code) {
    MessageBox::show(
        [](std::optional<bool> choice) {
            if (!choice.has_value()) return true;  // a tap outside keeps it open
            if (*choice) endApp();
            return false;
        },
        nullptr, "登录异常(阿里云风控获取会话失败 错误码：" + code + ")");
}

void onSessionReply(const std::string& reply, const SessionCallback& callback) {
    // "10000:abc:def" gives code "10000" and session "abc"; text after a second colon is dropped.
    // Without a colon the whole reply is the code and there is no session.
    std::size_t colon = reply.find(':');
    std::string code = reply.substr(0, colon);
    std::optional<std::string> session;
    if (colon != std::string::npos) {
        std::size_t next = reply.find(':', colon + 1);
        session = reply.substr(colon + 1, next == std::string::npos ? next : next - colon - 1);
    }
    int& tries = G::WebGlobals().riskTriesLeft;
    // An unreadable code is an empty optional, which does not equal the success code, so it counts
    // as a failure.
    if (readNumber(code) == kSuccessCode && session && hasNonBlank(*session)) {
        tries = WebGlobals::kRiskTries;
        if (callback) callback(*session);
        return;
    }
    --tries;
    log("ALYAccesssion 获取seccession失败 错误码：" + code);
    // Tested after the decrement: starting from 3, failures leave 2, 1 and 0 and each retries, and
    // the fourth leaves -1 and shows the box. Only a success refills the count here.
    if (tries >= 0) {
        // The callback is copied into the wait, so it is lost with the retry if the scene is
        // replaced first.
        delayOnRunningScene(kRetrySeconds, [callback] { ALYAccesssion(callback); });
    } else {
        showSessionFailure(code);
    }
}

}  // namespace

void ALYWindControl(SessionCallback callback) {
    std::string platform = eng::platform::name();
    if (platform == "android") {
        ALYAccesssion(std::move(callback));
    } else if (platform == "windows") {
        if (callback) callback(G::NetConfig().settings.desktopRiskSession);
    }
}

void ALYAccesssion(SessionCallback callback) {
    if (!onAndroid()) return;
    eng::NativeBridge::get().callAndroid(
        "ALYAccesssion", {}, [callback = std::move(callback)](const std::string& reply) {
            onSessionReply(reply, callback);
        });
}

void GDTAcceptPut(int eventType) {
    if (onAndroid()) eng::NativeBridge::get().callAndroid("GDTAccept", {eventType});
}

void CSJAccept(int eventType) {
    if (onAndroid()) eng::NativeBridge::get().callAndroid("CSJAccept", {eventType});
}

}  // namespace fw::tools
