// The stand-in web service on a loopback port the system picks, and a frame loop that
// waits on the sockets between frames until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include "engine/http/Http.h"
#include "standin/web/WebService.h"
#include "support/TestEnv.h"

namespace fwtest {

class WebLoopback : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(service.start(0)); }
    void TearDown() override { service.stop(); }

    template <class Pred>
    bool runUntil(Pred done, int rounds = 3000) {
        for (int i = 0; i < rounds && !done(); ++i) {
            eng::http::waitForActivity(5);
            env.runFrames(1);
        }
        return done();
    }
    // Runs a few frames with the sockets, for "nothing more happens" checks.
    void settle(int rounds = 20) {
        for (int i = 0; i < rounds; ++i) {
            eng::http::waitForActivity(5);
            env.runFrames(1);
        }
    }

    TestEnv env;
    standin::web::WebService service;
};

}  // namespace fwtest
