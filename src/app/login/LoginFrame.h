// The login road's part that the socket client meets: the login record, the flags the
// client switches and the name of the stored account file. (Least form until the login
// road is built.)
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Json.h"

namespace fw {

struct NetReply;

namespace LoginFrame {

inline constexpr const char* AccountFile = "account.json";

// What the login record is built from.
struct LoginInput {
    std::string host;
    std::optional<int> port;  // the configured port
    std::vector<int> ports;   // the configured list of ports
    // the signed-in WeChat user
    std::string openid, unionid, appId, nickname, headUrl;
    int gender = 0;
    // the device
    std::string model, sysVersion, imei, oaid, androidId, deviceId;
    int channelId = 0;
    int platform = 0;  // the engine's target number
    int iosAdChannel = 0;
    bool isSimulator = false;
};

// The login record: `host`, `port` (the configured one, else FirstPort, else the first
// configured one), `ports` (each configured port mapped to its position from 1, only
// when there is a list) and the fields of the login request, each text cut to leave room
// for its closing zero.
eng::Json buildLoginRecord(const LoginInput& in);
// Builds the record, sets FirstPort to its port and logs in with it.
int startLogin(const LoginInput& in, std::function<bool(const NetReply&)> callback);

// Whether the login screen logs in by itself with the stored account.
bool AutoLoginAccount();
void setAutoLoginAccount(bool on);
// The port the server last redirected to (or the login road last used).
std::optional<int> FirstPort();
void setFirstPort(int port);

// The text cut to at most `bytes` bytes, never inside a character.
std::string cutBytes(const std::string& text, std::size_t bytes);

}  // namespace LoginFrame
}  // namespace fw
