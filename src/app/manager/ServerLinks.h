// What the data managers reach of the running frame, in one place: a socket command, a
// web GET and the toast of a server error (the bus: mvc/Bus.h). Each works without a frame (a send
// is NotSent, a GET answers nothing, a toast or an event is dropped), so managers made
// outside a frame stay usable.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/network/NetReply.h"
#include "engine/base/Json.h"

namespace fw::links {

using ReplyFn = std::function<void(const NetReply& reply)>;
using SendFn = std::function<int(std::string_view group, std::string_view cmd,
                                 const eng::Json& request, ReplyFn done)>;
using WebDone = std::function<void(const std::optional<eng::Json>& reply)>;
using WebGetFn = std::function<void(const std::string& url, WebDone done)>;

// A command of the catalogue through the frame's socket client; a SendResult (NetReply.h).
int sendCommand(std::string_view group, std::string_view cmd, const eng::Json& request,
                ReplyFn done);
// A GET through the socket client's web transport: `done` gets the decoded object of a
// status-200 reply, or nothing.
void webGet(const std::string& url, WebDone done);
// The catalogue's text of a server error code, as a toast.
void showServerError(int code);
// Whether a reply carries data (a server error or a local failure carries none).
bool hasData(const NetReply& reply);
// True when the reply carries a server error, whose code then goes to `show`.
bool serverError(const NetReply& reply, const std::function<void(int code)>& show);
void toast(const std::string& text);
// The player's id and the game's clock, from the base record.
std::int64_t ownUid();
double serverTime();
bool appStoreReview();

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

}  // namespace fw::links
