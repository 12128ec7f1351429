// The device-risk and device-identification reports. A risk report must carry its
// device token as the body; the pre-login one ("getdeviceriskpro") answers the device's
// risk id, a digest of the ids it names (never the ids themselves). The identification
// reports need a device id ("did").
#include "engine/crypto/Digest.h"
#include "standin/web/WebActions.h"
#include "standin/web/WebService.h"

namespace standin::web {

namespace {

using Handler = WebRouter::Handler;

bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

Handler withToken(std::function<WebAnswer(const WebCall&)> fn) {
    return [fn = std::move(fn)](const WebCall& call) {
        if (blank(call.body)) return refuse("token missing");
        return fn(call);
    };
}

Handler withDevice(std::function<WebAnswer(const WebCall&)> fn) {
    return [fn = std::move(fn)](const WebCall& call) {
        if (call.param("did").value_or("").empty()) return refuse("did missing");
        return fn(call);
    };
}

WebAnswer acknowledge(const WebCall&) {
    return ok();
}

}  // namespace

void addDeviceActions(WebService& service) {
    service.addAction("getdeviceriskpro", withToken([](const WebCall& call) {
                          const std::string key = call.param("unionid").value_or("") + "|" +
                                                  call.param("mac").value_or("");
                          return ok({{"Extend", "dr" + eng::crypto::md5Hex(key).substr(0, 16)}});
                      }));
    service.addAction("getdevicerisknew", withToken(acknowledge));
    service.addAction("getcouponabusepro", withToken(acknowledge));
    // The device type of the identification service: 0, a phone.
    service.addAction("getshuzilmlogin", withDevice([](const WebCall&) {
                          return ok({{"device_type", 0}});
                      }));
    service.addAction("getshuzilmmidway", withDevice(acknowledge));
}

}  // namespace standin::web
