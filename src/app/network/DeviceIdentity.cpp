#include "app/network/DeviceIdentity.h"

#include "G.h"
#include "app/data/Device.h"
#include "app/network/DeviceReports.h"
#include "app/network/HttpNetwork.h"
#include "app/network/WebGlobals.h"
#include "app/tools/Utilities.h"
#include "config/NetConfig.h"
#include "engine/platform/Platform.h"

namespace fw::DeviceIdentity {

namespace {

using eng::Json;
using Done = NetClient::DeviceIdentityDone;

constexpr int kProduction = 1;
constexpr int kTestServer = 2;

// A member of a record as text: a text as it is, a number in decimal; nothing otherwise.
std::optional<std::string> textOf(const Json& record, const char* key) {
    if (!record.is_object()) return std::nullopt;
    auto it = record.find(key);
    if (it == record.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
    return std::nullopt;
}

// The id kept for this device: off production the device identifier, on production the
// account file's member (absent when it has none).
std::optional<std::string> storedId(const Json& account, const char* key) {
    if (G::NetConfig().connetServer != kProduction) return DeviceReports::deviceMark();
    return textOf(account, key);
}

// The reply's `data` member `key`, as text, when the reply is an object that has one.
std::optional<std::string> replyField(const std::string& reply, const char* key) {
    auto decoded = eng::json::parse(reply);
    if (!decoded || !decoded->is_object()) return std::nullopt;
    auto data = decoded->find("data");
    if (data == decoded->end()) return std::nullopt;
    return textOf(*data, key);
}

// The signed-in player's union id, as the login record the client holds carries it.
std::string unionId(const NetClient& client) {
    const Json* login = client.getLogin();
    return login ? textOf(*login, "unionid").value_or("") : "";
}

void requestAliyun(const NetClient& client, const Json& account, Done done) {
    std::optional<std::string> stored = storedId(account, "AliYunDeviceId");
    G::HttpNetwork().devices().getAliyunDeviceId(
        unionId(client), [stored, done](bool ok, const std::string& reply) {
            std::optional<std::string> extend = ok ? replyField(reply, "Extend") : std::nullopt;
            if (!ok || (!stored && !extend)) {
                done(false, std::nullopt);
                return;
            }
            auto& globals = G::WebGlobals();
            globals.AliYunDeviceId = stored ? *stored : *extend;
            done(true, globals.AliYunDeviceId);
        });
}

void requestShuZi(const Json& account, Done done) {
    std::optional<std::string> stored = storedId(account, "ShuZi_CDID");
    std::int64_t player = 0;
    if (G::NetConfig().connetServer != kTestServer) {
        player = eng::json::getInt(account.is_object() ? account : Json::object(), "userID", 0);
    }
    G::HttpNetwork().devices().sendIosCDID(
        player, [stored, done](bool ok, const std::string& reply) {
            if (!ok || (!stored && !replyField(reply, "device_type"))) {
                done(false, std::nullopt);
                return;
            }
            done(true, G::WebGlobals().ShuZi_CDID);
        });
}

}  // namespace

NetClient::DeviceIdentityStep identityStep(const NetClient& client) {
    return [&client](Done done) {
        Json account = tools::read_file(DeviceReports::kAccountFile).value_or(Json::object());
        if (eng::platform::name() == "ios") {
            requestShuZi(account, std::move(done));
        } else {
            requestAliyun(client, account, std::move(done));
        }
    };
}

NetClient::DeviceTokenStep tokenStep() {
    return [](std::function<void(bool ok)> done) {
        G::HttpNetwork().devices().getAliyunDeviceToken(
            [done](bool ok, const std::string&) { done(ok); });
    };
}

void install(NetClient& client) {
    client.setDeviceIdentityStep(identityStep(client));
    client.setDeviceTokenStep(tokenStep());
}

}  // namespace fw::DeviceIdentity
