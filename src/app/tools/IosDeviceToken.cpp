/*
 * Asks the iOS host for a token through a registered handler and repeats the ask after a pause
 * when the answer holds none. Each round is one call of askForToken, which carries both callbacks
 * and the number of failures so far into the next. The rating prompt is a single separate host
 * call.
 */
#include "app/tools/IosDeviceToken.h"

#include <iterator>
#include <memory>

#include "Log.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"

namespace fw::tools {

namespace {

using TokenCallback = std::function<void(const std::string& token)>;
using Failed = std::function<void()>;

void askForToken(TokenCallback callFunc, Failed failed, std::size_t failures) {
    auto& bridge = eng::NativeBridge::get();
    // The host may answer more than once; only the first answer counts.
    auto answered = std::make_shared<bool>(false);
    bridge.callIos("registerGetDeviceTokenHandler", eng::Json::object(),
                   [callFunc, failed, failures, answered](const eng::Json& answer) {
                       if (std::exchange(*answered, true)) return;
                       auto token = answer.is_object() ? answer.find("token") : answer.end();
                       if (answer.is_object() && token != answer.end() && token->is_string()) {
                           if (callFunc) callFunc(token->get<std::string>());
                           return;
                       }
                       // The failure count is also the index of the next pause. Four pauses allow
                       // five asks: failures 0 to 3 wait 1, 2, 4 and 8 seconds, and failure count
                       // 4 ends the chain.
                       if (failures >= std::size(kIosTokenRetrySeconds)) {
                           log("iOS device token: no token after", failures + 1, "asks");
                           if (failed) failed();
                           return;
                       }
                       // Never again at once: a host that keeps answering without a token
                       // would otherwise be asked without end.
                       eng::Director::getInstance()->getScheduler().scheduleOnce(
                           [callFunc, failed, failures](float) {
                               askForToken(callFunc, failed, failures + 1);
                           },
                           nullptr, kIosTokenRetrySeconds[failures], "");
                   });
    // Sent after the handler is registered, so that the answer finds it in place.
    bridge.callIos("getSecurityDeviceToken");
}

}  // namespace

void getIosAliyunDeviceToken(TokenCallback callFunc, Failed failed) {
    // Off iOS neither callback runs, so a caller must not wait for one there.
    if (eng::platform::name() != "ios") return;
    askForToken(std::move(callFunc), std::move(failed), 0);
}

void gotoAppStoreScore() {
    if (eng::platform::name() == "ios") eng::NativeBridge::get().callIos("PopAppraise");
}

}  // namespace fw::tools
