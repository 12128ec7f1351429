/*
 * Holds a server time and the monotonic reading taken with it, and adds the time elapsed since, so
 * changing the device's date after a sync does not move the clock.
 */
#include "app/manager/ServerClock.h"

#include <cmath>

#include "engine/base/Clock.h"

namespace fw {

void ServerClock::setServerTime(double shifted) {
    serverTime = shifted;
    systemTime = eng::clock().monotonic();
    curDay = dayNumber(shifted);
    synced_ = true;
}

double ServerClock::getServerTime() const {
    if (!synced_) return eng::clock().wall();
    return eng::clock().monotonic() - systemTime + serverTime;
}

std::int64_t ServerClock::dayNumber(double t) {
    // Floor, not truncation, keeps negative times consistent: -1 gives day -1 and second 86399.
    return static_cast<std::int64_t>(std::floor(t / kDaySeconds));
}

double ServerClock::secondsOfDay(double t) {
    return t - kDaySeconds * static_cast<double>(dayNumber(t));
}

bool ServerClock::isDayChange() const {
    const double now = getServerTime();
    if (std::floor(secondsOfDay(now)) == 0) return true;
    return curDay && *curDay != dayNumber(now);
}

}  // namespace fw
