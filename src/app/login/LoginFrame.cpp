/*
 * Carries a login from the chosen account to the stored reply. doWxLogin picks the account and
 * startLogin checks its ids; after that each step runs in the callback of the one before it: port
 * lookup, channel number, device values, phone model, socket login. The steps share the account
 * record in tools::weChatData(), the run's Flags and FirstPort. A stop before the socket request
 * is reported as kSetConnectStateFunc with false, the answer to the request as kOnLogin. The login
 * scene then passes the reply's data to requestExtendData.
 */
#include "app/login/LoginFrame.h"

#include <cctype>

#include "G.h"
#include "Log.h"
#include "app/data/Device.h"
#include "app/login/LoginEvents.h"
#include "app/login/LoginScene.h"
#include "app/login/PostLoginBatch.h"
#include "app/manager/AdsManager.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/BaseRecord.h"
#include "app/network/ChannelApply.h"
#include "app/network/HttpNetwork.h"
#include "app/network/NetClient.h"
#include "app/network/WebGlobals.h"
#include "app/platform/ThirdPlatform.h"
#include "app/tools/ChannelCalls.h"
#include "app/tools/NativeCalls.h"
#include "app/tools/UnloginBox.h"
#include "app/tools/Utilities.h"
#include "app/update/VellHttp.h"
#include "config/NetConfig.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/platform/Platform.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"
#include "mvc/ViewBase.h"

namespace fw::LoginFrame {

namespace {

using eng::Json;

// The road's state for the whole run.
struct Flags {
    // Empty until the native side has answered once; a later login in the same run reuses the
    // number instead of asking again.
    std::optional<int> packChannel;
    // Set while a port lookup runs or after one succeeded; cleared when one fails.
    bool requestGuidServer = false;
    // Weak, so that this slot does not keep a closed scene alive; getView() then returns null.
    std::weak_ptr<ViewBase> view;
};

Flags& flags() {
    static Flags f;
    return f;
}

// What the sign-in call is given; nothing reads it back.
constexpr const char* kSignInPlaceholder = "fernwhistle";

void toast(const std::string& text) {
    if (G::hasApp()) G::app().showFadeOnTop(text);
}

// The login scene answers this by showing its login page again and unlocking the button.
void stopped() {
    bus::notify(kSetConnectStateFunc, false);
}

// Null until the frame and its main game exist, so callers test the pointer before using it.
BaseDataMgr* baseData() {
    return G::hasFrame() && G::frame().mainGame ? &G::MainGame().get<BaseDataMgr>() : nullptr;
}

bool isApple(int platform) {
    return platform == eng::platform::kIPhone || platform == eng::platform::kIPad;
}

// An identity made only of zeros, dashes and blanks identifies no device.
bool isBlankIdentity(const std::string& id) {
    // "0000-0000" is blank and "00a0" is not; an empty string skips the loop and counts as blank
    // too.
    for (char c : id) {
        if (c != '0' && c != '-' && !std::isspace(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Android: the IMEI, else the OAID, else the Android id; a blank one becomes the Android id.
void setAndroidIdentity(const std::string& imei, const std::string& androidId,
                        const std::string& oaid) {
    // Only an empty IMEI passes the choice on to the OAID. An IMEI of "000000" is taken here and
    // replaced by the Android id on the next line, whatever the OAID holds.
    std::string id = !imei.empty() ? imei : !oaid.empty() ? oaid : androidId;
    if (isBlankIdentity(id)) id = androidId;
    Device::get().imei = id;
}

// Positions past the end give an empty string, so onDeviceValues can read three values from a
// shorter list.
std::string valueAt(const std::vector<std::string>& ids, std::size_t i) {
    return i < ids.size() ? ids[i] : std::string();
}

// The account, the reply and the request of a successful login.
void onLoggedIn(const Json& request, const NetReply& reply) {
    // This is a reference: the fields added below go into the shared account record, so they must
    // be set before write_file stores it.
    Json& account = tools::weChatData();
    const auto& web = G::WebGlobals();
    account["AliYunDeviceId"] = web.AliYunDeviceId.value_or("");
    account["ShuZi_CDID"] = web.ShuZi_CDID.value_or("");
    // The caller has already tested reply.data, which this dereference relies on.
    const Json& data = *reply.data;
    if (auto login = replyRecord<LoginReply>(reply)) account["userID"] = login->updateData.uid;
    std::string path = accountPath();
    // The folder has to exist before the write; for ".../up/account.json" the part before the last
    // slash is ".../up".
    eng::FileUtils::getInstance().createDirectory(path.substr(0, path.rfind('/')));
    // The record names the player's account: readable by its owner only.
    if (!tools::write_file(account, path, 0600)) log_error("登录记录写入失败");

    // Works on a copy, because the same reply is still handed to the kOnLogin listeners
    // afterwards. Data that is not an object becomes an empty one, so the fields below can still
    // be added.
    Json login = data.is_object() ? data : Json::object();
    login["name"] = request.value("name", "");
    login["headurl"] = request.value("head", "");
    login["gender"] = request.value("gender", 0);
    login["unionid"] = request.value("unionid", "");
    if (auto* base = baseData()) base->loginData(login);
    if (eng::platform::name() == "android") tools::initAds(request.value("client_type", 0));
    AdsManager::firstPreloadAds();
    // From here on doWxLogin may take the account from the stored file, except on Windows.
    setAutoLoginAccount(true);
}

// The model and version arrive in a callback, so the input is taken by value and the lambda
// completes its own copy, which is why it is mutable.
void loginWithDevice(LoginInput in) {
    tools::difrenceModel(
        [in](const std::string& model, const std::optional<std::string>& version) mutable {
            in.model = model;
            in.sysVersion = version.value_or("0");
            Json request = buildLoginRecord(in);
            // Remembers the port being used; buildLoginRecord falls back to it when no port is
            // configured.
            setFirstPort(request["port"].get<int>());
            G::NetClient().Login(request, [request](const NetReply& reply) {
                if (reply.data) {
                    onLoggedIn(request, reply);
                } else {
                    tools::closeLoading();
                }
                // Raised after onLoggedIn, so listeners find the account updated and the base data
                // filled. A failed login raises it too, with a reply that has no data.
                bus::notify(kOnLogin, request, reply);
                return true;  // the login scene tells the player
            });
        });
}

// The list is read by position, on Android as IMEI, Android id, OAID. The identity must be chosen
// before `deviceId` and `machine` are copied from Device below.
void onDeviceValues(const std::vector<std::string>& ids) {
    const auto& cfg = G::NetConfig();
    const Json& account = tools::weChatData();
    int platform = eng::platform::target();
    std::string first = valueAt(ids, 0), second = valueAt(ids, 1), third = valueAt(ids, 2);
    if (eng::platform::name() == "android") setAndroidIdentity(first, second, third);

    LoginInput in;
    in.host = cfg.ServerAddr.ip;
    // Zero or less counts as not configured: `port` stays empty and buildLoginRecord turns to
    // FirstPort or the list.
    if (cfg.ServerAddr.port > 0) in.port = cfg.ServerAddr.port;
    in.ports = cfg.ServerAddr.ports;
    in.openid = eng::json::getString(account, "openid");
    in.unionid = eng::json::getString(account, "unionid");
    in.appId = G::hasApp() ? G::app().getWxAppId() : std::string();
    in.nickname = eng::json::getString(account, "nickname");
    in.headUrl = eng::json::getString(account, "headimgurl");
    in.gender = static_cast<int>(eng::json::getInt(account, "sex"));
    in.imei = first;
    in.androidId = second;
    in.oaid = third;
    in.deviceId = Device::get().imei;
    in.channelId = packChannelID().value_or(100);
    in.platform = platform;
    in.iosAdChannel = cfg.iosChannelID;
    BaseDataMgr* base = baseData();
    in.isSimulator = base && base->isSimulator.value_or(false);
    if (base) base->machine = Device::get().imei;
    if (auto seed = eng::deviceRandom()) eng::random().seed(*seed);
    loginWithDevice(std::move(in));
}

// The channel (once per run), then the device values; the progress shows meanwhile.
void queryDevice() {
    auto askDevice = [] { tools::readDeviceInfo(onDeviceValues); };
    if (!flags().packChannel) {
        tools::readChannelID([askDevice](int channel) {
            flags().packChannel = channel;
            askDevice();
        });
    } else {
        askDevice();
    }
    bus::notify(kSetConnectStateFunc, true);
}

// The port lookup of the start-up setting `guidUrl`, until one has succeeded in this run.
void lookUpPort(std::function<void()> next) {
    const auto& guid = G::NetConfig().guidUrl;
    if (!guid || flags().requestGuidServer) {
        next();
        return;
    }
    // Set before the request goes out, so a second call in the meantime does not send another. The
    // failure branch clears it, and the next press can try again.
    flags().requestGuidServer = true;
    VellHttp::getUrl(
        *guid + kPortLookupPath,
        [next](const std::string& body) {
            auto reply = eng::json::parse(body);
            if (reply && reply->is_object()) {
                auto it = reply->find("port");
                // {"port": 7001} stores 7001, while {"port": "7001"} or an object without the key
                // stores 0, which onDeviceValues treats as no port. A body that is not a JSON
                // object leaves the configured port alone. The login goes on in each of these
                // cases.
                G::NetConfig().ServerAddr.port =
                    it != reply->end() && it->is_number_integer() ? it->get<int>() : 0;
            }
            next();
        },
        [] {
            toast(kNoPort);
            flags().requestGuidServer = false;
            stopped();
        });
}

}  // namespace

std::string cutBytes(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // text[end] is the first byte left out. With "名字" (two characters of three bytes) and a limit
    // of 4, text[4] is a continuation byte, so end moves to 3, where the second character starts,
    // and the first one is returned whole.
    std::size_t end = bytes;
    // Step back over continuation bytes so that no character is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Channel 105 gives 1105 on a platform other than iPhone or iPad; on those two it gives 2105, or
// 2107 with iosAdChannel 1 and 2109 with 2.
int clientType(int channelId, int platform, int iosAdChannel) {
    if (!isApple(platform)) return channelId + 1000;
    int extra = iosAdChannel == 1 ? 2 : iosAdChannel == 2 ? 4 : 0;
    return channelId + 2000 + extra;
}

eng::Json buildLoginRecord(const LoginInput& in) {
    // Stays 0 when no source has a port. A configured port wins even when FirstPort holds another
    // one.
    int port = 0;
    if (in.port) {
        port = *in.port;
    } else if (FirstPort()) {
        port = *FirstPort();
    } else if (!in.ports.empty()) {
        port = in.ports.front();
    }
    // The limits count bytes, so a name of three-byte characters keeps at most 21 of them. When
    // onDeviceValues fills the input, "imei" is the first device value as received, while "mac" is
    // the identity held by Device.
    eng::Json rec = {
        {"host", in.host},
        {"port", port},
        {"openid", cutBytes(in.openid, 32)},
        {"unionid", cutBytes(in.unionid, 64)},
        {"app_id", cutBytes(in.appId, 32)},
        {"name", cutBytes(in.nickname, 64)},
        {"head", cutBytes(in.headUrl, 255)},
        {"gender", in.gender},
        {"mac_modle", cutBytes(in.model, 32)},
        {"client_type", clientType(in.channelId, in.platform, in.iosAdChannel)},
        {"idfa", in.androidId.empty() ? std::string("0") : cutBytes(in.androidId, 64)},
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
            // Ports 7001 and 7002 become {"7001": 1, "7002": 2}; a port listed twice keeps its
            // last position.
            ports[std::to_string(in.ports[i])] = static_cast<int>(i + 1);
        }
        rec["ports"] = std::move(ports);
    }
    return rec;
}

// For a caller that already holds a complete input: no account check, port lookup or device query
// runs, and handling the reply is left to the callback, since onLoggedIn is not called.
int startLogin(const LoginInput& in, std::function<bool(const NetReply&)> callback) {
    eng::Json rec = buildLoginRecord(in);
    setFirstPort(rec["port"].get<int>());
    return G::NetClient().Login(std::move(rec), std::move(callback));
}

Json visitorRecord() {
    std::string id = kVisitorPrefix + Device::get().imei;
    return {
        {"openid", id}, {"unionid", id}, {"nickname", "Player"}, {"sex", 1}, {"headimgurl", ""}};
}

void doWxLogin() {
    // Review mode ends here without a port lookup or a socket. The order of the two events
    // matters: the first puts the scene into its waiting state and starts the bar, the second lets
    // the bar run to 100. Reversed, the waiting state would overwrite the finished one.
    if (G::NetConfig().AppStoreReview) {
        Json visitor = visitorRecord();
        tools::weChatData() = visitor;
        bus::notify(kSetConnectStateFunc, true);
        bus::notify(kLoginFinish, visitor);
        return;
    }
    Json& account = tools::weChatData();
    // When no usable file is found the record stays as it was, and a null one leads to the WeChat
    // sign-in below.
    if (AutoLoginAccount() && eng::platform::name() != "windows") {
        if (auto stored = readAccount()) account = *stored;
    }
    // An account left from an earlier try on the same login screen is used again without a new
    // sign-in.
    if (!account.is_null()) {
        startLogin();
        return;
    }
    tools::LoginToWeixin(Json::array({kSignInPlaceholder}), [](int code, const Json& user) {
        if (code != 0 || !user.is_object()) {
            stopped();
            return;
        }
        tools::weChatData() = user;
        startLogin();
    });
}

void startLogin() {
    Json& account = tools::weChatData();
    if (!account.is_object()) {
        stopped();
        return;
    }
    if (eng::json::getString(account, "unionid").empty() ||
        eng::json::getString(account, "openid").empty()) {
        toast(kNoWeChatIds);
        // Drops the account and turns automatic login off together; otherwise the next press would
        // pick up the same incomplete record again.
        account = nullptr;
        setAutoLoginAccount(false);
        stopped();
        return;
    }
    lookUpPort(queryDevice);
}

void channelApi() {
    if (G::NetConfig().connetServer != 1) return;
    BaseDataMgr* base = baseData();
    // A new user causes two reports, Register and then LoginIn; other players cause only LoginIn.
    if (base && base->new_user.value_or(false)) {
        G::ChannelApply().requestChannelApply(E_ApiEventTypes::Register);
    }
    G::ChannelApply().requestChannelApply(E_ApiEventTypes::LoginIn);
}

void requestExtendData(const Json& loginData) {
    channelApi();
    G::HttpNetwork().requestAdvInfo();
    // The scene is looked up when the batch stalls instead of being captured, because it may have
    // closed by then; in that case nothing is shown.
    PostLoginBatch::send(loginData, [](const std::string&) {
        if (auto* scene = dynamic_cast<LoginScene*>(getView().get())) scene->onBatchStalled();
    });
}

void setView(const std::shared_ptr<ViewBase>& view) {
    flags().view = view;
}

std::shared_ptr<ViewBase> getView() {
    return flags().view.lock();
}

std::string accountPath() {
    return eng::FileUtils::getInstance().getWritablePath() + kAccountFolder + AccountFile;
}

std::optional<Json> readAccount() {
    auto record = tools::read_file(AccountFile);
    // Valid JSON of another kind, such as an array, counts as no record.
    if (!record || !record->is_object()) return std::nullopt;
    return record;
}

bool hasAccountFile() {
    return eng::FileUtils::getInstance().isFileExist(AccountFile);
}

std::optional<int> packChannelID() {
    return flags().packChannel;
}

// The road's state lives in three places, so all three are reset.
void resetForTests() {
    flags() = Flags{};
    LoginFlags::resetForTests();
    tools::weChatData() = nullptr;
}

}  // namespace fw::LoginFrame
