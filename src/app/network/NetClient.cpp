/*
 * Keeps one game-server connection going by moving state_ from Closed through Connecting,
 * Connected and Loginning to Logined as the native layer reports back. Connect runs the identity
 * step, then the native attempt; onConnected leads to sendLogin, and completeLogin releases what
 * piled up. Requests sit in one of two places: cache_ holds those not yet sent, which outlive a
 * client-made close, while queue_ holds sent ones by tag, which fail when the connection ends.
 * CheckCache must be called regularly, since the time-outs and held reconnections hang on it.
 * Callbacks may call back into the client, so shared members are usually moved out and cleared
 * before a callback runs.
 */
#include "app/network/NetClient.h"

#include <algorithm>
#include <any>
#include <cstdio>
#include <limits>

#include "app/network/BaseRecord.h"
#include "app/network/NetEvents.h"
#include "app/network/NetLinks.h"
#include "app/network/RecordCodec.h"
#include "app/network/SystemMessages.h"
#include "engine/base/Clock.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/host/Host.h"
#include "engine/net/IDAllocator.h"
#include "engine/net/NativeConnection.h"
#include "engine/net/SocketCodes.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"

namespace fw {

namespace {

// Local failures beyond the native layer's own codes.
constexpr int kEncodeFailed =
    eng::socketcode::kInvalidArgument;                     // a request that cannot be written
constexpr int kDecodeFailed = eng::socketcode::kProtocol;  // a reply that cannot be read
constexpr int kAbandoned = eng::socketcode::kInterrupted;  // an attempt Close ended

double now() {
    return eng::clock().monotonic();
}

std::string hex(std::uint32_t id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", id);
    return buf;
}

// Looked up once and kept. sendLogin stores this same pointer in the queue, and onReceived and
// endUndecodable compare against it to tell a login from an ordinary request.
const CmdEntry* loginEntry() {
    static const CmdEntry* e = cmd::get("auth", "login");
    return e;
}

}  // namespace

NetClient::NetClient() : NetClient(eng::NativeConnection::create()) {}

NetClient::NetClient(std::unique_ptr<eng::NativeConnection> native, std::unique_ptr<NetLinks> links)
    : native_(std::move(native)),
      links_(links ? std::move(links) : std::make_unique<NetLinks>()),
      idAtr_(std::make_unique<eng::IDAllocator>()) {
    // The listeners hold a bare this, so the destructor has to take them off again.
    native_->setListener({[this](int code) { onConnected(code); },
                          [this](eng::ReceivedMessage& m) { onReceived(m); },
                          [this](int code) { onClosed(code); }});
    // Both default steps answer before they return, so with them Connect reaches the native
    // attempt within the same call.
    identityStep_ = [](DeviceIdentityDone done) { done(true, std::nullopt); };
    tokenStep_ = [](std::function<void(bool)> done) { done(true); };
    if ((exitHost_ = eng::Host::getInstance())) {
        exitHook_ = exitHost_->addExitHook([this] { onExit(); });
    }
}

NetClient::~NetClient() {
    // native_ is the first member declared and so the last destroyed. A listener still in place
    // could be called while the queue and the links are already gone.
    native_->setListener({});
    // The host that took the hook may have gone or been replaced by now, so the hook is removed
    // only while that same host is current.
    if (exitHost_ && eng::Host::getInstance() == exitHost_) exitHost_->removeExitHook(exitHook_);
}

void NetClient::setDeviceIdentityStep(DeviceIdentityStep step) {
    identityStep_ = std::move(step);
}
void NetClient::setDeviceTokenStep(DeviceTokenStep step) {
    tokenStep_ = std::move(step);
}
void NetClient::setLinks(std::unique_ptr<NetLinks> links) {
    links_ = std::move(links);
}

void NetClient::onExit() {
    eng::logInfo("socket client: the app exits");
    // Just the flag: the connection stays open and requests already sent stay in queue_, but new
    // connects, logins and sends are refused.
    isExit_ = true;
}

std::optional<int> NetClient::isStopServer(std::optional<int> code) {
    std::optional<int> before = stopServer_;
    // This can set or replace the code but not clear it. Connect clears it, and so does a login
    // that follows a real-name hold.
    if (code) stopServer_ = code;
    return before;
}

bool NetClient::checkIsInternet() const {
    if (eng::platform::name() != "ios") return eng::NativeConnection::isInternet();
    // iOS: the root view controller's own answer.
    const Json up = eng::NativeBridge::get().callIos("checkNetworkConnected");
    // The bridge's answer counts as yes either as a JSON boolean or as the text "true"; other
    // answers mean no connection.
    return up == Json(true) || up == Json("true");
}

int NetClient::requestDeviceUnionId(std::function<void(bool)> callback, int state) {
    // Above Closed the step has already been started by Connect, so it is not run twice. When it
    // does run here, the device id it finds is dropped and not written into the login record.
    if (state > NetState::Closed) {
        if (callback) callback(true);
        return 0;
    }
    identityStep_([callback](bool ok, std::optional<std::string>) {
        if (callback) callback(ok);
    });
    return 0;
}

// ---- callbacks

bool NetClient::call(const LoginCallback& callback, const NetReply& reply) {
    // An empty callback and one that fails under the trap both give false, which onConnected reads
    // as "the player has not been told yet".
    if (!callback) return false;
    bool result = false;
    eng::guarded("socket callback", [&] { result = callback(reply); });
    return result;
}

bool NetClient::callConnect(const ConnectCallback& callback, int code) {
    if (!callback) return false;
    bool result = false;
    eng::guarded("socket connect callback", [&] { result = callback(code); });
    return result;
}

NetClient::LoginCallback NetClient::wrap(Callback callback) {
    // Empty stays empty. A wrapper around nothing would pass the emptiness tests in call and
    // completeLogin and then throw when run.
    if (!callback) return {};
    return [callback = std::move(callback)](const NetReply& r) {
        callback(r);
        return false;
    };
}

// Builds the answer for failures that have no server reply. In this code the socket number tells
// the stage: 0 for a closed connection, 1 for connecting or logging in, 2 for sending or reading a
// request.
NetReply NetClient::localReply(const CmdEntry* entry, int code, const char* status, int socket,
                               std::optional<std::uint32_t> tag) const {
    NetReply r;
    r.cmd = entry;
    r.msgId = entry ? entry->msg : 0;
    r.code = code;
    r.status = status;
    r.socket = socket;
    r.tag = tag;
    return r;
}

// Takes the queue by value: callers move queue_ out first, so a callback that sends again adds to
// the live queue and not to the map being walked.
void NetClient::failQueue(Queue queue, int code) {
    for (auto& [tag, w] : queue) call(w.callback, localReply(w.cmd, code, "Socket Closed", 0, tag));
}

void NetClient::failCache() {
    // Emptied before the callbacks run, so a send made by one of them lands in the fresh cache_
    // and is not failed by this loop.
    auto sends = std::exchange(cache_, {});
    for (auto& d : sends) call(d.callback, localReply(d.cmd, 0, "Socket Closed", 0));
}

// ---- connecting

int NetClient::Connect(const std::string& host, int port, ConnectCallback callback) {
    if (isExit_) return -1;
    // Lifted before the state is looked at, so a call on an open connection also ends a stop code.
    stopServer_.reset();
    realNameHold_ = false;
    if (state_ == NetState::Closed) {
        runIdentityThenAttempt(host, port, std::move(callback));
        return 0;
    }
    // States 2 to 6 count as connected and give 0; Connecting and Closing give -1. The callback is
    // not run on these returns.
    if (state_ > NetState::Connecting && state_ < NetState::Closing) return 0;
    return -1;
}

void NetClient::runIdentityThenAttempt(const std::string& host, int port,
                                       ConnectCallback callback) {
    eng::logInfo("socket connect " + host + ":" + std::to_string(port));
    // The attempt is parked in identity_ until the step answers, and state_ says Connecting
    // meanwhile, so a second Connect gets -1.
    identity_ = Attempt{host, port, std::move(callback)};
    // The step's answer must carry the current number. If this run is 1 and Close raises the count
    // to 2, a late answer for run 1 is ignored.
    const std::uint64_t run = ++identityRun_;
    state_ = NetState::Connecting;
    std::weak_ptr<int> alive = alive_;
    auto done = [this, alive, run](bool ok, std::optional<std::string> deviceId) {
        // Answers of an abandoned step (Close, a later attempt, a second answer) do nothing.
        if (alive.expired() || run != identityRun_ || !identity_) return;
        Attempt a = std::move(*identity_);
        identity_.reset();
        if (ok && deviceId && login_) (*login_)["mac"] = *deviceId;
        // Back to Closed before going on: startAttempt sets Connecting itself once the native
        // layer accepts, and a failure callback may call Connect again without being refused.
        state_ = NetState::Closed;
        if (!ok) {
            stopServer_ = 10051;
            links_->unloginBox("服务器连接失败：请检查网络后再试", 10051);
            callConnect(a.callback, 10051);
            return;
        }
        startAttempt(a.host, a.port, std::move(a.callback));
    };
    // A step that throws counts as a failure. Had it answered before throwing, identity_ is
    // already empty and this second answer does nothing.
    if (!eng::guarded("device identity", [&] { identityStep_(done); })) done(false, std::nullopt);
}

void NetClient::startAttempt(const std::string& host, int port, ConnectCallback callback) {
    if (onconnect_) return;
    onconnect_ = Attempt{host, port, std::move(callback)};
    // The allocator starts over with the new connection. The old requests, moved out below,
    // therefore do not have their tags freed one by one as onClosed does.
    idAtr_->reset();
    const bool lobby = links_->isLobby();
    if (lobby) links_->showLoading();
    // Requests still waiting belong to the connection before; they fail once the new
    // attempt is under way, so that a send from their callbacks waits for it.
    Queue before = std::exchange(queue_, {});
    const int r = native_->Connect(host, port);
    if (r == 0) {
        state_ = NetState::Connecting;
        // The attempt's time limit runs from here, so time spent in the identity step does not
        // count.
        contTime_ = now();
        contTimedOut_ = false;
    } else {
        // Moved out before the reset destroys it, and the reset comes before the call because
        // startAttempt does nothing while onconnect_ is set.
        ConnectCallback cb = std::move(onconnect_->callback);
        onconnect_.reset();
        if (lobby) links_->closeLoading();
        callConnect(cb, r);
    }
    failQueue(std::move(before), 0);
}

void NetClient::onConnected(int code) {
    // CheckCache closed this attempt for taking too long, so callers hear the time-out and not the
    // code the close produced.
    if (contTimedOut_) code = eng::socketcode::kTimedOut;
    contTimedOut_ = false;
    // A close asked for during the attempt ended with it.
    closeAsked_ = false;
    contTime_.reset();
    // Cleared before anything below can start another attempt, which startAttempt would otherwise
    // turn away.
    std::optional<Attempt> attempt = std::exchange(onconnect_, std::nullopt);
    ConnectCallback cb = attempt ? std::move(attempt->callback) : ConnectCallback{};
    if (code == 0) {
        state_ = NetState::Connected;
        contCount_ = 0;
        connectedAt_ = now();
    } else {
        state_ = NetState::Closed;
        ++contCount_;
    }
    // A retry still pending is overtaken by this result. It has to go before scheduleRetry below
    // overwrites retry_, or its callback would be lost.
    cancelRetry(kAbandoned);
    const bool lobby = links_->isLobby();
    // contCount_ goes back to 0 on success only. Starting from 0, failures 1 to 4 pass on to the
    // retry below and the fifth ends in giveUp.
    if (!stopServer_ && lobby && contCount_ >= kLobbyAttempts) {
        giveUp(code);
        callConnect(cb, code);
        return;
    }
    if (lobby && code > 0) {
        if (login_) {
            // The callback travels with the retry and hears nothing yet. Host and port come from
            // the login record, not from the attempt that failed.
            scheduleRetry(eng::json::getString(*login_, "host"),
                          static_cast<int>(eng::json::getInt(*login_, "port")), std::move(cb));
        } else {
            callConnect(cb, code);
        }
        return;
    }
    if (!lobby && code > 0 && attempt && tryOtherPort(attempt->port, cb)) return;
    if (lobby) links_->closeLoading();
    // True means the callback has dealt with telling the player. loginStep passes on the login
    // callback's own answer for a failed connect.
    const bool handled = callConnect(cb, code);
    // An attempt that Close ended is no failure to tell the player about.
    if (!handled && code != 0 && code != kAbandoned) {
        links_->toast("连接服务器失败：" + cmd::socket(code));
    }
}

// Picks the port with the lowest position in the record's "ports", whose keys are port numbers as
// text, and drops the failed one so the search ends. With {"7001":1,"7002":2}, a failure on 7001
// erases it and tries 7002; if that fails too, no other key is left, false comes back and the
// callback hears the failure.
bool NetClient::tryOtherPort(int failedPort, const ConnectCallback& callback) {
    if (!login_ || !login_->contains("ports") || !(*login_)["ports"].is_object()) return false;
    Json& ports = (*login_)["ports"];
    const std::string failed = std::to_string(failedPort);
    std::string next;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (auto it = ports.begin(); it != ports.end(); ++it) {
        // A position that is not a number ranks last, and is taken only if no numbered port is
        // left.
        const std::int64_t pos =
            it->is_number() ? it->get<std::int64_t>() : std::numeric_limits<std::int64_t>::max();
        if (it.key() != failed && (next.empty() || pos < best)) {
            best = pos;
            next = it.key();
        }
    }
    if (next.empty()) return false;
    ports.erase(failed);
    const int port = std::stoi(next);
    (*login_)["port"] = port;
    // The held record now names the new port, so later retries and logins use it as well. Connect
    // runs the identity step again.
    Connect(eng::json::getString(*login_, "host"), port, callback);
    return true;
}

void NetClient::giveUp(int code) {
    links_->closeLoading();
    // With a stop code set, onConnected, CheckCache and onClosed start no further automatic
    // attempt and sends are refused, until Connect clears it.
    stopServer_ = code;
    links_->unloginBox("连接服务器失败：" + cmd::socket(code), code);
}

void NetClient::scheduleRetry(const std::string& host, int port, ConnectCallback callback,
                              float seconds, bool held) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    retry_ = Attempt{host, port, std::move(callback)};
    heldUntil_.reset();
    // The due time is kept beside the action because a scene change can take the action away.
    // CheckCache then fires the held retry by the clock.
    if (held) heldUntil_ = now() + seconds;
    // The action may outlive the client. alive_ dies with the client, so the expired pointer tells
    // the action not to touch this.
    std::weak_ptr<int> alive = alive_;
    auto retry = eng::Sequence::create(
        {eng::DelayTime::create(seconds), eng::CallFunc::create([this, alive] {
             if (!alive.expired()) fireRetry();
         })});
    retry->setTag(kRetryActionTag);
    scene->runAction(retry);
}

// Doubles from the third loss on: losses 2, 3 and 4 give 2, 4 and 8 seconds before jitter. With a
// random unit of 0.5, the fourth loss waits 8 * 1.25 = 10 seconds. The cap is applied last, so
// jitter cannot exceed it.
double NetClient::backoffSeconds(int losses) const {
    double wait = kBackoffFirstSeconds;
    for (int i = 2; i < losses && wait < kBackoffCapSeconds; ++i) wait *= 2.0;
    wait *= 1.0 + kBackoffJitter * eng::random().unit();
    return std::min(wait, kBackoffCapSeconds);
}

// Needs a held login, which onClosed checks before calling.
void NetClient::reconnectAfterLoss(int code) {
    // A connection that held for a while starts a new row of losses.
    if (connectedAt_ && now() - *connectedAt_ >= kStableSeconds) lossCount_ = 0;
    connectedAt_.reset();
    ++lossCount_;
    if (lossCount_ >= kLobbyAttempts) {
        giveUp(code);
        return;
    }
    const std::string host = eng::json::getString(*login_, "host");
    const int port = static_cast<int>(eng::json::getInt(*login_, "port"));
    // The login goes out with an empty callback, so completeLogin hands the base data to links_
    // itself.
    ConnectCallback relogin = [this](int c) { return loginStep(c, {}); };
    if (lossCount_ == 1) {
        Connect(host, port, std::move(relogin));
        return;
    }
    const double wait = backoffSeconds(lossCount_);
    eng::logInfo("socket: taking the connection up again in " + std::to_string(wait) + " s");
    scheduleRetry(host, port, std::move(relogin), static_cast<float>(wait), true);
}

void NetClient::fireRetry() {
    if (!retry_) return;
    // Moved out first, because Connect or the callback may end up scheduling a new retry.
    Attempt a = std::move(*retry_);
    retry_.reset();
    heldUntil_.reset();
    eng::Director* d = eng::Director::peekInstance();
    // When a send or CheckCache fires the retry, its delayed action is still running. Left alone,
    // it could later set off a newer retry too early.
    if (eng::Scene* scene = d ? d->getRunningScene() : nullptr)
        scene->stopActionByTag(kRetryActionTag);
    // Another attempt got there first: this one's callback still hears once.
    if (isExit_ || state_ != NetState::Closed) {
        callConnect(a.callback, eng::socketcode::kAlready);
        return;
    }
    Connect(a.host, a.port, std::move(a.callback));
}

void NetClient::cancelRetry(int code) {
    // Stopped even when no retry is held, so no stale action stays behind under this tag.
    eng::Director* d = eng::Director::peekInstance();
    if (eng::Scene* scene = d ? d->getRunningScene() : nullptr)
        scene->stopActionByTag(kRetryActionTag);
    if (!retry_) return;
    ConnectCallback cb = std::move(retry_->callback);
    retry_.reset();
    heldUntil_.reset();
    callConnect(cb, code);
}

// ---- logging in

int NetClient::Login(Json record, LoginCallback callback) {
    if (isExit_) return -1;
    // The record replaces the held one even in states where no login starts below, and automatic
    // logins then use it.
    login_ = std::move(record);
    // Closed connects first and logs in from the connect callback; Connected sends straight away.
    // The default, which covers Connecting, Loginning, Logined and Closing, starts nothing and
    // leaves the callback unused.
    switch (state_) {
        case NetState::Closed:
            return Connect(eng::json::getString(*login_, "host"),
                           static_cast<int>(eng::json::getInt(*login_, "port")),
                           [this, callback](int code) { return loginStep(code, callback); });
        case NetState::Connected:
            // The login that follows a real-name certification.
            if (std::exchange(realNameHold_, false)) stopServer_.reset();
            return sendLogin(callback);
        case NetState::Listening:
        case NetState::Listened:
            return -1;
        default:
            return 0;
    }
}

// Joins a connect result to the login callback. After a good connect it returns true, because
// sendLogin reports its own failures through that callback.
bool NetClient::loginStep(int code, const LoginCallback& callback) {
    if (code != 0) return call(callback, localReply(loginEntry(), code, "Connect Failed", 1));
    sendLogin(callback);
    return true;
}

int NetClient::sendLogin(const LoginCallback& callback) {
    const CmdEntry* entry = loginEntry();
    if (!login_) {
        call(callback, localReply(entry, eng::socketcode::kNotConnected, "Login Failed", 1));
        return eng::socketcode::kNotConnected;
    }
    eng::DataBuffer payload;
    try {
        // Encoding comes before the tag is taken, so a record that cannot be written leaves no
        // queue entry to undo and state_ unchanged.
        payload = codec::makeBuffer2(entry->client, *login_);
    } catch (const CodecError& e) {
        eng::reportError("socket login", e.what());
        call(callback, localReply(entry, kEncodeFailed, "Login Failed", 1));
        return kEncodeFailed;
    }
    // The tag must not be 0, as onReceived takes tag 0 for a push.
    const std::uint32_t tag = idAtr_->alloc();
    // Queued before the native send, so the entry is in place whenever the reply comes; a refused
    // send takes it out again below.
    queue_[tag] = Waiting{entry, callback, now()};
    // This login replaces one waiting in relogin_, which would otherwise make onClosed start
    // another.
    relogin_ = nullptr;
    eng::logInfo("socket login " + hex(entry->msg) + " tag " + std::to_string(tag));
    const int r = native_->SendData(entry->msg, payload, tag);
    if (r == 0) {
        state_ = NetState::Loginning;
        sendTime_ = now();
    } else {
        queue_.erase(tag);
        idAtr_->free(tag);
        call(callback, localReply(entry, r, "Login Failed", 1, tag));
    }
    return r;
}

void NetClient::completeLogin(NetReply reply, const LoginCallback& callback) {
    // decodeInto fills data on success, even for an empty list, so a reply without it came through
    // handleSystemReply. Back in Connected, the client may send another login on the same
    // connection.
    if (!reply.data) {
        state_ = reply.errCode() == 0x01 ? NetState::Logined : NetState::Connected;
        call(callback, reply);
        return;
    }
    // Set before the token step answers, so new sends go straight out during the confirmation
    // while those in cache_ wait for its outcome.
    state_ = NetState::Logined;
    logined_ = *reply.data;
    std::optional<BaseRecord> update;
    if (auto login = replyRecord<LoginReply>(reply)) update = login->updateData;
    if (update) links_->setUid(update->uid);
    std::weak_ptr<int> alive = alive_;
    auto confirmed = [this, alive, reply = std::move(reply), callback, update](bool ok) mutable {
        if (alive.expired()) return;
        if (ok) {
            // The stored sends go out before the login callback runs.
            if (!cache_.empty()) flushCache();
        } else {
            // To the caller a refused confirmation looks like a failed login: the data is removed
            // and an error put in its place.
            reply.data.reset();
            reply.err = Json{{"code", 701}};
            insideClose();
            links_->toast("验证失败：请检查网络重启应用");
        }
        // A caller with a callback handles the base data itself; an automatic login has none, so
        // links_ gets the update here.
        if (callback) {
            call(callback, reply);
        } else if (ok && update) {
            links_->updateBaseData(*update);
        }
    };
    if (!eng::guarded("device token", [&] { tokenStep_(confirmed); })) confirmed(false);
}

// ---- sending

int NetClient::SendData(std::string_view group, std::string_view name, const Json& data,
                        Callback callback) {
    const CmdEntry* entry = cmd::get(group, name);
    if (!entry) {
        eng::logError("socket: the catalogue has no command " + std::string(group) + "." +
                      std::string(name));
        return SendResult::NotSent;
    }
    return SendData(entry, data, std::move(callback));
}

int NetClient::SendData(const CmdEntry* entry, const Json& data, Callback callback) {
    if (isExit_) return SendResult::NotSent;
    if (!entry) {
        eng::logError("socket: a command that the catalogue does not hold");
        return SendResult::NotSent;
    }
    LoginCallback cb = wrap(std::move(callback));
    if (stopServer_) {
        // The callback hears the refusal before SendData returns the same code, so the caller must
        // be ready for it to run inside the call.
        call(cb, localReply(entry, *stopServer_, "Send Failed", 2));
        return *stopServer_;
    }
    eng::logDebug("socket send " + hex(entry->msg) + " " + eng::json::dump(data));
    Deferred send{entry, data, std::move(cb)};
    if (state_ == NetState::Logined) {
        const int r = sendNow(send, false);
        // A request that cannot be encoded is finished, its callback having run. Other failures
        // mean the connection is bad: it is closed, and the request moves to cache_ to go out
        // after the next login.
        if (r == 0 || r == kEncodeFailed) return r;
        insideClose();
    }
    cache_.push_back(std::move(send));
    // Queued, whatever the login it may start answers: the send's own answer comes through
    // its callback once that login is done.
    if ((state_ == NetState::Closed || state_ == NetState::Connected) && login_) loginAgain();
    return SendResult::Queued;
}

// Needs a held login; both callers check for one.
int NetClient::loginAgain() {
    // A pending reconnection goes now, with the callback it carries; the wait after a lost
    // connection is kept.
    if (retry_ && state_ == NetState::Closed) {
        if (heldUntil_ && now() < *heldUntil_) return -1;
        fireRetry();
        return 0;
    }
    // Login takes its record by value, so passing the held one while it is being replaced works on
    // a copy.
    return Login(*login_);
}

// fromCache decides who hears a native failure. A direct send stays silent because SendData caches
// the request and its callback must not run twice; a cached send has no second chance and is told
// here.
int NetClient::sendNow(const Deferred& send, bool fromCache) {
    eng::DataBuffer payload;
    try {
        payload = codec::makeBuffer2(send.cmd->client, send.data);
    } catch (const CodecError& e) {
        eng::reportError("socket send " + hex(send.cmd->msg), e.what());
        call(send.callback, localReply(send.cmd, kEncodeFailed, "Send Failed", 2));
        return kEncodeFailed;
    }
    const std::uint32_t tag = idAtr_->alloc();
    queue_[tag] = Waiting{send.cmd, send.callback, now()};
    const int r = native_->SendData(send.cmd->msg, payload, tag);
    if (r == 0) {
        sendTime_ = now();
        return 0;
    }
    queue_.erase(tag);
    idAtr_->free(tag);
    if (fromCache) call(send.callback, localReply(send.cmd, r, "Send Failed", 2, tag));
    return r;
}

void NetClient::flushCache() {
    if (isExit_) return;
    // Taken out first: a callback may send again, and a failing send could then add to cache_
    // while it is being walked.
    auto sends = std::exchange(cache_, {});
    for (const Deferred& d : sends) sendNow(d, true);
}

// Does at most one thing per call, in order: a due held retry, a login for stored sends, an
// overdue attempt, an overdue reply.
void NetClient::CheckCache() {
    if (isExit_) return;
    if (retry_ && heldUntil_ && now() >= *heldUntil_ && state_ == NetState::Closed) {
        fireRetry();
        return;
    }
    if (!stopServer_ && login_ && !cache_.empty() &&
        (state_ == NetState::Closed || state_ == NetState::Connected)) {
        loginAgain();
        return;
    }
    const double t = now();
    if (contTime_ && t - *contTime_ > Timeout) {
        // Cleared so the attempt is closed once and not again on the next frame; the flag lets
        // onConnected report the time-out.
        contTime_.reset();
        contTimedOut_ = true;
        insideClose();
        return;
    }
    // A close already under way is not asked for again.
    if (state_ == NetState::Closing || queue_.empty()) return;
    // The oldest request counts, not the latest traffic. With requests sent at 10.0 and 14.0, a
    // check at 15.1 finds 5.1 seconds waited, more than 5, and closes the connection for both.
    double oldest = t;
    for (const auto& [tag, w] : queue_) oldest = std::min(oldest, w.sentAt);
    if (t - oldest > Timeout) {
        sendTime_.reset();
        // insideClose marks the close as asked for; this flag lets onClosed still treat it as a
        // lost connection.
        closingForTimeout_ = true;
        insideClose();
    }
}

// ---- closing

void NetClient::insideClose() {
    // Unlike Close, this keeps login_ and cache_, so onClosed can log in again. The state is set
    // before the native call, so a close reported during that call leaves Closed as the final
    // value.
    state_ = NetState::Closing;
    closeAsked_ = true;
    native_->Close();
}

int NetClient::Close() {
    // Dropped first: the automatic logins in SendData, CheckCache and onClosed require it, so a
    // send from the callbacks below does not bring the connection up again.
    login_.reset();
    lossCount_ = 0;
    connectedAt_.reset();
    cancelRetry(kAbandoned);
    failCache();
    if (relogin_)
        call(std::exchange(relogin_, nullptr), localReply(loginEntry(), 0, "Socket Closed", 0));
    if (identity_) {
        // The device-identity step is abandoned; nothing native runs yet.
        Attempt a = std::move(*identity_);
        identity_.reset();
        ++identityRun_;
        // Closed before the callback runs, so it may call Connect at once.
        state_ = NetState::Closed;
        callConnect(a.callback, kAbandoned);
        return 0;
    }
    // A client already Closed stays so, since Connect refuses in Closing. Requests in queue_ are
    // not failed here but when onClosed reports the end.
    if (state_ != NetState::Closed) state_ = NetState::Closing;
    closeAsked_ = true;
    return native_->Close();
}

void NetClient::onClosed(int code) {
    state_ = NetState::Closed;
    const bool timedOut = std::exchange(closingForTimeout_, false);
    // An overdue reply counts as a loss although the client made the close itself. Both flags are
    // cleared by the read, so they do not colour the next close.
    const bool lost = !std::exchange(closeAsked_, false) || timedOut;
    realNameHold_ = false;
    const int failCode = timedOut ? eng::socketcode::kTimedOut : code;
    if (lost) {
        eng::logWarn("socket: the connection was lost: " + cmd::socket(failCode) + " (" +
                     std::to_string(failCode) + ")");
    }
    sendTime_.reset();
    Queue waiting = std::exchange(queue_, {});
    // The tags go back before the callbacks run, as those may send again and take new ones.
    for (const auto& [tag, w] : waiting) idAtr_->free(tag);
    const bool hadWaiting = !waiting.empty();
    failQueue(std::move(waiting), failCode);
    // The waiting callbacks have still heard the failure, but an exiting app shows no message and
    // starts no reconnection.
    if (isExit_) return;
    if (hadWaiting) links_->toast("当前网络状态异常，请稍后再试！");
    // A login waiting in relogin_ takes the path below, which keeps its callback.
    if (lost && login_ && !stopServer_ && !relogin_ && links_->isLobby()) {
        reconnectAfterLoss(failCode);
        return;
    }
    // Brings the connection back for stored sends. If a callback above has already started a
    // login, the state is Connecting and Login starts no second one.
    if (login_ && (!cache_.empty() || relogin_)) Login(*login_, std::exchange(relogin_, nullptr));
}

// ---- receiving

NetReply NetClient::receivedReply(eng::ReceivedMessage& message) {
    NetReply r;
    r.tag = message.tag;
    r.msgId = message.cmd;
    r.cmd = cmd::byId(message.cmd);
    r.code = message.code;
    r.status = message.status;
    // The payload moves out of the message, so code after this must read it from the reply.
    r.buffer = std::move(message.buffer);
    return r;
}

// The reply must hold a buffer. An elongate entry gives one value in data and leaves datas unset;
// otherwise datas holds the whole list and data its first record, or an empty array when there is
// none.
void NetClient::decodeInto(NetReply& reply, const CmdEntry& entry) {
    const eng::DataBuffer& payload = *reply.buffer;
    if (entry.elongate) {
        reply.data = codec::parseBufferElongate(entry.server, payload);
        return;
    }
    Json list = codec::parseBuffer2(entry.server, entry.msg, payload);
    // The first record is copied before the list is moved away.
    reply.data = list.empty() ? Json::array() : list[0];
    reply.datas = std::move(list);
}

void NetClient::onReceived(eng::ReceivedMessage& message) {
    eng::logInfo("socket recv tag " + std::to_string(message.tag) + " " + hex(message.cmd) +
                 " size " + std::to_string(message.buffer.getSize()));
    // Runs before the tag is looked at, so a message taken here leaves queue_ as it is.
    if (handleSystemMessage(message)) return;
    const std::uint32_t tag = message.tag;
    if (tag == 0) {
        // A push: announced on the bus, decoded by its own entry.
        const CmdEntry* entry = cmd::byId(message.cmd);
        if (!entry) return;
        NetReply push = receivedReply(message);
        try {
            decodeInto(push, *entry);
        } catch (const CodecError& e) {
            eng::reportError("socket push " + hex(message.cmd), e.what());
            // No request waits for a push, so one that cannot be decoded is reported and dropped.
            return;
        }
        links_->notify(kPshmsg, push);
        return;
    }
    std::optional<Waiting> waiting;
    if (auto it = queue_.find(tag); it != queue_.end()) {
        waiting = std::move(it->second);
        // Out of the queue before its callback runs: if that callback closes the connection,
        // onClosed cannot fail the same request again, and a second reply under this tag finds no
        // request.
        queue_.erase(it);
        idAtr_->free(tag);
    }
    NetReply reply = receivedReply(message);
    if (sysmsg::isReplyMessage(message.cmd)) {
        // The handler gets the waiting entry too, because it may have to end that request itself.
        if (handleSystemReply(message, reply, waiting)) return;
        if (!waiting) return;
    } else {
        if (!waiting) return;
        const CmdEntry* entry = cmd::byId(message.cmd);
        if (!entry) {
            eng::reportError("socket recv", "a reply of unknown id " + hex(message.cmd));
            endUndecodable(waiting, tag);
            return;
        }
        try {
            // Decoded by the entry of the message that came; the lines below then put the
            // request's own entry and id in the reply for the callback.
            decodeInto(reply, *entry);
        } catch (const CodecError& e) {
            eng::reportError("socket recv " + hex(message.cmd), e.what());
            endUndecodable(waiting, tag);
            return;
        }
    }
    reply.cmd = waiting->cmd;
    reply.msgId = waiting->cmd->msg;
    if (waiting->cmd == loginEntry()) {
        completeLogin(std::move(reply), waiting->callback);
        return;
    }
    call(waiting->callback, reply);
}

void NetClient::endUndecodable(std::optional<Waiting>& waiting, std::uint32_t tag) {
    if (!waiting) return;
    if (waiting->cmd == loginEntry()) {
        // Without this the state would stay at Loginning, where sends are stored and no new login
        // starts. The connection itself stays open.
        if (state_ == NetState::Loginning) state_ = NetState::Connected;
        call(waiting->callback, localReply(waiting->cmd, kDecodeFailed, "Login Failed", 1, tag));
        return;
    }
    call(waiting->callback, localReply(waiting->cmd, kDecodeFailed, "Recv Failed", 2, tag));
}

}  // namespace fw
