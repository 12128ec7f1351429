// How the activity and advertising data reach the game server and the web service: a
// socket command of the catalogue and a web GET. The defaults go through the frame's
// socket client; tests put fakes in.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/network/NetReply.h"
#include "engine/base/Json.h"
#include "mvc/EventArgs.h"
#include "mvc/HasSignals.h"

namespace fw {

struct ActivityLinks {
    using ReplyFn = std::function<void(const NetReply& reply)>;
    // The decoded JSON body of a web reply; nothing for a failed request or another body.
    using WebDone = std::function<void(const std::optional<eng::Json>& body)>;

    // Sends a command of the catalogue; answers what the socket client's send answers.
    std::function<int(std::string_view group, std::string_view cmd, const eng::Json& request,
                      ReplyFn done)>
        send;
    // GETs a web address through the socket client's web transport.
    std::function<void(const std::string& url, WebDone done)> webGet;

    // The frame's socket client (nothing is sent while no frame exists).
    static ActivityLinks ofFrame();
};

namespace act {

// Emits an event on the application's bus (nothing while no application exists).
void emit(const std::string& event, const EventArgs& args);
void emit(const std::string& event);
// Listens to an event of the application's bus (an empty subscription while no
// application exists).
Subscription listen(const std::string& event, Listener fn);
// Runs `fn` once after `seconds` on the scene on screen; dropped when that scene goes
// first (nothing runs while no scene is on screen).
void afterOnScene(float seconds, std::function<void()> fn);
// Shows a toast on top of the running scene.
void toast(const std::string& text);
// Emits the events in order and stops after the first one somebody heard (nothing while no
// application exists).
void emitFirstHeard(const std::vector<std::pair<std::string, EventArgs>>& entries);
// Shows the command catalogue's text of the reply's server error as a toast; false (and
// nothing shown) when the reply carries none.
bool showServerError(const NetReply& reply);
// A reply that carries data.
bool hasData(const NetReply& reply);
// The server's error code of a reply, when it carries one.
std::optional<std::int64_t> serverError(const NetReply& reply);
// A value made a whole number: the nearest, a half upwards; a text that reads as a number
// counts as that number; anything else counts as 0.
double wholeNumber(const eng::Json& value);
// A value read as a number (a numeric text included); nothing for anything else.
std::optional<double> number(const eng::Json& value);
// A member of an object, or nullptr when absent, null or not an object.
const eng::Json* member(const eng::Json& obj, std::string_view key);
// A copy of the member, or the fallback when absent, null or not an object.
eng::Json field(const eng::Json& obj, std::string_view key, eng::Json fallback = nullptr);
// Reply callbacks of a manager that may be gone when the reply comes: a bound callback
// does nothing once its owner has been destroyed.
class Lifetime {
  public:
    template <class F>
    auto bind(F fn) const {
        return [alive = std::weak_ptr<const char>(token_), fn = std::move(fn)](auto&&... args) {
            if (alive.lock()) fn(std::forward<decltype(args)>(args)...);
        };
    }

  private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

// The user id of the logged-in player (the base record's), 0 without a frame.
std::int64_t ownUid();

}  // namespace act
}  // namespace fw
