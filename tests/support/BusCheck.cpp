// Every test program fails the running test when the bus refuses a payload of the wrong
// type: such a mismatch is never silent. Tests that raise one on purpose put their own
// handler in place (EventCatalog::setMismatchHandler) and restore this one.
#include <gtest/gtest.h>

#include "mvc/Event.h"

namespace {

const bool installed = [] {
    fw::EventCatalog::setMismatchHandler(
        [](const std::string& message) { ADD_FAILURE() << message; });
    return true;
}();

}  // namespace
