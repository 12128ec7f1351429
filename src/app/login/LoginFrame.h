// The login road: from the login button to the lobby's data. It picks the account (the
// store-review visitor, the stored login record, WeChat sign-in or the desktop test
// user), looks up the game server's port, builds the socket login record from the account
// and the device, logs in over the socket, stores the login record "account.json", fills
// the player's base record and sends the post-login batch (PostLoginBatch), whose
// completion emits "loginFinish". It meets the login scene only through bus events
// ("setConnectStateFunc", "onLogin", "loginFinish") and the current-view slot.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/network/LoginFlags.h"
#include "engine/base/Json.h"

namespace fw {

struct NetReply;
class ViewBase;

namespace LoginFrame {

inline constexpr const char* AccountFile = "account.json";
// The stored record is written to the writable directory's update folder, which the
// search list puts first.
inline constexpr const char* kAccountFolder = "up/";
// The port lookup's path behind the start-up setting `guidUrl`.
inline constexpr const char* kPortLookupPath = "/g";
// The visitor of the store-review mode is this prefix and the device identity.
inline constexpr const char* kVisitorPrefix = "QVMRB";

// Toasts of the road.
inline constexpr const char* kNoWeChatIds = "获取微信个人信息异常";
inline constexpr const char* kNoPort = "连接服务器失败";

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

// ---- the road
// The login button's road (after the login scene's own checks).
void doWxLogin();
// From the account record (the platform bridge's `weChatData`) to the socket login.
void startLogin();
// The channel reports, the web count of watched adverts and the post-login batch.
void requestExtendData(const eng::Json& loginData);
// The conversion reports of a login (production server only).
void channelApi();

// The login scene on screen, or nothing.
void setView(const std::shared_ptr<ViewBase>& view);
std::shared_ptr<ViewBase> getView();

// The stored login record: the decoded "account.json" found through the search list when
// it holds an object; nothing otherwise.
std::optional<eng::Json> readAccount();
// Whether a file of the stored record's name is found through the search list.
bool hasAccountFile();
// Where the record is written.
std::string accountPath();
// The visitor record of the store-review mode.
eng::Json visitorRecord();

// Whether the login screen logs in by itself with the stored account, and the port the
// server last redirected to: the flags the socket client switches (app/network/LoginFlags.h).
using LoginFlags::AutoLoginAccount;
using LoginFlags::FirstPort;
using LoginFlags::setAutoLoginAccount;
using LoginFlags::setFirstPort;
// The install channel id (100 plus the native channel code), once asked in this run.
std::optional<int> packChannelID();
// The channel's client type for a platform target.
int clientType(int channelId, int platform, int iosAdChannel);

// The text cut to at most `bytes` bytes, never inside a character.
std::string cutBytes(const std::string& text, std::size_t bytes);

// Forgets the run's flags (a new process, in tests).
void resetForTests();

}  // namespace LoginFrame
}  // namespace fw
