// Every test program talks only to this machine: a connection or a web request to any other
// host is refused before a name is looked up, logged, and fails the running test.
#include "engine/net/HostCheck.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace {

const bool installed = [] {
    eng::net::setHostCheck([](const std::string& host) -> std::string {
        if (eng::net::isLoopbackHost(host)) return {};
        const std::string why = "tests talk only to this machine, not to " + host;
        eng::logWarn(why);
        ADD_FAILURE() << why;
        return why;
    });
    return true;
}();

}  // namespace
