/*
 * Runs a small HTTP server on loopback and turns each request into an answer from the router. A
 * request is parsed into a call, logged, checked against the fault rules, perhaps held back, and
 * then dispatched to its handler. Two mutexes split the work: mutex_ guards the router, faults,
 * call log, session check and hold counters, while dispatchMutex_ lets one handler run at a time.
 * Handlers run without mutex_, because player actions lock it again for their session check.
 * Pictures go straight to their own routes and skip the log, the faults and the router.
 */
#include "standin/web/WebService.h"

#include <httplib.h>

#include <chrono>

#include "engine/base/Log.h"
#include "standin/web/HeadImage.h"
#include "standin/web/QrImage.h"
#include "standin/web/WebActions.h"

namespace standin::web {

namespace {

// A PNG picture, or "not found" when there is none.
void servePicture(httplib::Response& res, const std::optional<std::string>& png) {
    if (!png) {
        res.status = 404;
        return;
    }
    res.set_content(*png, "image/png");
}

// For the target "/Home/ProcessRequest?action=getqrcode&userid=5" the raw query is
// "action=getqrcode&userid=5", the action "getqrcode", and the query holds only userid. Once a
// non-empty action is found, a further action key is kept as an ordinary query key.
WebCall readCall(const httplib::Request& req) {
    WebCall call;
    call.method = req.method;
    call.path = req.path;
    call.body = req.body;
    call.remoteAddress = req.remote_addr;
    std::size_t q = req.target.find('?');
    if (q != std::string::npos) call.rawQuery = req.target.substr(q + 1);
    for (auto& [key, value] : parseQuery(call.rawQuery)) {
        if (key == "action" && call.action.empty()) {
            call.action = value;
        } else {
            call.query.emplace_back(std::move(key), std::move(value));
        }
    }
    // The OAuth calls are told apart by their path.
    if (req.path != WebService::kPath) call.action = req.path;
    return call;
}

}  // namespace

// Defined here so that the header needs no httplib. The unique_ptr to it needs the full type where
// it is destroyed, which is why the destructor is in this file too.
struct WebService::Server {
    httplib::Server http;
};

WebService::WebService() : WebService(std::make_shared<world::World>()) {}

WebService::WebService(std::shared_ptr<world::World> world) : world_(std::move(world)) {
    addDefaultActions(*this);
}

// Destroying a std::thread that is still joinable ends the program, so the listener must be joined
// first.
WebService::~WebService() {
    stop();
}

// On a service already running this changes nothing and returns true, even when another port is
// asked for.
bool WebService::start(int port) {
    if (running()) return true;
    server_ = std::make_unique<Server>();
    // One request per connection: stopping never waits for an idle client to hang up.
    server_->http.set_keep_alive_max_count(1);
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        WebAnswer a = answer(readCall(req));
        res.status = a.status;
        res.set_content(a.body, a.contentType);
    };
    server_->http.Get(kPath, handle);
    server_->http.Post(kPath, handle);
    // The QR picture of the address in `text` (the invitation address of "getqrcode").
    server_->http.Get(kQrImagePath, [](const httplib::Request& req, httplib::Response& res) {
        servePicture(res, qrPng(req.has_param("text") ? req.get_param_value("text") : ""));
    });
    // The players' head pictures, by name.
    server_->http.Get(std::string(kHeadImagePath) + R"(([^/]+)\.png)",
                      [](const httplib::Request& req, httplib::Response& res) {
                          servePicture(res, headPng(req.matches[1].str()));
                      });
    for (const char* path : kOauthPaths) server_->http.Get(path, handle);
    {
        // A stop() leaves stopping_ set, and with it set no slow answer would be held after a
        // restart.
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    // Both branches give the bound port, or a value that is not positive on failure. port_ is set
    // only after that check, so running() stays false when the bind fails.
    int bound = port == 0 ? server_->http.bind_to_any_port("127.0.0.1")
                          : (server_->http.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        server_.reset();
        return false;
    }
    port_ = bound;
    // The socket is already bound, so the thread only accepts. The wait after it keeps a stop()
    // that follows at once from coming before the listening loop has begun.
    thread_ = std::thread([this] { server_->http.listen_after_bind(); });
    while (!server_->http.is_running()) std::this_thread::yield();
    return true;
}

// The order matters: held answers are woken before the join, since the listener cannot finish
// while a request waits in hold(), and one without a time limit would wait forever. The server is
// destroyed only after the join. A second call finds no server and returns.
void WebService::stop() {
    if (!server_) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        ++releases_;
    }
    releasedCv_.notify_all();
    server_->http.stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    port_ = 0;
}

std::string WebService::host() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string WebService::baseUrl() const {
    return host() + kPath + "?action=";
}

std::string WebService::headUrl(const std::string& name) const {
    return host() + kHeadImagePath + name + ".png";
}

void WebService::addAction(const std::string& action, WebRouter::Handler handler) {
    std::lock_guard lock(mutex_);
    router_.add(action, std::move(handler));
}

bool WebService::hasAction(const std::string& action) const {
    std::lock_guard lock(mutex_);
    return router_.has(action);
}

std::vector<std::string> WebService::actions() const {
    std::lock_guard lock(mutex_);
    return router_.actions();
}

// Wraps the handler in checks that run before the transaction opens: userid first, then the
// session. The answer's code alone decides between commit and rollback; its HTTP status plays no
// part. Refused does not derive from std::exception, so it has a catch of its own and its answer
// reaches the caller unchanged.
void WebService::addPlayerAction(const std::string& action, Access access, PlayerAction handler) {
    addAction(action, [this, access, handler = std::move(handler)](const WebCall& call) {
        auto uid = call.intParam("userid");
        if (!uid || *uid <= 0) return refuse("userid missing");
        if (access == Access::Session && !isSession(*uid, call.remoteAddress))
            return refuse("未登录", 401);
        // A refusal is thrown out of the transaction, so that it rolls back.
        struct Refused {
            WebAnswer answer;
        };
        try {
            return world_->transact([&](world::Tx& tx) {
                WebAnswer a = handler(call, tx, static_cast<std::uint64_t>(*uid));
                if (a.code != 0) throw Refused{a};
                return a;
            });
        } catch (const Refused& r) {
            return r.answer;
        } catch (const std::exception& e) {
            eng::logWarn(std::string("stand-in web: an action failed: ") + e.what());
            return refuse("服务器繁忙，请稍后再试");
        }
    });
}

// A new rule replaces the action's earlier one, including what was left of its count.
void WebService::fault(const std::string& action, Fault kind, int times, double seconds, int code) {
    std::lock_guard lock(mutex_);
    faults_[action] = {kind, times, seconds, code};
}

void WebService::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

void WebService::release() {
    {
        std::lock_guard lock(mutex_);
        ++releases_;
    }
    releasedCv_.notify_all();
}

std::size_t WebService::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

std::vector<WebCall> WebService::calls() const {
    std::lock_guard lock(mutex_);
    return {calls_.begin(), calls_.end()};
}

std::vector<WebCall> WebService::callsOf(const std::string& action) const {
    std::lock_guard lock(mutex_);
    std::vector<WebCall> out;
    for (const auto& c : calls_) {
        if (c.action == action) out.push_back(c);
    }
    return out;
}

std::size_t WebService::countOf(const std::string& action) const {
    return callsOf(action).size();
}

void WebService::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

void WebService::setSessionCheck(SessionCheck check) {
    std::lock_guard lock(mutex_);
    sessionCheck_ = std::move(check);
}

// The check is copied and called without mutex_, so it may itself call the service. The test for a
// positive uid comes before the cast, which would turn -1 into a huge id.
bool WebService::isSession(std::int64_t uid, const std::string& address) const {
    SessionCheck check;
    {
        std::lock_guard lock(mutex_);
        check = sessionCheck_;
    }
    if (check) return check(uid);
    return uid > 0 && world_->isOnlineFrom(static_cast<std::uint64_t>(uid), address);
}

// The caller must hold mutex_. The action's own rule comes before "*", which is used only when the
// first is absent or spent. A rule with left 2 serves two calls and then stays at 0, skipped; a
// negative count is never lowered, so kEveryTime lasts until cleared or replaced.
std::optional<WebService::FaultRule> WebService::takeFault(const std::string& action) {
    for (const std::string& key : {action, std::string("*")}) {
        auto it = faults_.find(key);
        if (it == faults_.end() || it->second.left == 0) continue;
        FaultRule rule = it->second;
        if (it->second.left > 0) --it->second.left;
        return rule;
    }
    return std::nullopt;
}

// Called with the lock held; the wait gives it up, so other calls and release() can proceed.
// Comparing with the count seen at entry frees only answers already waiting: one that enters at 3
// leaves when the count reaches 4, and one that enters at 4 waits for the next release.
void WebService::hold(double seconds, std::unique_lock<std::mutex>& lock) {
    std::uint64_t seen = releases_;
    ++held_;
    auto released = [&] { return stopping_ || releases_ != seen; };
    if (seconds > 0) {
        releasedCv_.wait_for(lock, std::chrono::duration<double>(seconds), released);
    } else {
        releasedCv_.wait(lock, released);
    }
    --held_;
}

WebAnswer WebService::answer(WebCall call) {
    WebRouter router;
    {
        std::unique_lock lock(mutex_);
        // Logged before the faults are looked at, so calls that meet a fault are counted too. The
        // log drops its oldest entry once it passes kCallLog.
        calls_.push_back(call);
        if (calls_.size() > kCallLog) calls_.pop_front();
        // The action and the player only: other keys may be device ids or tokens.
        eng::logDebug("stand-in web: " + (call.action.empty() ? call.path : call.action) +
                      " userid " + call.param("userid").value_or("-"));
        if (auto rule = takeFault(call.action)) {
            switch (rule->kind) {
                case Fault::NotFound:
                    return {404, kTextContentType, "not found"};
                case Fault::ServerError:
                    return {500, kTextContentType, "internal server error"};
                case Fault::NotJson:
                    return {200, "text/html; charset=utf-8", "<html><body>busy</body></html>"};
                case Fault::WrongType:
                    return {200, kTextContentType, R"({"code":0,"msg":"ok","data":{}})"};
                case Fault::CodeFailure:
                    return refuse("服务器繁忙，请稍后再试", rule->code);
                case Fault::Slow:
                    hold(rule->seconds, lock);
                    break;
            }
        }
        // Copied after a hold, so an action replaced in the meantime is the one that answers, and
        // a handler may add actions while it runs.
        router = router_;
    }
    std::lock_guard lock(dispatchMutex_);
    return router.dispatch(call);
}

}  // namespace standin::web
