/*
 * Sets up the world's database and supplies what each transaction runs on: the time, the server
 * day, random draws and the write counter that can kill the process. The constructor fills in the
 * made-up players in a transaction of its own, before transact can run. Who is online is kept only
 * in memory, under a separate mutex, so it can be asked from inside a transaction without
 * deadlock.
 */
#include "standin/world/World.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cmath>
#include <csignal>

#include "engine/base/Clock.h"
#include "standin/world/MadeUp.h"

namespace standin::world {

namespace {

// XORed into the seed; another value would give populate different draws for the same seed.
constexpr std::uint64_t kMadeUpDraws = 0x6d61646575702d31;

}  // namespace

std::int64_t Random::between(std::int64_t lo, std::int64_t hi) {
    // The distribution requires lo <= hi; an empty or single-value range returns lo without using
    // up a draw.
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(engine_);
}

bool Random::chance(double p) {
    // Takes a draw whatever p is, so later results do not shift with p; a p of 0 or less is never
    // true.
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine_) < p;
}

void CrashSwitch::onWrite() {
    // A count starting at 0 never fires, and 3 kills on the third call. SIGKILL cannot be caught,
    // so no destructor or rollback runs.
    if (left_ > 0 && --left_ == 0) std::raise(SIGKILL);
}

std::int64_t serverDay(std::int64_t seconds) {
    constexpr std::int64_t kZone = 8 * 3600;
    constexpr std::int64_t kDay = 86400;
    const std::int64_t t = seconds + kZone;
    // Division truncates toward zero, so negative times are shifted to round down: t = -1 gives
    // -86400 / 86400 = -1, not day 0.
    return t >= 0 ? t / kDay : (t - kDay + 1) / kDay;
}

World::World(Options options)
    : options_(std::move(options)),
      db_(options_.path),
      random_(options_.seed),
      crash_(options_.crashAfterWrites) {
    // The made-up players come from the seed, but from draws of their own, so that they
    // change none of the world's later draws; and before the crash switch counts writes.
    SQLite::Transaction t(db_.sqlite());
    Random draws(random_.seed() ^ kMadeUpDraws);
    // Counts in no day: a world made before a test installs its clock must not take the
    // day of another clock as the latest one.
    const std::int64_t seconds = now();
    Tx tx(db_.sqlite(), seconds, serverDay(seconds), draws);
    madeup::populate(tx);
    t.commit();
}

std::int64_t World::now() const {
    const eng::Clock& c = options_.clock ? *options_.clock : eng::clock();
    return static_cast<std::int64_t>(std::floor(c.wall()));
}

// Runs inside transact's transaction, so a new day is rolled back too if fn throws. With 20000
// stored, a clock at day 19999 still gets 20000 and nothing is written.
std::int64_t World::countingDay(std::int64_t seconds) {
    const std::int64_t day = serverDay(seconds);
    SQLite::Statement read(db_.sqlite(),
                           "SELECT value FROM counters WHERE owner = 'w' AND name = 'day' AND "
                           "daily = 0");
    if (read.executeStep() && read.getColumn(0).getInt64() >= day) {
        return read.getColumn(0).getInt64();
    }
    SQLite::Statement write(
        db_.sqlite(),
        "INSERT INTO counters (owner, name, daily, day, value) "
        "VALUES ('w', 'day', 0, -1, ?) "
        "ON CONFLICT (owner, name, daily) DO UPDATE SET value = excluded.value");
    write.bind(1, day);
    write.exec();
    return day;
}

void World::setOnline(std::uint64_t session, std::uint64_t uid, std::string address) {
    std::lock_guard lock(onlineMutex_);
    online_[session] = {uid, std::move(address)};
}

void World::setOffline(std::uint64_t session) {
    std::lock_guard lock(onlineMutex_);
    online_.erase(session);
}

bool World::isOnline(std::uint64_t uid) const {
    std::lock_guard lock(onlineMutex_);
    // The map is keyed by session, so a player with two sessions stays online until both are
    // erased.
    return std::any_of(online_.begin(), online_.end(),
                       [uid](const auto& entry) { return entry.second.uid == uid; });
}

bool World::isOnlineFrom(std::uint64_t uid, const std::string& address) const {
    std::lock_guard lock(onlineMutex_);
    return std::any_of(online_.begin(), online_.end(), [&](const auto& entry) {
        return entry.second.uid == uid && entry.second.address == address;
    });
}

}  // namespace standin::world
