// A fresh engine for one test: its own director, a manual clock, a temporary writable
// directory (removed afterwards) and the package root at the project's source folder.
#pragma once

#include <string>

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

    // Runs frames of `dt` seconds, moving the clock with them.
    void runFrames(int count, float dt = 1.f / 60.f);
    // Runs frames of 1/60 s until `seconds` have passed.
    void runFor(float seconds);

    // The project's source folder.
    static std::string sourceDir();

  private:
    eng::ManualClock clock_;
    eng::ClockScope clockScope_;
    eng::DirectorScope director_;
    std::string writable_;
    std::string savedWritable_;
    std::string savedRoot_;
    std::vector<std::string> savedSearch_;
};

}  // namespace fwtest
