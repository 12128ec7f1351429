// Raising an event on the application's bus from code that may run without an application
// (the data managers, the farm, the tools): nothing happens then. (How to declare, raise
// and hear: mvc/Event.h.)
#pragma once

#include <string>
#include <type_traits>

#include "mvc/Event.h"

namespace fw::bus {

// Raises a payload by the event's name; true when somebody heard it.
bool raise(const std::string& event, const Payload& payload);

template <class... Ps>
bool notify(const Event<Ps...>& event, const std::type_identity_t<Ps>&... values) {
    return raise(event.name(), event.pack(values...));
}

}  // namespace fw::bus
