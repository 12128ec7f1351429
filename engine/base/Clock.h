// The one source of time of the engine: the monotonic clock (it keeps counting while the
// device sleeps) and the wall clock. The host installs a clock; tests install a
// ManualClock and move it by hand, so that no test ever sleeps.
#pragma once

namespace eng {

class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds with fractions since an arbitrary start; never goes back.
    virtual double monotonic() const = 0;
    // Unix time in seconds with fractions; may jump when the user changes the device clock.
    virtual double wall() const = 0;
};

class SystemClock final : public Clock {
  public:
    double monotonic() const override;
    double wall() const override;
};

class ManualClock final : public Clock {
  public:
    explicit ManualClock(double wallStart = 1'700'000'000.0) : wall_(wallStart) {}
    double monotonic() const override { return mono_; }
    double wall() const override { return wall_; }

    // Moves both clocks forward.
    void advance(double seconds) {
        mono_ += seconds;
        wall_ += seconds;
    }
    // Changes only the wall clock, as a user setting the device time does.
    void setWall(double unixSeconds) { wall_ = unixSeconds; }

  private:
    double mono_ = 0.0;
    double wall_;
};

// The installed clock; a SystemClock until a host or a test installs another.
Clock& clock();
// Installs `c` (not owned) and returns the previous one; nullptr restores the system clock.
Clock* setClock(Clock* c);

// Installs a clock for the lifetime of the scope.
class ClockScope {
  public:
    explicit ClockScope(Clock& c) : previous_(setClock(&c)) {}
    ~ClockScope() { setClock(previous_); }
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;

  private:
    Clock* previous_;
};

}  // namespace eng
