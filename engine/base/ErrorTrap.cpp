/*
 * Holds the one installed handler and passes it each failure as text, the place on a line of its
 * own; without a handler the text goes to the error log.
 */
#include "engine/base/ErrorTrap.h"

#include "engine/base/Log.h"

namespace eng {
namespace {

ErrorHandler& handler() {
    static ErrorHandler h;
    return h;
}

}  // namespace

void setErrorHandler(ErrorHandler h) {
    handler() = std::move(h);
}

std::string reportError(std::string_view where, std::string_view message) {
    std::string text = std::string(message);
    if (!where.empty()) text += "\n  in " + std::string(where);
    if (handler()) return handler()(text);
    logError(text);
    return text;
}

}  // namespace eng
