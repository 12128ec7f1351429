/*
 * Swaps the process-wide file settings for a temporary folder during one test, and drives the
 * director's frames against a clock moved by hand. Two kinds of time run side by side: the test
 * clock, which runFrames advances, and steady wall time, which only bounds the waits. A frame with
 * a positive dt goes through settle first; waitUntil steps with zero and so does without it.
 */
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/base/FileUtils.h"
#include "engine/http/Http.h"
#include "support/LoopbackTraffic.h"

namespace fwtest {

namespace {

using WallClock = std::chrono::steady_clock;

WallClock::time_point deadline() {
    return WallClock::now() + std::chrono::duration_cast<WallClock::duration>(
                                  std::chrono::duration<double>(TestEnv::kDeadlineSeconds));
}

// How long one wait for the pumps lasts at most, so that a condition that changes without
// a socket becoming ready (a server thread's count) is seen soon.
constexpr double kWaitSlice = 0.005;

}  // namespace

std::string TestEnv::sourceDir() {
    const char* dir = std::getenv("FW_SOURCE_DIR");
    // A variable set to nothing counts as unset.
    return dir && *dir ? std::string(dir) : std::string(FW_DEFAULT_SOURCE_DIR);
}

TestEnv::TestEnv() : clockScope_(clock_) {
    auto& files = eng::FileUtils::getInstance();
    // Read before the setters below, as FileUtils is one shared instance and the destructor puts
    // these values back.
    savedWritable_ = files.getWritablePath();
    savedRoot_ = files.getPackageRoot();
    savedSearch_ = files.getSearchPaths();

    std::string tmpl = (std::filesystem::temp_directory_path() / "fwtest-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    writable_ = std::string(made ? made : tmpl.c_str()) + "/";
    files.setWritablePath(writable_);
    files.setPackageRoot(sourceDir());
    files.setSearchPaths({""});
}

TestEnv::~TestEnv() {
    // The director ends while the test's own paths still stand; the folder goes last.
    director_->end();
    auto& files = eng::FileUtils::getInstance();
    files.setWritablePath(savedWritable_);
    files.setPackageRoot(savedRoot_);
    files.setSearchPaths(savedSearch_);
    std::error_code ec;
    std::filesystem::remove_all(writable_, ec);
}

void TestEnv::runFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        if (dt > 0) settle();
        clock_.advance(dt);
        director_->mainLoop(dt);
    }
}

void TestEnv::settle() {
    const auto until = deadline();
    // Stays false until awaitWebAnswers has given a count. With 3 requests pending and 1 held back
    // the wait goes on; with 1 and 1 it ends.
    auto webWaiting = [this] { return webHeld_ && eng::http::pending() > webHeld_(); };
    while (trafficInFlight(director().pumpWaits(0)) || webWaiting()) {
        if (WallClock::now() > until) {
            ADD_FAILURE() << (webWaiting() ? "web requests still unanswered after "
                                           : "loopback traffic of the frame loop still on "
                                             "its way after ")
                          << kDeadlineSeconds << " s";
            return;
        }
        director().waitForPumps(kWaitSlice);
    }
}

void TestEnv::awaitWebAnswers(std::function<std::size_t()> held) {
    webHeld_ = std::move(held);
}

bool TestEnv::waitUntil(const std::function<bool()>& done) {
    const auto until = deadline();
    while (!done()) {
        if (WallClock::now() > until) return false;
        director().waitForPumps(kWaitSlice);
        runFrames(1, 0.f);
    }
    return true;
}

bool TestEnv::runUntil(const std::function<bool()>& done, float dt) {
    const auto until = deadline();
    while (!done()) {
        if (WallClock::now() > until) return false;
        runFrames(1, dt);
    }
    return true;
}

void TestEnv::runFor(float seconds) {
    // Part frames round up: 0.51 s is 30.6 frames, so 31 run. The small subtraction keeps a float
    // product a hair above a whole number from adding a frame.
    runFrames(static_cast<int>(std::ceil(seconds * 60.f - 1e-3f)));
}

}  // namespace fwtest
