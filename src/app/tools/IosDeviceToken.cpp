#include "app/tools/IosDeviceToken.h"

#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"

namespace fw::tools {

void getIosAliyunDeviceToken(std::function<void(const std::string& token)> callFunc) {
    if (eng::platform::name() != "ios") return;
    auto& bridge = eng::NativeBridge::get();
    bridge.callIos("registerGetDeviceTokenHandler", eng::Json::object(),
                   [callFunc](const eng::Json& answer) {
                       auto token = answer.is_object() ? answer.find("token") : answer.end();
                       if (answer.is_object() && token != answer.end() && token->is_string()) {
                           if (callFunc) callFunc(token->get<std::string>());
                           return;
                       }
                       getIosAliyunDeviceToken(callFunc);
                   });
    bridge.callIos("getSecurityDeviceToken");
}

void gotoAppStoreScore() {
    if (eng::platform::name() == "ios") eng::NativeBridge::get().callIos("PopAppraise");
}

}  // namespace fw::tools
