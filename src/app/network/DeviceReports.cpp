/*
 * Sends the device reports as three asynchronous chains: a token post bounded by isRequestAly, an
 * iOS id request bounded by isRequestShuZiCDID, and a verification post that repeats without a
 * count. Each chain builds its address through the owning HttpNetwork and, after a failed answer,
 * calls its own entry method again instead of looping. The two counts live in WebGlobals, so
 * reports that overlap share them. The callbacks hold a shared pointer to the HttpNetwork, which
 * must therefore be owned by a std::shared_ptr before a report starts.
 */
#include "app/network/DeviceReports.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "G.h"
#include "Log.h"
#include "app/data/Device.h"
#include "app/manager/BaseDataMgr.h"
#include "app/network/HostHttp.h"
#include "app/network/HttpNetwork.h"
#include "app/network/WebGlobals.h"
#include "app/tools/ChannelCalls.h"
#include "app/tools/IosDeviceToken.h"
#include "app/tools/NativeCalls.h"
#include "app/tools/RiskSession.h"
#include "app/tools/Utilities.h"
#include "config/NetConfig.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

using eng::Json;

bool onIos() {
    return eng::platform::name() == "ios";
}

// A callback, when given, is told of the failure and nothing is shown; the log line and the toast
// serve calls without one, and the toast also needs an app.
void fail(const DeviceReports::Result& callback) {
    if (callback) {
        callback(false, {});
        return;
    }
    log("device report failed:", DeviceReports::kFailureToast);
    if (G::hasApp()) G::app().showFadeOnTop(DeviceReports::kFailureToast);
}

std::string withoutBlanks(std::string text) {
    // std::isspace is defined only for unsigned char values and EOF, so the parameter type keeps
    // bytes above 127, as in UTF-8 text, from reaching it as negative numbers.
    std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
    return text;
}

// A stored id as a query value: a text as it is, a whole number as one, else 0.
web::QueryValue storedId(const Json& record, const char* key) {
    auto it = record.is_object() ? record.find(key) : record.end();
    if (it == record.end()) return 0;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return it->get<std::int64_t>();
    return 0;
}

}  // namespace

std::string DeviceReports::deviceMark() {
    // A longer identifier is cut to 64 bytes, a shorter or empty one is returned whole; substr
    // cannot throw here because the start is 0.
    return Device::get().imei.substr(0, kMarkLength);
}

void DeviceReports::obtainToken(std::function<void(const std::string& token)> then,
                                std::function<void()> failed) {
    if (onIos()) {
        tools::getIosAliyunDeviceToken(std::move(then), std::move(failed));
    } else {
        tools::ALYWindControl(std::move(then));
    }
}

void DeviceReports::getAliyunDeviceToken(Result callback, std::optional<std::string> address) {
    if (!address) {
        if (callback) callback(true, {});
        return;
    }
    auto& globals = G::WebGlobals();
    if (!globals.isRequestAly) globals.isRequestAly = 0;
    // The test comes before the increment: from 0, posts go out on entries that find 0 to 5, and
    // the seventh entry finds 6 and fails without asking for a token.
    if (*globals.isRequestAly > kMaxPosts) {
        fail(callback);
        return;
    }
    ++*globals.isRequestAly;
    // This object is a member of the HttpNetwork, so holding the network keeps both alive until
    // the token and the reply have come.
    auto net = net_.shared_from_this();
    obtainToken(
        [net, callback, address](const std::string& token) {
            net->postUrl(*address, token,
                         [net, callback, address](bool ok, const std::string& reply) {
                             if (!ok) {
                                 // Goes back through the whole method, so the count is tested
                                 // again and a token is fetched anew for the repeat.
                                 net->devices().getAliyunDeviceToken(callback, address);
                                 return;
                             }
                             G::WebGlobals().isRequestAly = 0;
                             if (callback) callback(true, reply);
                         });
        },
        // No token, no post: the report fails as a report whose posts all failed.
        [callback] { fail(callback); });
}

void DeviceReports::getAliyunDeviceId(const std::string& unionid, Result callback) {
    // Gives the new report its full budget; a count left at 6 by an earlier failure would make it
    // fail at once.
    G::WebGlobals().isRequestAly = 0;
    Json account = tools::read_file(kAccountFile).value_or(Json::object());
    web::QueryValue mac =
        G::NetConfig().connetServer == 1 ? storedId(account, "AliYunDeviceId") : deviceMark();
    std::string url =
        net_.address("getdeviceriskpro", {{"userid", 1}, {"mac", mac}, {"unionid", unionid}});
    getAliyunDeviceToken(std::move(callback), url);
}

void DeviceReports::postAliYunDeviceToken(Result callback) {
    auto& globals = G::WebGlobals();
    globals.isRequestAly = 0;
    std::string mac = globals.AliYunDeviceId.value_or(deviceMark());
    auto advNum = static_cast<std::int64_t>(G::BaseDataMgr().todayWatchVideoMac);
    std::string url = net_.address(
        "getdevicerisknew", {{"userid", HttpNetwork::ownId()}, {"mac", mac}, {"advNum", advNum}});
    getAliyunDeviceToken(std::move(callback), url);
}

void DeviceReports::idSend(const std::string& action, std::int64_t playerId, Result callback) {
    auto& globals = G::WebGlobals();
    // Counts a request before sending it: from 0, five go out at counts 1 to 5 and the sixth entry
    // fails. Neither iOS report clears the count when it starts, so failures add up across both
    // until a success sets it to 0.
    if (++globals.isRequestShuZiCDID > kMaxIdFailures) {
        fail(callback);
        return;
    }
    std::string url = net_.address(action, {{"userid", playerId},
                                            {"did", globals.ShuZi_CDID.value_or("")},
                                            {"pkg", kPackage},
                                            {"ver", kVersion},
                                            {"os", kIosOs}});
    log(web::forLog(url));
    auto net = net_.shared_from_this();
    HostHttp::getPath(url, [net, action, playerId, callback](bool ok, const std::string& reply) {
        if (!ok) {
            net->devices().idSend(action, playerId, callback);
            return;
        }
        G::WebGlobals().isRequestShuZiCDID = 0;
        if (callback) callback(true, reply);
    });
}

void DeviceReports::sendIosCDID(std::optional<std::int64_t> playerId, Result callback) {
    if (!onIos()) return;
    std::int64_t id = playerId.value_or(HttpNetwork::ownId());
    if (G::WebGlobals().ShuZi_CDID) {
        idSend("getshuzilmlogin", id, std::move(callback));
        return;
    }
    auto net = net_.shared_from_this();
    auto& bridge = eng::NativeBridge::get();
    // The handler is registered before getIosCDID asks for the id, so that the answer finds it in
    // place.
    bridge.callIos("registerGetDeviceCDIDHandler", Json::object(),
                   [net, id, callback](const Json& answer) {
                       Json cdid = answer.is_object() ? answer.value("CDID", Json()) : Json();
                       // A missing or non-string CDID is stored as its JSON dump, so the global is
                       // set after any answer and later calls take the direct branch above.
                       G::WebGlobals().ShuZi_CDID =
                           cdid.is_string() ? cdid.get<std::string>() : eng::json::dump(cdid);
                       net->devices().idSend("getshuzilmlogin", id, callback);
                   });
    bridge.callIos("getIosCDID");
}

void DeviceReports::postIosShuZiCDID(Result callback) {
    idSend("getshuzilmmidway", HttpNetwork::ownId(), std::move(callback));
}

void DeviceReports::postAliYunVerify(std::function<void()> callback) {
    auto net = net_.shared_from_this();
    // The last step shared by all platforms; the branches below differ only in how they come by
    // the token and the user agent.
    auto post = [net, callback](const std::string& token, const std::string& agent) {
        std::string url = net->address("getcouponabusepro", {{"userid", HttpNetwork::ownId()},
                                                             {"mac", deviceMark()},
                                                             {"ua", withoutBlanks(agent)}});
        net->postUrl(url, token, [net, callback](bool ok, const std::string&) {
            if (!ok) {
                // Starts from the top, so on iOS and Android the token and the agent are read
                // again for the repeat.
                net->devices().postAliYunVerify(callback);
                return;
            }
            // Set before the callback runs, so that the callback already sees the flag.
            G::WebGlobals().IsAliYunVerify = true;
            if (callback) callback();
        });
    };
    std::string platform = eng::platform::name();
    if (platform == "ios") {
        tools::getIosAliyunDeviceToken([post](const std::string& token) {
            tools::readIosUA([post, token](const Json& agent) {
                post(token, agent.is_string() ? agent.get<std::string>() : "");
            });
        });
    } else if (platform == "android") {
        tools::ALYWindControl([post](const std::string& token) {
            tools::readDeviceInfo([post, token](const std::vector<std::string>& ids) {
                // Index 3 exists only in a list of four or more; a shorter list gives an empty
                // agent and the post is still made.
                post(token, ids.size() > 3 ? ids[3] : "");
            });
        });
    } else {
        post({}, G::NetConfig().settings.desktopUserAgent);
    }
}

}  // namespace fw
