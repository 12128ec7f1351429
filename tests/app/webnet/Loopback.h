// The stand-in web service on a loopback port the system picks, and a frame loop that
// waits on the sockets between frames until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/http/Http.h"
#include "standin/web/WebService.h"
#include "support/TestEnv.h"

namespace fwtest {

class WebLoopback : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(service.start(0));
        env.awaitWebAnswers([this] { return service.held(); });
    }
    void TearDown() override { service.stop(); }

    bool runUntil(const std::function<bool()>& done) { return env.runUntil(done); }
    // Runs a few frames with the sockets, for "nothing more happens" checks.
    void settle(int rounds = 20) { env.runFrames(rounds); }

    TestEnv env;
    standin::web::WebService service;
};

}  // namespace fwtest
