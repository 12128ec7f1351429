// How the advertising and activity data reach the game server and the web service, as a
// pair of replaceable calls (the defaults are the frame's, from ServerLinks.h; tests put
// fakes in), and the few helpers they share for reading replies.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/manager/ServerLinks.h"
#include "engine/base/Json.h"
#include "mvc/HasSignals.h"

namespace fw {

struct ActivityLinks {
    using ReplyFn = links::ReplyFn;
    using WebDone = links::WebDone;

    // Sends a command of the catalogue; answers what the socket client's send answers.
    links::SendFn send = links::sendCommand;
    // GETs a web address; `done` gets the decoded object of a status-200 reply, or nothing.
    links::WebGetFn webGet = links::webGet;

    static ActivityLinks ofFrame() { return {}; }
};

namespace act {

// Emits the events in order and stops after the first one somebody heard (nothing while no
// application exists); the entries are made with `kEvent.entry(values...)`.
void emitFirstHeard(const std::vector<EventEntry>& entries);
// Listens to an event of the application's bus (an empty subscription while no
// application exists).
Subscription listenTo(const EventKey& event, const ListenerPtr& fn);
template <class... Ps, class F>
Subscription listen(const Event<Ps...>& event, F fn) {
    return listenTo(event, event.listener(std::move(fn)));
}
// Shows a text that came from outside (a server's message) as a toast, as typed: it cannot
// form markup.
void toastOutside(const std::string& text);
// A value made a whole number: the nearest, a half upwards; a text that reads as a number
// counts as that number; anything else counts as 0.
double wholeNumber(const eng::Json& value);
// A value read as a number (a numeric text included); nothing for anything else.
std::optional<double> number(const eng::Json& value);
// A member of an object, or nullptr when absent, null or not an object.
const eng::Json* member(const eng::Json& obj, std::string_view key);
// A copy of the member, or the fallback when absent, null or not an object.
eng::Json field(const eng::Json& obj, std::string_view key, eng::Json fallback = nullptr);

}  // namespace act
}  // namespace fw
