// The stand-in game server: TCP on loopback only, on ports the system picks (or given),
// speaking the client's framing and record schemas. It answers requests through a
// registry of handlers by message id, so that every area adds its commands in its own
// file (see Handlers.h and tools/standin/README.md); a player's handler reads and changes
// the world (standin/world) in one transaction. It can be told to answer requests of a
// command otherwise, once or for a while: a scripted reply, a server error, any system
// message, a redirect, or a fault (no answer, a late answer, a closed connection, bytes
// that are no frame).
//
// It never starts a thread: a test polls it from its frame loop (attach() joins the
// current director's pumps), the stand-in program with runFor(). Delays run on the
// engine's clock, so a test's manual clock moves them.
//
// A client that sends requests and does not read its answers cannot make the server hold
// them without end: once a session's unsent answers reach Session::kQueueHigh, the server
// takes no more of its requests (they wait in the socket, and the client's sending stalls)
// until the client has read them down to half of that; a session whose unsent bytes would
// pass Session::kQueueLimit (pushes it never reads) is closed.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/network/cmd.h"
#include "engine/base/Json.h"
#include "engine/net/DataBuffer.h"
#include "standin/world/Progress.h"
#include "standin/world/World.h"

namespace standin::game {

class GameServer;

// One request as received: its id and tag, its catalogue entry (nullptr for an unknown
// id), its record decoded by the entry's request schema, and its payload as it came.
struct Request {
    std::uint32_t msgId = 0;
    std::uint32_t tag = 0;
    const fw::CmdEntry* cmd = nullptr;
    eng::Json data = eng::Json::object();
    eng::DataBuffer payload;
};

// One client connection.
class Session {
  public:
    // Unsent bytes at which the session's further requests wait (see above).
    static constexpr std::size_t kQueueHigh = 1024 * 1024;
    // Unsent bytes past which the session is closed: room for the answers up to the
    // high-water mark and one answer of the largest frame.
    static constexpr std::size_t kQueueLimit = 6 * 1024 * 1024;

    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::uint64_t id() const { return id_; }
    bool isOpen() const;
    // The server port the client connected to.
    int localPort() const { return localPort_; }
    // The logged-in player, once auth.login answered.
    std::optional<std::uint64_t> uid() const { return uid_; }
    // Marks the session logged in as `uid` on the device of `deviceDigest`.
    void setLogin(std::uint64_t uid, std::string deviceDigest);
    // The digest of the device ids the login sent (never the ids themselves).
    const std::string& device() const { return device_; }
    // Server seconds at the login.
    std::int64_t loginTime() const { return loginTime_; }
    GameServer& server() { return server_; }
    // A handle that outlives the session without keeping it.
    std::weak_ptr<Session> weak() const;

    // ---- answers to a request: under its id and tag
    // One record by the command's reply schema (fixed-size or variable-length).
    void reply(const Request& req, const eng::Json& record = eng::Json::object());
    // A fixed-size reply of several records.
    void replyList(const Request& req, const eng::Json& records);
    // The server error message with the request's tag.
    void replyError(const Request& req, std::uint32_t code);

    // ---- any message
    // A system message of the group sysmsg by name ("frozenEx", "redirect_reply", ...);
    // a list of records for system_notic.
    void sendSystem(std::string_view name, const eng::Json& record = eng::Json::object(),
                    std::uint32_t tag = 0);
    // A push (tag 0) of a command of the catalogue.
    void push(std::string_view group, std::string_view name, const eng::Json& record);
    // A record, or a list of fixed-size records, encoded by the reply schema of the id.
    void send(std::uint32_t msgId, std::uint32_t tag, const eng::Json& records);
    void sendRaw(std::uint32_t msgId, std::uint32_t tag, const eng::DataBuffer& payload);
    // Bytes as they are, framed or not.
    void sendBytes(std::vector<std::uint8_t> bytes);
    void close();

    // Bytes given to send that the client has not taken yet.
    std::size_t queuedBytes() const;
    // False while the session's requests wait for the client to read its answers.
    bool reading() const;

  private:
    friend class GameServer;
    struct Conn;
    Session(GameServer& server, std::unique_ptr<Conn> conn, std::uint64_t id, int localPort);
    void startRead(const std::shared_ptr<Session>& self);
    void startWrite(const std::shared_ptr<Session>& self);
    // Answers the requests in `data` until the unsent answers reach the high-water mark;
    // the bytes left wait for the client to read.
    void take(const std::shared_ptr<Session>& self, const std::uint8_t* data, std::size_t size);
    void resume(const std::shared_ptr<Session>& self);

    GameServer& server_;
    std::unique_ptr<Conn> conn_;
    std::uint64_t id_;
    int localPort_;
    std::optional<std::uint64_t> uid_;
    std::string device_;
    std::int64_t loginTime_ = 0;
    bool closed_ = false;
};

// What a player's request is answered with: one record (or a list of fixed-size records)
// by the command's reply schema, or a server error code.
class Answer {
  public:
    static Answer record(eng::Json record = eng::Json::object());
    static Answer list(eng::Json records);
    static Answer error(std::uint32_t code);

    bool isError() const { return code_ != 0; }
    std::uint32_t code() const { return code_; }
    bool isList() const { return list_; }
    const eng::Json& body() const { return body_; }

  private:
    eng::Json body_ = eng::Json::object();
    std::uint32_t code_ = 0;
    bool list_ = false;
};

// A logged-in player's request inside its transaction.
struct PlayerCall {
    Session& session;
    const Request& req;
    world::Tx& tx;
    std::uint64_t uid;

    // A field of the request record.
    std::int64_t num(std::string_view key, std::int64_t fallback = 0) const;
    std::string text(std::string_view key) const;
    world::Owner player() const { return world::Owner::player(uid); }
    world::Owner device() const { return world::Owner::device(session.device()); }
};

class GameServer {
  public:
    using Handler = std::function<void(Session&, const Request&)>;
    // Runs in one transaction of the world; an error answer rolls it back.
    using PlayerHandler = std::function<Answer(PlayerCall&)>;
    static constexpr int kEveryTime = -1;
    struct Options {
        // Ports to listen on (0: one the system picks); at least one.
        std::vector<int> ports{0};
        // Install every handler family of Handlers.h.
        bool defaultHandlers = true;
        // The players' world; none: one of the server's own, in memory.
        std::shared_ptr<world::World> world;
    };

    GameServer();
    explicit GameServer(Options options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Always the loopback address.
    std::string host() const { return "127.0.0.1"; }
    int port(std::size_t index = 0) const;
    std::vector<int> ports() const;
    // {"host", "port", "ports"}: where clients find it.
    eng::Json endpoint() const;

    // ---- the handler registry
    void handle(std::uint32_t msgId, Handler handler);
    void handle(std::string_view group, std::string_view name, Handler handler);
    // A handler for logged-in players: a request without a login is refused (0x0a); the
    // handler's answer is sent once its transaction committed. A handler that throws is
    // answered with 0x09 and changes nothing.
    void handlePlayer(std::string_view group, std::string_view name, PlayerHandler handler);
    bool hasHandler(std::uint32_t msgId) const { return handlers_.count(msgId) > 0; }
    // The next request of that id is answered by `handler` instead of the registry;
    // several wait in the order given.
    void once(std::uint32_t msgId, Handler handler);
    void once(std::string_view group, std::string_view name, Handler handler);
    // The next `times` requests of a command ("group.name", or "*" for every command) are
    // answered by `handler` (after the once() scripts); the latest injection wins.
    void inject(const std::string& command, Handler handler, int times = kEveryTime);
    void clearInjections();
    // Answers a request as the registry would (what scripts fall back to).
    void answer(Session& session, const Request& req);

    // Runs `fn` once `seconds` of the engine's clock have passed.
    void after(double seconds, std::function<void()> fn);

    // ---- running
    // Does the waiting work without blocking.
    void poll();
    // Polls at the start of every frame of the current director.
    void attach();
    // Waits for work up to `time`, then does what is due (the stand-in program).
    void runFor(std::chrono::milliseconds time);

    // ---- what tests look at
    std::vector<std::shared_ptr<Session>> sessions() const;
    // The newest open session, or nullptr.
    Session* lastSession() const;
    std::size_t accepted() const { return accepted_; }
    // The ids of the latest requests received (up to kRequestLog), in order.
    static constexpr std::size_t kRequestLog = 4096;
    const std::deque<std::uint32_t>& requestLog() const { return requestLog_; }
    world::World& world() { return *world_; }
    const std::shared_ptr<world::World>& sharedWorld() const { return world_; }
    // The open sessions of a player.
    std::vector<Session*> sessionsOf(std::uint64_t uid) const;

  private:
    // Answers a request whose handler failed with the server's data error.
    void failed(Session& session, const Request& req);
    friend class Session;
    struct Impl;
    void startAccept(std::size_t index);
    void dispatch(Session& session, std::uint32_t msgId, std::uint32_t tag,
                  eng::DataBuffer payload);
    void runDueTimers();
    void onClosed(Session& session);
    Handler* injected(std::uint32_t msgId);
    static std::uint32_t idOf(std::string_view group, std::string_view name);

    struct Injection {
        std::uint32_t msgId;  // 0: every command
        Handler handler;
        int left;
    };
    std::shared_ptr<world::World> world_;
    std::unique_ptr<Impl> impl_;
    std::map<std::uint32_t, Handler> handlers_;
    std::map<std::uint32_t, std::deque<Handler>> scripts_;
    std::vector<Injection> injections_;
    std::deque<std::uint32_t> requestLog_;
    std::size_t accepted_ = 0;
    std::uint64_t nextSession_ = 1;
};

// Answers for once(): the usual answer late, none at all, and the other faults.
namespace script {
GameServer::Handler reply(eng::Json record);
GameServer::Handler error(std::uint32_t code);
// A system message with the request's tag (0 for the messages handled whatever the tag
// when `withTag` is false).
GameServer::Handler system(std::string name, eng::Json record = eng::Json::object(),
                           bool withTag = true);
GameServer::Handler redirect(int port);
GameServer::Handler drop();
GameServer::Handler delay(GameServer& server, double seconds);
GameServer::Handler closeConnection();
// A reply whose payload is not a whole record of the command's reply schema.
GameServer::Handler mismatched();
// Bytes that are not a frame at all: a header announcing more than the limit.
GameServer::Handler garbage();
}  // namespace script

}  // namespace standin::game
