/*
 * Reads the system's clocks as seconds in a double and keeps a pointer to the clock in use; while
 * none is installed, clock() answers a SystemClock made on first use.
 */
#include "engine/base/Clock.h"

#include <ctime>

namespace eng {
namespace {

double readClock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

SystemClock& systemClock() {
    static SystemClock instance;
    return instance;
}

Clock* installed = nullptr;

}  // namespace

double SystemClock::monotonic() const {
    // On Linux CLOCK_MONOTONIC would leave out the time spent suspended.
    return readClock(CLOCK_BOOTTIME);
}
double SystemClock::wall() const {
    return readClock(CLOCK_REALTIME);
}

Clock& clock() {
    return installed ? *installed : systemClock();
}

Clock* setClock(Clock* c) {
    Clock* previous = installed;
    installed = c;
    return previous;
}

}  // namespace eng
