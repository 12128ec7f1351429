// The stand-in of the game's web service, on loopback only: "/Home/ProcessRequest" with
// "action=" and the action's keys, answered by the router; the share service's and the
// conversion relays' actions, WeChat's OAuth calls, the QR pictures and the players' head
// pictures live on the same host. It runs on
// threads of its own, so tests start it in-process on a port the system picks (port 0)
// and the stand-in program starts it beside the game server. Its actions read and change
// the same world (standin/world) as the game server, each in one transaction.
//
// Faults on demand, per action or for every action ("*"): a 404 or a 500, a body that is
// not JSON, JSON under a wrong content type, a WebReply failure (code 1, or another), or a
// slow answer that is held back until `release` (or until its delay has passed).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "standin/web/WebRouter.h"
#include "standin/world/World.h"

namespace standin::web {

enum class Fault { NotFound, ServerError, NotJson, WrongType, CodeFailure, Slow };

// Who may call an action: anyone, or only the player logged in on the game server whose
// id the call's `userid` carries, from the address of the call (every action that pays,
// charges or lists money or private data). The web API carries no credential of its own:
// players logged in from one address are told apart by nothing but their `userid`.
enum class Access { Open, Session };

class WebService {
  public:
    static constexpr const char* kPath = "/Home/ProcessRequest";
    static constexpr int kEveryTime = -1;

    // A handler of a player's action (`userid`), inside one transaction of the world; an
    // answer with a code other than 0 rolls it back.
    using PlayerAction = std::function<WebAnswer(const WebCall&, world::Tx&, std::uint64_t uid)>;

    // Comes with the default actions (WebActions.h), on a world of its own (in memory) or
    // on the one given (shared with the game server).
    WebService();
    explicit WebService(std::shared_ptr<world::World> world);
    ~WebService();
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    // Listens on 127.0.0.1 at `port` (0: one the system picks). False when it cannot.
    bool start(int port = 0);
    // Lets held answers go, then stops listening.
    void stop();
    bool running() const { return port_ != 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>".
    std::string host() const;
    // The web base address: host() + "/Home/ProcessRequest?action=".
    std::string baseUrl() const;
    // The address of the named head picture (HeadImage.h).
    std::string headUrl(const std::string& name) const;

    // Adds or replaces an action (at any time).
    void addAction(const std::string& action, WebRouter::Handler handler);
    // An action of a player: refused without a whole-number `userid`, and for
    // Access::Session unless that player is logged in.
    void addPlayerAction(const std::string& action, Access access, PlayerAction handler);
    bool hasAction(const std::string& action) const;
    std::vector<std::string> actions() const;

    // The next `times` calls of the action ("*": of any action) meet the fault; a slow
    // fault holds each answer for `seconds` at most (0: until release); a code failure
    // answers with `code`.
    void fault(const std::string& action, Fault kind, int times = kEveryTime, double seconds = 0,
               int code = 1);
    void clearFaults();
    // Lets every held answer go now.
    void release();
    // Answers being held back.
    std::size_t held() const;

    // The latest calls received (up to kCallLog), in order.
    static constexpr std::size_t kCallLog = 1024;
    std::vector<WebCall> calls() const;
    std::vector<WebCall> callsOf(const std::string& action) const;
    std::size_t countOf(const std::string& action) const;
    void clearCalls();

    // Whether a user id belongs to a player logged in on the game server from `address`
    // (the web call's). Money and private actions refuse every other id. By default the
    // world's sessions decide; a test may install its own check of the id alone.
    using SessionCheck = std::function<bool(std::int64_t uid)>;
    void setSessionCheck(SessionCheck check);
    bool isSession(std::int64_t uid, const std::string& address) const;

    world::World& world() { return *world_; }

  private:
    struct FaultRule {
        Fault kind;
        int left;
        double seconds;
        int code;
    };
    struct Server;

    WebAnswer answer(WebCall call);
    std::optional<FaultRule> takeFault(const std::string& action);
    void hold(double seconds, std::unique_lock<std::mutex>& lock);

    // Answers run one at a time, holding this.
    std::mutex dispatchMutex_;
    std::shared_ptr<world::World> world_;
    mutable std::mutex mutex_;
    std::condition_variable releasedCv_;
    std::uint64_t releases_ = 0;
    std::size_t held_ = 0;
    bool stopping_ = false;
    WebRouter router_;
    std::map<std::string, FaultRule> faults_;
    std::deque<WebCall> calls_;
    SessionCheck sessionCheck_;

    std::unique_ptr<Server> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace standin::web
