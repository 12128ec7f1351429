// Hearing declared events in tests: every raise reaches the test as (name, arguments), the
// payload's values as view-style arguments (plain data as JSON), so a test can look at what
// went out the way a view reads its arguments.
#pragma once

#include <functional>
#include <string>

#include "G.h"
#include "mvc/AppBase.h"
#include "mvc/EventArgs.h"

namespace fwtest {

using Heard = std::function<void(const std::string& name, const fw::EventArgs& args)>;

template <class... Ps>
fw::Subscription tap(const fw::Event<Ps...>& event, Heard fn) {
    return fw::G::app().on(event, [&event, fn](const Ps&... values) {
        fn(event.name(), fw::EventArgs::of(values...));
    });
}

// A payload of the event as view-style arguments (none when it is of another type).
template <class... Ps>
fw::EventArgs argsOf(const fw::Event<Ps...>&, const fw::Payload& payload) {
    const auto* values = payload.get<std::tuple<Ps...>>();
    if (!values) return {};
    return std::apply([](const Ps&... v) { return fw::EventArgs::of(v...); }, *values);
}

// Taps each of the events into the subscription list `subs`.
template <class Subs, class... Es>
void tapEach(Subs& subs, const Heard& fn, const Es&... events) {
    (subs.emplace_back(tap(events, fn)), ...);
}

}  // namespace fwtest
