// The game's clock: the game server's time, shifted by a fixed 8 hours to the game's
// calendar (UTC+8 written as if it were UTC), taken from each base record and advanced by
// the monotonic clock (which keeps counting while the device sleeps) until the next one.
// Before the first base record it gives the device's wall clock, unshifted.
#pragma once

#include <cstdint>
#include <optional>

namespace fw {

class ServerClock {
  public:
    static constexpr double kTimeZone = 8 * 3600;
    static constexpr double kDaySeconds = 86400;

    // The shift from the server's UTC seconds to the game's calendar time.
    double timeZone = kTimeZone;
    // At the last sync: the server time (shifted) and the monotonic clock's reading.
    double serverTime = 0;
    double systemTime = 0;
    // The day of the last sync; the day change also writes it.
    std::optional<std::int64_t> curDay;

    // Sync: `shifted` is the base record's server time plus timeZone.
    void setServerTime(double shifted);
    // The current server time in seconds, with the fraction.
    double getServerTime() const;
    bool isSynced() const { return synced_; }

    // ⌊t ÷ 86400⌋ and the seconds of that day.
    static std::int64_t dayNumber(double t);
    static double secondsOfDay(double t);
    std::int64_t today() const { return dayNumber(getServerTime()); }

    // Whether a tick now counts a day change: the rounded-down seconds of the day are 0, or
    // the held day differs from today's. Before the first sync (store-review mode never
    // syncs) the device's clock counts, and with no day held only its midnight does.
    bool isDayChange() const;

  private:
    bool synced_ = false;
};

}  // namespace fw
