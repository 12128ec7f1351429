// Failures inside callbacks never take the process down: every place where the engine
// calls back into the client (timers, actions, touches, replies, timeline events) runs the
// callback through `guarded`, which catches the failure and hands its message to the
// installed handler (the client prints it and, on phones, reports it).
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// Receives the failure message and where it happened; returns the traceback text.
using ErrorHandler = std::function<std::string(const std::string& message)>;

void setErrorHandler(ErrorHandler handler);
// Reports a failure as if a callback had raised it; returns the handler's text.
std::string reportError(std::string_view where, std::string_view message);

// Runs `fn`; a thrown failure is reported and false returned.
template <class Fn>
bool guarded(std::string_view where, Fn&& fn) {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (const std::exception& e) {
        reportError(where, e.what());
    } catch (...) {
        reportError(where, "unknown failure");
    }
    return false;
}

}  // namespace eng
