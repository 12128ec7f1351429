#include "app/login/LoginFrame.h"

#include "G.h"
#include "app/network/NetClient.h"
#include "engine/platform/Platform.h"

namespace fw::LoginFrame {

namespace {

struct Flags {
    bool autoLogin = true;
    std::optional<int> firstPort;
};

Flags& flags() {
    static Flags f;
    return f;
}

int clientType(const LoginInput& in) {
    const bool apple = in.platform == eng::platform::kIPhone || in.platform == eng::platform::kIPad;
    if (!apple) return in.channelId + 1000;
    int extra = in.iosAdChannel == 1 ? 2 : in.iosAdChannel == 2 ? 4 : 0;
    return in.channelId + 2000 + extra;
}

}  // namespace

std::string cutBytes(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    // Step back over continuation bytes so that no character is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

eng::Json buildLoginRecord(const LoginInput& in) {
    int port = 0;
    if (in.port) {
        port = *in.port;
    } else if (FirstPort()) {
        port = *FirstPort();
    } else if (!in.ports.empty()) {
        port = in.ports.front();
    }
    eng::Json rec = {
        {"host", in.host},
        {"port", port},
        {"openid", cutBytes(in.openid, 32)},
        {"unionid", cutBytes(in.unionid, 64)},
        {"app_id", in.appId},
        {"name", cutBytes(in.nickname, 64)},
        {"head", in.headUrl},
        {"gender", in.gender},
        {"mac_modle", cutBytes(in.model, 32)},
        {"client_type", clientType(in)},
        {"idfa", in.androidId.empty() ? std::string("0") : in.androidId},
        {"sys_version", cutBytes(in.sysVersion, 16)},
        {"imei", cutBytes(in.imei, 16)},
        {"oaid", cutBytes(in.oaid, 79)},
        {"android_id", cutBytes(in.androidId, 16)},
        {"os_type", in.platform},
        {"is_bad", in.isSimulator ? 1 : 0},
        {"mac", cutBytes(in.deviceId, 64)},
    };
    if (!in.ports.empty()) {
        eng::Json ports = eng::Json::object();
        for (std::size_t i = 0; i < in.ports.size(); ++i) {
            ports[std::to_string(in.ports[i])] = static_cast<int>(i + 1);
        }
        rec["ports"] = std::move(ports);
    }
    return rec;
}

int startLogin(const LoginInput& in, std::function<bool(const NetReply&)> callback) {
    eng::Json rec = buildLoginRecord(in);
    setFirstPort(rec["port"].get<int>());
    return G::NetClient().Login(std::move(rec), std::move(callback));
}

bool AutoLoginAccount() {
    return flags().autoLogin;
}
void setAutoLoginAccount(bool on) {
    flags().autoLogin = on;
}
std::optional<int> FirstPort() {
    return flags().firstPort;
}
void setFirstPort(int port) {
    flags().firstPort = port;
}

}  // namespace fw::LoginFrame
