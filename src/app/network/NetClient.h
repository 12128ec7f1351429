// The one socket client: the app's connection to the game server. It runs the
// device-identity step before every new connection, logs in with the login record the
// login road builds, sends requests as typed records under request tags, matches each
// reply to its waiting callback, times out connection attempts and awaited replies,
// reconnects in the lobby, refuses every send after an event that ends the player's
// login (a stop code), and hands system messages and pushes on.
//
// Every request callback runs exactly once: with the reply, the server's error, a local
// failure, or the close or time-out of the connection. Two exceptions: sends refused
// because the app is exiting, and commands the catalogue does not hold, run no callback.
//
// Time-outs: an attempt is closed after `Timeout` seconds (reported as 10060); the
// connection is closed when a request has waited `Timeout` seconds since it was sent,
// whatever other traffic flows, and every waiting request then fails with `socket` 0 and
// code 10060. Both are checked by CheckCache, which the login screen and the lobby tick
// call every frame.
//
// A connection that ends in the lobby without the client asking for it (the server or the
// network closed it, or a reply was overdue) is logged with its cause and taken up again;
// a failing attempt is then tried again after 2 seconds, and the fifth failure in a row
// logs out. Losses count too, also when every connect succeeds: the first loss is taken up
// at once, each further one in a row after a wait that doubles from 2 seconds (with up to
// half again as jitter, never over the cap), and the fifth loss in a row logs out with the
// same box. A connection that stayed up `kStableSeconds` ends such a row.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/network/NetReply.h"
#include "app/network/WebRequest.h"

namespace eng {
class Host;
class NativeConnection;
struct ReceivedMessage;
class IDAllocator;
}  // namespace eng

namespace fw {

class NetLinks;

// The client's states, compared by number.
namespace NetState {
inline constexpr int Closed = 0;
inline constexpr int Connecting = 1;
inline constexpr int Connected = 2;
inline constexpr int Loginning = 3;
inline constexpr int Logined = 4;
inline constexpr int Listening = 5;
inline constexpr int Listened = 6;
inline constexpr int Closing = 7;
}  // namespace NetState

class NetClient {
  public:
    static constexpr double Timeout = 5.0;
    // The delayed reconnection in the lobby: an action of the running scene.
    static constexpr int kRetryActionTag = 23581;
    static constexpr float kRetrySeconds = 2.f;
    // The fifth consecutive failed attempt in the lobby logs out.
    static constexpr int kLobbyAttempts = 5;
    // The waits before taking a lost connection up again, and what counts as a connection
    // that held.
    static constexpr double kBackoffFirstSeconds = 2.0;
    static constexpr double kBackoffCapSeconds = 30.0;
    static constexpr double kBackoffJitter = 0.5;
    static constexpr double kStableSeconds = 60.0;

    using Callback = std::function<void(const NetReply&)>;
    // A login callback; a true result tells a failed connection that the caller has
    // told the player (no toast then).
    using LoginCallback = std::function<bool(const NetReply&)>;
    using ConnectCallback = std::function<bool(int code)>;
    // The device-identity step run before every connection attempt from the closed
    // state: answers success or failure and, on success, the device id to send as the
    // login's `mac` (when it has one). The default answers success at once.
    using DeviceIdentityDone = std::function<void(bool ok, std::optional<std::string> deviceId)>;
    using DeviceIdentityStep = std::function<void(DeviceIdentityDone done)>;
    // The device-token confirmation after a successful login; the default answers
    // success at once.
    using DeviceTokenStep = std::function<void(std::function<void(bool ok)> done)>;

    // A TCP connection to the server, and the links to the rest of the client.
    NetClient();
    explicit NetClient(std::unique_ptr<eng::NativeConnection> native,
                       std::unique_ptr<NetLinks> links = nullptr);
    ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    // 0 when started or already connected, -1 when refused.
    int Connect(const std::string& host, int port, ConnectCallback callback);
    // 0, -1, or the native result of sending the login request.
    int Login(Json record, LoginCallback callback = {});
    // A SendResult (NetReply.h): Sent, Queued while no login is held (the login it may start
    // does not change that), NotSent when exiting or not in the catalogue, or the refusing
    // code (a stop code, a request that cannot be written) after the callback has run.
    int SendData(const CmdEntry* entry, const Json& data, Callback callback = {});
    int SendData(std::string_view group, std::string_view name, const Json& data,
                 Callback callback = {});
    // Once per frame: logs in again for waiting sends, and times out attempts and replies.
    void CheckCache();
    // The listen client's check; there is no listen client in this system.
    void CheckListenState() {}
    // Forgets the login, fails the deferred sends, closes the connection.
    int Close();

    int getNetState() const { return state_; }
    // The record of the last Login, or nullptr after Close.
    const Json* getLogin() const { return login_ ? &*login_ : nullptr; }
    // The first record of the last successful login reply.
    const Json* getLoginData() const { return logined_ ? &*logined_ : nullptr; }
    // The stop code held before the call; with a code, sets it.
    std::optional<int> isStopServer(std::optional<int> code = std::nullopt);
    void regLoginCB(LoginCallback callback) { loginCB_ = std::move(callback); }
    bool checkIsInternet() const;
    // Runs the device-identity step; with a state above Closed, answers true at once.
    int requestDeviceUnionId(std::function<void(bool)> callback, int state);

    void setDeviceIdentityStep(DeviceIdentityStep step);
    void setDeviceTokenStep(DeviceTokenStep step);
    void setLinks(std::unique_ptr<NetLinks> links);
    NetLinks& links() { return *links_; }

    // The web request transport (WebRequest.h); nothing once the app exits.
    void HttpRequest(const WebRequestPtr& record) { web::HttpRequest(record, isExit_); }

    // What the exit hook does: from now on nothing is sent and no login is started.
    void onExit();
    bool isExit() const { return isExit_; }

    std::size_t waitingCount() const { return queue_.size(); }
    std::size_t cachedCount() const { return cache_.size(); }

  private:
    struct Waiting {
        const CmdEntry* cmd = nullptr;
        LoginCallback callback;
        double sentAt = 0.0;
    };
    struct Deferred {
        const CmdEntry* cmd = nullptr;
        Json data;
        LoginCallback callback;
    };
    struct Attempt {
        std::string host;
        int port = 0;
        ConnectCallback callback;
    };
    using Queue = std::map<std::uint32_t, Waiting>;

    // ---- the native layer's results
    void onConnected(int code);
    void onReceived(eng::ReceivedMessage& message);
    void onClosed(int code);

    void runIdentityThenAttempt(const std::string& host, int port, ConnectCallback callback);
    void startAttempt(const std::string& host, int port, ConnectCallback callback);
    bool tryOtherPort(int failedPort, const ConnectCallback& callback);
    bool loginStep(int code, const LoginCallback& callback);
    int sendLogin(const LoginCallback& callback);
    int sendNow(const Deferred& send, bool fromCache);
    // Logs in again with the held record for waiting sends.
    int loginAgain();
    void flushCache();
    void insideClose();
    void completeLogin(NetReply reply, const LoginCallback& callback);
    // Fills data (and datas) from the payload by the entry's reply record; throws CodecError.
    static void decodeInto(NetReply& reply, const CmdEntry& entry);
    // The delayed reconnection; a held one (the wait after a loss) is not brought forward
    // by sends that wait, and goes from CheckCache when its time has come should the scene
    // that carried it have gone.
    void scheduleRetry(const std::string& host, int port, ConnectCallback callback,
                       float seconds = kRetrySeconds, bool held = false);
    // A connection lost in the lobby: taken up again at once or after the back-off, or,
    // at the fifth loss in a row, the box that logs out.
    void reconnectAfterLoss(int code);
    double backoffSeconds(int losses) const;
    // The box that ends a run of failures in the lobby.
    void giveUp(int code);
    // Runs the pending reconnection now.
    void fireRetry();
    // Drops the pending reconnection; its callback gets `code` when it has one.
    void cancelRetry(int code);
    void failQueue(Queue queue, int code);
    void failCache();
    NetReply localReply(const CmdEntry* entry, int code, const char* status, int socket,
                        std::optional<std::uint32_t> tag = std::nullopt) const;
    // Runs a callback under the error trap; its result, false when it failed or is empty.
    static bool call(const LoginCallback& callback, const NetReply& reply);
    static bool callConnect(const ConnectCallback& callback, int code);
    static LoginCallback wrap(Callback callback);
    static NetReply receivedReply(eng::ReceivedMessage& message);

    // ---- system messages (SystemMessages.cpp)
    // Handles the messages recognised by id whatever their tag; true when it did.
    bool handleSystemMessage(eng::ReceivedMessage& message);
    // Handles the system messages that answer a request; true when the message is done
    // with, false when the reply (then carrying `err`) goes on to its request.
    bool handleSystemReply(eng::ReceivedMessage& message, NetReply& reply,
                           std::optional<Waiting>& waiting);
    // Sets the stop code, switching off the automatic login unless told otherwise.
    void stopWith(int code, bool autoLoginOff = true);
    // Ends a request that a message ending the login consumed: it fails as refused by
    // the stop code.
    void endStopped(std::optional<Waiting>& waiting, std::uint32_t tag);
    // Ends a request whose reply could not be decoded.
    void endUndecodable(std::optional<Waiting>& waiting, std::uint32_t tag);
    // The first record of a system message, as a fixed-size reply; throws CodecError.
    static Json firstRecord(std::uint32_t msgId, const eng::DataBuffer& payload);

    std::unique_ptr<eng::NativeConnection> native_;
    std::unique_ptr<NetLinks> links_;
    std::unique_ptr<eng::IDAllocator> idAtr_;
    DeviceIdentityStep identityStep_;
    DeviceTokenStep tokenStep_;
    LoginCallback loginCB_;

    int state_ = NetState::Closed;
    Queue queue_;
    std::vector<Deferred> cache_;
    int contCount_ = 0;
    // Consecutive connections lost in the lobby, and when the current one came up.
    int lossCount_ = 0;
    std::optional<double> connectedAt_;
    // When a held reconnection is due.
    std::optional<double> heldUntil_;
    std::optional<double> contTime_;
    bool contTimedOut_ = false;
    std::optional<double> sendTime_;
    bool closingForTimeout_ = false;
    // The client itself closed the connection (not the peer, nor the network).
    bool closeAsked_ = false;
    // A real-name demand answered the login: the login after the certification may go out
    // on the open connection, and lifts the stop code of the demand.
    bool realNameHold_ = false;
    std::optional<Attempt> onconnect_;
    // The lobby's pending reconnection (the delayed action 23581 runs it).
    std::optional<Attempt> retry_;
    std::optional<Json> login_;
    std::optional<Json> logined_;
    LoginCallback relogin_;
    std::optional<int> stopServer_;
    bool isExit_ = false;
    // The device-identity step under way, and the count that lets Close abandon it.
    std::optional<Attempt> identity_;
    std::uint64_t identityRun_ = 0;
    eng::Host* exitHost_ = nullptr;
    std::uint64_t exitHook_ = 0;
    // Lets delayed work see that the client is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace fw
