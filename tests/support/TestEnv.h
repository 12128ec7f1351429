// A fresh engine for one test: its own director, a manual clock, a temporary writable
// directory (removed afterwards) and the package root at the project's source folder.
// The clock moves only when the test moves it, and never while bytes between the frame
// loop's loopback sockets are on their way, so that load on the machine cannot make an
// answer late in the test's time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"

namespace fwtest {

class TestEnv {
  public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    eng::Director& director() { return director_.get(); }
    eng::ManualClock& clock() { return clock_; }
    eng::FileUtils& files() { return eng::FileUtils::getInstance(); }
    // The temporary writable directory, ending in '/'.
    const std::string& writable() const { return writable_; }

    // Runs frames of `dt` seconds, moving the clock with them. Before the clock moves, the
    // loopback traffic of the frame loop's own sockets settles (see settle()).
    void runFrames(int count, float dt = 1.f / 60.f);
    // Runs frames of 1/60 s until `seconds` have passed.
    void runFor(float seconds);

    // Runs the pumps, the clock standing still, until no loopback traffic between the
    // sockets of the frame loop is on its way: every byte one of them wrote to another has
    // been read, every connection to one of their listeners accepted, every byte that
    // arrived read. It waits for bytes, never for answers: a request a server drops lets
    // the clock move on to its time-out. Fails the test when the deadline passes first.
    void settle();
    // From now on settle() also waits until every web request has its answer, except as
    // many as `held` says an in-process server holds back on purpose: for tests whose web
    // service runs in this process (on threads of its own) and answers at once.
    void awaitWebAnswers(std::function<std::size_t()> held);
    // Frames that leave the clock where it is, waiting between them for what the pumps
    // wait on, until `done` holds; false when the deadline passed first.
    bool waitUntil(const std::function<bool()>& done);
    // Frames of `dt` seconds, moving the clock, until `done` holds; false when the deadline
    // passed first.
    bool runUntil(const std::function<bool()>& done, float dt = 1.f / 60.f);
    // The longest settle() and the waits wait, in seconds of wall time: far beyond what a
    // loopback answer takes on a loaded machine, well within a test's time limit.
    static constexpr double kDeadlineSeconds = 60;

    // The project's source folder: FW_SOURCE_DIR when set, else the folder the tests were
    // built from.
    static std::string sourceDir();

  private:
    eng::ManualClock clock_;
    eng::ClockScope clockScope_;
    eng::DirectorScope director_;
    std::string writable_;
    std::string savedWritable_;
    std::string savedRoot_;
    std::vector<std::string> savedSearch_;
    std::function<std::size_t()> webHeld_;
};

}  // namespace fwtest
