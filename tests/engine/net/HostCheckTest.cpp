// Which hosts count as this machine, and the test programs' check: a host outside is
// refused before any lookup and fails the test that asked for it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/net/HostCheck.h"

namespace {

TEST(HostCheck, ThisMachineIsLoopbackByAddressOrByItsOwnName) {
    for (const char* host : {"localhost", "LocalHost", "127.0.0.1", "127.255.3.9", "::1", "[::1]",
                             "::ffff:127.0.0.1"}) {
        EXPECT_TRUE(eng::net::isLoopbackHost(host)) << host;
    }
    for (const char* host :
         {"", "img.fernwhistle.example", "localhost.fernwhistle.example", "128.0.0.1", "0.0.0.0",
          "10.255.255.53", "192.168.10.20", "::", "::ffff:10.0.0.1", "127.0.0.1.example"}) {
        EXPECT_FALSE(eng::net::isLoopbackHost(host)) << host;
    }
}

TEST(HostCheck, ATestThatReachesOutsideFailsAndIsRefused) {
    EXPECT_TRUE(eng::net::checkHost("127.0.0.1").empty());
    std::string why;
    EXPECT_NONFATAL_FAILURE(why = eng::net::checkHost("web.fernwhistle.example"),
                            "tests talk only to this machine");
    EXPECT_NE(why.find("web.fernwhistle.example"), std::string::npos) << why;
}

}  // namespace
