/*
 * Serves a framed request protocol on loopback sockets. An accepted connection becomes a
 * `Session`, which cuts its bytes into frames and hands each to `dispatch`; that decodes the
 * record and gives it to a one-time script, an injected fault or the standing handler, in that
 * order. Replies are encoded by the schema of their message id and queued on the session, and a
 * queue that grows too long stops further reading until it drains. Sockets and timers advance only
 * while the pump, `poll` or `runFor` runs, and the code takes no locks, so handlers run on the
 * thread that drives it.
 */
#include "standin/game/GameServer.h"

#include <asio.hpp>
#include <utility>

#include "app/network/RecordCodec.h"
#include "engine/base/Clock.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/Log.h"
#include "engine/net/Framing.h"
#include "engine/net/IoPump.h"
#include "engine/scene/Director.h"
#include "standin/game/Errors.h"
#include "standin/game/Handlers.h"
#include "standin/game/PlayerRecord.h"
#include "standin/world/Accounts.h"

namespace standin::game {

namespace {

// The request record as the client wrote it: variable length when its own fields hold
// a count field.
eng::Json decodeRequest(const fw::CmdEntry& entry, const eng::DataBuffer& payload) {
    // A command without a request schema yields an empty object whatever its payload holds, so
    // handlers can still look up fields and get their fallbacks.
    if (!entry.client) return eng::Json::object();
    if (fw::codec::isVariableLength(*entry.client)) {
        return fw::codec::parseBufferElongate(entry.client, payload);
    }
    return fw::codec::parseBuffer(entry.client, payload);
}

// A record, or a list of fixed-size records, by the reply schema of the entry.
eng::DataBuffer encodeReply(const fw::CmdEntry* entry, const eng::Json& records) {
    // An unknown id or a command without a reply schema gives an empty payload; the frame still
    // goes out with its id and tag.
    if (!entry || !entry->server) return eng::DataBuffer();
    // A single record, or a list whose schema is of variable length, is encoded in one call. Only
    // lists of fixed-size records reach the loop, which joins them with no count: three records of
    // 12 bytes make 36 bytes, and an empty list makes none.
    if (!records.is_array() || entry->elongate)
        return fw::codec::makeBuffer(entry->server, records);
    std::vector<std::uint8_t> bytes;
    for (const eng::Json& r : records) {
        eng::DataBuffer one = fw::codec::makeBuffer(entry->server, r);
        bytes.insert(bytes.end(), one.data(), one.data() + one.getSize());
    }
    return eng::DataBuffer(std::move(bytes));
}

// The frame of a record, or a list of fixed-size records, by the reply schema of the id.
std::vector<std::uint8_t> frameOf(std::uint32_t msgId, std::uint32_t tag,
                                  const eng::Json& records) {
    return eng::encodeFrame(msgId, tag, encodeReply(fw::cmd::byId(msgId), records));
}

eng::Json asList(const eng::Json& records) {
    return records.is_array() ? records : eng::Json::array({records});
}

}  // namespace

// ---- the connection of a session

struct Session::Conn {
    explicit Conn(asio::io_context& ctx) : socket(ctx) {}
    asio::ip::tcp::socket socket;
    eng::FrameReader reader;
    std::vector<std::uint8_t> buf = std::vector<std::uint8_t>(64 * 1024);
    // The front element is the one being written. A deque keeps its elements in place when others
    // are appended, so a reply queued during a write does not move the bytes that asio is reading.
    std::deque<std::vector<std::uint8_t>> writes;
    // Bytes of `writes` not yet written.
    std::size_t queued = 0;
    bool writing = false;
    // Requests not answered yet because the answers backed up: the bytes read after the
    // last one answered. No read is outstanding while `paused`.
    std::vector<std::uint8_t> held;
    bool paused = false;
    // Weak, because the session owns this connection and a strong pointer would keep both alive
    // forever. It is empty until the first `startRead`, and bytes sent before then would be queued
    // without starting a write.
    std::weak_ptr<Session> self;
    // Bytes given to send, and bytes read.
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
};

Session::Session(GameServer& server, std::unique_ptr<Conn> conn, std::uint64_t id, int localPort)
    : server_(server), conn_(std::move(conn)), id_(id), localPort_(localPort) {}

Session::~Session() = default;

// Tells only whether this side has closed the socket. A client that has gone away still counts as
// open until a read or write reports it.
bool Session::isOpen() const {
    return conn_->socket.is_open();
}

std::weak_ptr<Session> Session::weak() const {
    return conn_->self;
}

// Binds the session to a player. The login time comes from the world's clock, as does the time
// `onClosed` subtracts it from. If the peer's address cannot be read, the player is still set
// online, with an empty address.
void Session::setLogin(std::uint64_t uid, std::string deviceDigest) {
    uid_ = uid;
    device_ = std::move(deviceDigest);
    loginTime_ = server_.world().now();
    asio::error_code ec;
    const auto peer = conn_->socket.remote_endpoint(ec);
    server_.world().setOnline(id_, uid, ec ? std::string() : peer.address().to_string());
}

void Session::startRead(const std::shared_ptr<Session>& self) {
    conn_->self = self;
    std::weak_ptr<Session> weak = self;
    conn_->socket.async_read_some(asio::buffer(conn_->buf),
                                  [weak](const asio::error_code& ec, std::size_t n) {
                                      auto s = weak.lock();
                                      // After `close` the cancelled read still completes here, and
                                      // there is nothing left to do. An orderly disconnect by the
                                      // client comes as an error code too and takes the branch
                                      // below.
                                      if (!s || !s->isOpen()) return;
                                      if (ec) {
                                          s->close();
                                          return;
                                      }
                                      s->conn_->received += n;
                                      s->take(s, s->conn_->buf.data(), n);
                                  });
}

// Feeds bytes to the frame reader and answers each complete frame in turn. It ends in one of three
// ways: the session is closed, it is paused with the unread bytes kept in `held`, or the next read
// is started. `self` keeps the session alive while handlers run.
void Session::take(const std::shared_ptr<Session>& self, const std::uint8_t* data,
                   std::size_t size) {
    Conn& c = *conn_;
    const bool ok = c.reader.feed(data, size, [&](eng::Frame&& f) {
        server_.dispatch(*this, f.msgId, f.tag, std::move(f.payload));
        // Tested after every frame, since a handler may close the session or fill the queue. If
        // the first of three requests in one piece fills it, the reader stops there and the other
        // two wait in `held`.
        if (!isOpen() || c.queued >= kQueueHigh) c.reader.stop();
    });
    if (!ok) {
        eng::logWarn("stand-in game: a client broke the framing; closing");
        close();
        return;
    }
    if (!isOpen()) return;
    const std::size_t used = c.reader.used();
    // The queue is tested as well as the bytes used: the last frame of a piece may fill the queue
    // with nothing left over, and reading must stop then too.
    c.paused = used < size || c.queued >= kQueueHigh;
    if (c.paused) {
        c.held.assign(data + used, data + size);
        return;
    }
    startRead(self);
}

// Takes up the held requests once the queue has drained to half the mark that paused it; the gap
// avoids switching at every written frame. With nothing held, `take` gets zero bytes and simply
// goes on to the next read.
void Session::resume(const std::shared_ptr<Session>& self) {
    Conn& c = *conn_;
    if (!c.paused || c.queued > kQueueHigh / 2 || !isOpen()) return;
    // Moved out first, because `take` may assign to `held` or, through `close`, clear it while it
    // is still reading these bytes.
    const std::vector<std::uint8_t> rest = std::exchange(c.held, {});
    take(self, rest.data(), rest.size());
}

// Writes the front of the queue, which must not be empty. Only one write may be outstanding, since
// overlapping `async_write` calls on a socket can mix their bytes; `writing` guards that.
void Session::startWrite(const std::shared_ptr<Session>& self) {
    conn_->writing = true;
    std::weak_ptr<Session> weak = self;
    asio::async_write(conn_->socket, asio::buffer(conn_->writes.front()),
                      [weak](const asio::error_code& ec, std::size_t) {
                          auto s = weak.lock();
                          if (!s) return;
                          s->conn_->writing = false;
                          // `close` has emptied the queue by now, so `front` and `pop_front` below
                          // must not be reached.
                          if (!s->isOpen()) return;
                          if (ec) {
                              s->close();
                              return;
                          }
                          s->conn_->queued -= s->conn_->writes.front().size();
                          s->conn_->writes.pop_front();
                          // The next write has to start before `resume`. Requests answered in
                          // `resume` call `sendBytes`, which would otherwise find `writing` false
                          // and start a write of its own, and this line would then start a second
                          // one on the same front.
                          if (!s->conn_->writes.empty()) s->startWrite(s);
                          s->resume(s);
                      });
}

void Session::sendBytes(std::vector<std::uint8_t> bytes) {
    if (!isOpen()) return;
    // Over the limit the whole connection is closed rather than one frame dropped, which would
    // leave a request silently unanswered. Callers must therefore expect the session to be closed
    // when this returns.
    if (conn_->queued + bytes.size() > kQueueLimit) {
        eng::logWarn("stand-in game: a client does not read what it is sent; closing");
        close();
        return;
    }
    conn_->queued += bytes.size();
    conn_->sent += bytes.size();
    conn_->writes.push_back(std::move(bytes));
    if (!conn_->writing) {
        if (auto self = conn_->self.lock()) startWrite(self);
    }
}

std::size_t Session::queuedBytes() const {
    return conn_->queued;
}

bool Session::reading() const {
    return isOpen() && !conn_->paused;
}

void Session::sendRaw(std::uint32_t msgId, std::uint32_t tag, const eng::DataBuffer& payload) {
    sendBytes(eng::encodeFrame(msgId, tag, payload));
}

void Session::send(std::uint32_t msgId, std::uint32_t tag, const eng::Json& records) {
    sendBytes(frameOf(msgId, tag, records));
}

void Session::reply(const Request& req, const eng::Json& record) {
    send(req.msgId, req.tag, record);
}

void Session::replyList(const Request& req, const eng::Json& records) {
    send(req.msgId, req.tag, asList(records));
}

// The error travels under the system error id, not the request's own; the tag is what ties it to
// the request.
void Session::replyError(const Request& req, std::uint32_t code) {
    send(fw::cmd::sys::err, req.tag, {{"code", code}});
}

// Throws for a name missing from the catalogue. Inside a handler run by `dispatch` the exception
// is caught and the client gets a data error instead.
void Session::sendSystem(std::string_view name, const eng::Json& record, std::uint32_t tag) {
    const fw::CmdEntry* entry = fw::cmd::get("sysmsg", name);
    if (!entry) throw std::invalid_argument("no system message " + std::string(name));
    send(entry->msg, tag, record);
}

// Sent with tag 0, as it answers no request.
void Session::push(std::string_view group, std::string_view name, const eng::Json& record) {
    send(GameServer::idOf(group, name), 0, record);
}

// May be called repeatedly, by a failed read, a full queue or a handler: the logout is noted only
// the first time. Replies still queued are discarded. The session object stays in the server's
// list until a later connection is accepted.
void Session::close() {
    if (!std::exchange(closed_, true)) server_.onClosed(*this);
    asio::error_code ignored;
    conn_->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    conn_->socket.close(ignored);
    conn_->writes.clear();
    conn_->queued = 0;
    conn_->held.clear();
}

// ---- the server

struct GameServer::Impl {
    explicit Impl(GameServer& server)
        : pump(
              [this] {
                  // An `io_context` that ran out of work stays stopped, and `poll` would then
                  // return at once without running anything until it is restarted.
                  if (ctx.stopped()) ctx.restart();
                  ctx.poll();
                  owner.runDueTimers();
              },
              [this](eng::PumpWaits& w) { waits(w); }),
          owner(server) {}
    // Between frames: the listeners and the open sessions, readable.
    void waits(eng::PumpWaits& w) const {
        for (const auto& acc : acceptors) w.watch(acc->native_handle(), true, false);
        for (const auto& s : sessions) {
            if (!s->isOpen()) continue;
            Session::Conn& c = *s->conn_;
            const int fd = c.socket.native_handle();
            // A session whose requests wait is woken by room to write its answers.
            w.watch(fd, !c.paused, c.paused);
            w.moved(fd, c.sent, c.received);
        }
    }
    // Declared before the acceptors and sessions so that it is destroyed after them; their sockets
    // need the context while they close.
    asio::io_context ctx;
    std::vector<std::unique_ptr<asio::ip::tcp::acceptor>> acceptors;
    std::vector<std::shared_ptr<Session>> sessions;
    struct Timer {
        double due;
        // Breaks ties between timers with the same due time, so they run in the order they were
        // added.
        std::uint64_t order;
        std::function<void()> fn;
    };
    std::vector<Timer> timers;
    std::uint64_t timerOrder = 0;
    eng::IoPump pump;
    GameServer& owner;
};

GameServer::GameServer() : GameServer(Options{}) {}

GameServer::GameServer(Options options)
    : world_(options.world ? options.world : std::make_shared<world::World>()),
      impl_(std::make_unique<Impl>(*this)) {
    // Port 0 lets the system choose a free port; `port` then reports the real one. A port that
    // cannot be bound makes the constructor throw.
    if (options.ports.empty()) options.ports.push_back(0);
    const auto loopback = asio::ip::make_address("127.0.0.1");
    for (int p : options.ports) {
        auto acc = std::make_unique<asio::ip::tcp::acceptor>(impl_->ctx);
        acc->open(asio::ip::tcp::v4());
        acc->set_option(asio::ip::tcp::acceptor::reuse_address(true));
        acc->bind({loopback, static_cast<unsigned short>(p)});
        acc->listen();
        impl_->acceptors.push_back(std::move(acc));
        startAccept(impl_->acceptors.size() - 1);
    }
    // No request can arrive before this, although accepting has begun: completions run only once
    // the context is polled.
    if (options.defaultHandlers) installAll(*this);
}

GameServer::~GameServer() {
    // Closing notes each logout in the world, so it has to happen while the members are still
    // alive.
    for (auto& s : impl_->sessions) s->close();
    impl_->pump.leave();
}

int GameServer::port(std::size_t index) const {
    return impl_->acceptors.at(index)->local_endpoint().port();
}

std::vector<int> GameServer::ports() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < impl_->acceptors.size(); ++i) out.push_back(port(i));
    return out;
}

eng::Json GameServer::endpoint() const {
    return {{"host", host()}, {"port", port()}, {"ports", ports()}};
}

// Throws on an unknown name, so a misspelt command fails when its handler is installed rather than
// when a client asks for it.
std::uint32_t GameServer::idOf(std::string_view group, std::string_view name) {
    const fw::CmdEntry* e = fw::cmd::get(group, name);
    if (!e) {
        throw std::invalid_argument("the catalogue has no command " + std::string(group) + "." +
                                    std::string(name));
    }
    return e->msg;
}

void GameServer::handle(std::uint32_t msgId, Handler handler) {
    handlers_[msgId] = std::move(handler);
}

void GameServer::handle(std::string_view group, std::string_view name, Handler handler) {
    handle(idOf(group, name), std::move(handler));
}

// Wraps a handler so that it runs for a logged-in player inside one world transaction. The reply
// is only built there and is sent after `transact` returns, so a client is never told of a change
// that was rolled back.
void GameServer::handlePlayer(std::string_view group, std::string_view name,
                              PlayerHandler handler) {
    handle(group, name, [this, handler = std::move(handler)](Session& s, const Request& req) {
        if (!s.uid()) return s.replyError(req, err::kRefused);
        // An error answer is thrown out of the transaction, so that it rolls back.
        struct Refused {
            Answer answer;
        };
        // The reply is encoded inside the transaction: a record that does not fit its
        // schema (a number too large for its field) rolls the change back too.
        std::vector<std::uint8_t> frame;
        // 0 means not refused. That works because `Answer::error` turns a code of 0 into
        // `kRefused`.
        std::uint32_t refused = 0;
        try {
            world_->transact([&](world::Tx& tx) {
                PlayerCall call{s, req, tx, *s.uid()};
                const Answer out = handler(call);
                if (out.isError()) throw Refused{out};
                frame = frameOf(req.msgId, req.tag, out.isList() ? asList(out.body()) : out.body());
            });
        } catch (const Refused& r) {
            refused = r.answer.code();
        } catch (const std::exception& e) {
            eng::logWarn(std::string("stand-in game: a handler failed: ") + e.what());
            refused = err::kDataError;
        }
        if (refused != 0) return s.replyError(req, refused);
        s.sendBytes(std::move(frame));
    });
}

void GameServer::once(std::uint32_t msgId, Handler handler) {
    scripts_[msgId].push_back(std::move(handler));
}

void GameServer::once(std::string_view group, std::string_view name, Handler handler) {
    once(idOf(group, name), std::move(handler));
}

// Injects a handler for one command, or for all with "*", which is kept as message id 0. A
// positive `times` is counted down, 0 never fires and a negative value fires without end.
void GameServer::inject(const std::string& command, Handler handler, int times) {
    std::uint32_t msgId = 0;
    if (command != "*") {
        const auto dot = command.find('.');
        if (dot == std::string::npos) throw std::invalid_argument("not group.name: " + command);
        msgId = idOf(command.substr(0, dot), command.substr(dot + 1));
    }
    injections_.push_back({msgId, std::move(handler), times});
}

void GameServer::clearInjections() {
    injections_.clear();
}

// The newest matching injection wins. With "*" injected without end and then "friends.search"
// twice, two searches get the later one and the third falls back to "*". Used-up entries stay in
// the list and are skipped.
GameServer::Handler* GameServer::injected(std::uint32_t msgId) {
    for (auto it = injections_.rbegin(); it != injections_.rend(); ++it) {
        if (it->left == 0 || (it->msgId != 0 && it->msgId != msgId)) continue;
        if (it->left > 0) --it->left;
        return &it->handler;
    }
    return nullptr;
}

// Called once per session, from `close`. The time played is the span since login: a login at 1000
// closed at 1600 adds 600, and a world clock set back adds 0. Failures are caught here, since an
// exception would leave `close` before it shuts the socket.
void GameServer::onClosed(Session& session) {
    world_->setOffline(session.id());
    if (!session.uid()) return;
    try {
        world_->transact([&](world::Tx& tx) {
            world::accounts::logout(tx, *session.uid(), session.loginTime());
            world::progress::addToday(tx, world::Owner::player(*session.uid()),
                                      counter::kDaySeconds,
                                      std::max<std::int64_t>(0, tx.now() - session.loginTime()));
        });
    } catch (const std::exception& e) {
        eng::logWarn(std::string("stand-in game: cannot note a logout: ") + e.what());
    }
}

// One player may have several open sessions. The pointers are borrowed: do not keep them, as a
// closed session is dropped when another connection is accepted.
std::vector<Session*> GameServer::sessionsOf(std::uint64_t uid) const {
    std::vector<Session*> out;
    for (const auto& s : impl_->sessions) {
        if (s->isOpen() && s->uid() == uid) out.push_back(s.get());
    }
    return out;
}

void GameServer::startAccept(std::size_t index) {
    auto& acc = *impl_->acceptors[index];
    auto conn = std::make_unique<Session::Conn>(impl_->ctx);
    // Taken before `conn` is moved into the callback. The connection itself stays at the same
    // address, so the socket reference given to `async_accept` remains good.
    auto* raw = conn.get();
    acc.async_accept(
        raw->socket, [this, index, conn = std::move(conn)](const asio::error_code& ec) mutable {
            if (ec) {
                // An aborted accept means the acceptor is going away; after any other error the
                // port keeps listening.
                if (ec != asio::error::operation_aborted) startAccept(index);
                return;
            }
            // Replies go out as they are written, as the client's requests do.
            asio::error_code ignored;
            conn->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            const int local = port(index);
            std::shared_ptr<Session> s(new Session(*this, std::move(conn), nextSession_++, local));
            ++accepted_;
            // Closed sessions are swept here and not in `close`, which may run inside a loop over
            // this very list, as in the destructor.
            std::erase_if(impl_->sessions, [](const auto& old) { return !old->isOpen(); });
            impl_->sessions.push_back(s);
            s->startRead(s);
            startAccept(index);
        });
}

void GameServer::dispatch(Session& session, std::uint32_t msgId, std::uint32_t tag,
                          eng::DataBuffer payload) {
    // Logged before any check, so unknown and undecodable requests are recorded too; the oldest
    // entry goes once the log is full.
    requestLog_.push_back(msgId);
    if (requestLog_.size() > kRequestLog) requestLog_.pop_front();
    Request req;
    req.msgId = msgId;
    req.tag = tag;
    req.cmd = fw::cmd::byId(msgId);
    req.payload = std::move(payload);
    // What was asked, by whom: never the record's values (keys, device ids, texts).
    eng::logDebug(
        "stand-in game: " +
        (req.cmd ? req.cmd->group + "." + req.cmd->name : "message " + std::to_string(msgId)) +
        " tag " + std::to_string(tag) + " uid " +
        (session.uid() ? std::to_string(*session.uid()) : std::string("-")));
    if (!req.cmd) return session.replyError(req, err::kRefused);
    try {
        req.data = decodeRequest(*req.cmd, req.payload);
    } catch (const fw::CodecError& e) {
        eng::logWarn(std::string("stand-in game: undecodable request: ") + e.what());
        return session.replyError(req, err::kDataError);
    }
    auto script = scripts_.find(msgId);
    if (script != scripts_.end() && !script->second.empty()) {
        // Taken off the queue before it runs, so a script that throws is not repeated and one that
        // calls `once` for the same command can queue the next.
        Handler h = std::move(script->second.front());
        script->second.pop_front();
        if (!eng::guarded("stand-in script", [&] { h(session, req); })) failed(session, req);
        return;
    }
    if (Handler* h = injected(msgId)) {
        // A copy, because the handler may itself inject or clear injections and so destroy the
        // stored one while it runs.
        Handler copy = *h;
        if (!eng::guarded("stand-in fault", [&] { copy(session, req); })) failed(session, req);
        return;
    }
    answer(session, req);
}

// Runs the standing handler only. `delay` comes back in here rather than through `dispatch`, where
// a lasting delay injection would catch the same request again and put it off forever.
void GameServer::answer(Session& session, const Request& req) {
    auto it = handlers_.find(req.msgId);
    if (it == handlers_.end()) return session.replyError(req, err::kRefused);
    if (!eng::guarded("stand-in handler", [&] { it->second(session, req); })) {
        failed(session, req);
    }
}

void GameServer::failed(Session& session, const Request& req) {
    // The failure itself is logged where it was caught; the player gets an answer.
    session.replyError(req, err::kDataError);
}

// The function runs at the first timer check after the delay has passed, so it may be late but is
// never early.
void GameServer::after(double seconds, std::function<void()> fn) {
    impl_->timers.push_back(
        {eng::clock().monotonic() + seconds, impl_->timerOrder++, std::move(fn)});
}

// Due timers are moved out before any runs, so a callback may call `after` freely; even a timer of
// zero seconds added there waits for the next check. One that throws does not keep the others from
// running.
void GameServer::runDueTimers() {
    const double t = eng::clock().monotonic();
    std::vector<Impl::Timer> due;
    std::erase_if(impl_->timers, [&](Impl::Timer& timer) {
        if (timer.due > t) return false;
        due.push_back(std::move(timer));
        return true;
    });
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& timer : due) eng::guarded("stand-in timer", timer.fn);
}

void GameServer::poll() {
    if (impl_->ctx.stopped()) impl_->ctx.restart();
    impl_->ctx.poll();
    runDueTimers();
}

void GameServer::attach() {
    impl_->pump.ensure();
}

// Drives the sockets for the given time and checks timers only afterwards: with 500 ms, a timer
// due after 100 ms fires at the end of the 500.
void GameServer::runFor(std::chrono::milliseconds time) {
    if (impl_->ctx.stopped()) impl_->ctx.restart();
    impl_->ctx.run_for(time);
    runDueTimers();
}

std::vector<std::shared_ptr<Session>> GameServer::sessions() const {
    return impl_->sessions;
}

Session* GameServer::lastSession() const {
    for (auto it = impl_->sessions.rbegin(); it != impl_->sessions.rend(); ++it) {
        if ((*it)->isOpen()) return it->get();
    }
    return nullptr;
}

// ---- answers

Answer Answer::record(eng::Json record) {
    Answer a;
    a.body_ = std::move(record);
    return a;
}

// The flag makes `handlePlayer` wrap a lone record in an array, so the reply is encoded as a list
// even when the body is not one.
Answer Answer::list(eng::Json records) {
    Answer a;
    a.body_ = std::move(records);
    a.list_ = true;
    return a;
}

Answer Answer::error(std::uint32_t code) {
    Answer a;
    a.code_ = code == 0 ? err::kRefused : code;
    return a;
}

std::int64_t PlayerCall::num(std::string_view key, std::int64_t fallback) const {
    return eng::json::getInt(req.data, key, fallback);
}

std::string PlayerCall::text(std::string_view key) const {
    return eng::json::getString(req.data, key);
}

// ---- scripts

namespace script {

GameServer::Handler reply(eng::Json record) {
    return [record = std::move(record)](Session& s, const Request& r) { s.reply(r, record); };
}

GameServer::Handler error(std::uint32_t code) {
    return [code](Session& s, const Request& r) { s.replyError(r, code); };
}

GameServer::Handler system(std::string name, eng::Json record, bool withTag) {
    return [name = std::move(name), record = std::move(record), withTag](
               Session& s, const Request& r) { s.sendSystem(name, record, withTag ? r.tag : 0); };
}

GameServer::Handler redirect(int port) {
    return system("redirect_reply", {{"sid", 1}, {"port", port}});
}

// Sends nothing, yet the request counts as handled, so no standing handler answers it and the
// client is left waiting on an open connection.
GameServer::Handler drop() {
    return [](Session&, const Request&) {};
}

// Keeps a copy of the request and only a weak hold on the session, so a client that leaves
// meanwhile gets no answer. Later requests are not held up and may be answered first.
GameServer::Handler delay(GameServer& server, double seconds) {
    return [&server, seconds](Session& s, const Request& r) {
        server.after(seconds, [&server, weak = s.weak(), r] {
            if (auto live = weak.lock(); live && live->isOpen()) server.answer(*live, r);
        });
    };
}

GameServer::Handler closeConnection() {
    return [](Session& s, const Request&) { s.close(); };
}

// Replies with a payload one byte off the size of an empty record: a fixed record of 12 bytes is
// sent as 13, a variable-length one of 4 as 3, and an empty one as 1.
GameServer::Handler mismatched() {
    return [](Session& s, const Request& r) {
        const std::size_t size = encodeReply(r.cmd, eng::Json::object()).getSize();
        const bool shorter = r.cmd && r.cmd->elongate && size > 0;
        s.sendRaw(r.msgId, r.tag, eng::DataBuffer(shorter ? size - 1 : size + 1));
    };
}

GameServer::Handler garbage() {
    return [](Session& s, const Request&) {
        // Goes out through `sendBytes` without `encodeFrame`, so these bytes stand where the
        // client expects a frame header.
        std::vector<std::uint8_t> head(eng::kFrameHeaderSize, 0xff);
        s.sendBytes(head);
    };
}

}  // namespace script

}  // namespace standin::game
