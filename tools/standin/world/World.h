// The stand-in's world: one model of every player behind the game server and the web
// service, kept in SQLite (Database.h). Every read and change runs in transact(), one
// transaction under the world's lock, so that the game server (polled on the main thread)
// and the web service (on its own threads) never see a change half made, and a payment
// and its record are stored together or not at all.
//
// Time comes from a clock (the engine's clock unless another is given, so a test's manual
// clock moves the server's days); randomness from a generator seeded by the options.
#pragma once

#include <SQLiteCpp/Transaction.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

#include "standin/world/Database.h"
#include "standin/world/Tx.h"

namespace eng {
class Clock;
}

namespace standin::world {

class World {
  public:
    struct Options {
        // A database file, or Database::kInMemory.
        std::string path = Database::kInMemory;
        std::uint64_t seed = 1;
        // Not owned; nullptr: the engine's installed clock at every call.
        const eng::Clock* clock = nullptr;
        // Kill the program after this many writes (CrashSwitch); 0: never.
        std::int64_t crashAfterWrites = 0;
    };

    World() : World(Options{}) {}
    explicit World(Options options);
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Runs `fn(Tx&)` in one transaction: committed when it returns, rolled back when it
    // throws (the exception goes on). Never call transact from inside `fn`.
    template <class Fn>
    auto transact(Fn&& fn) -> std::invoke_result_t<Fn, Tx&> {
        std::lock_guard lock(mutex_);
        SQLite::Transaction t(db_.sqlite());
        const std::int64_t seconds = now();
        Tx tx(db_.sqlite(), seconds, countingDay(seconds), random_, &crash_);
        if constexpr (std::is_void_v<std::invoke_result_t<Fn, Tx&>>) {
            std::forward<Fn>(fn)(tx);
            t.commit();
        } else {
            auto result = std::forward<Fn>(fn)(tx);
            t.commit();
            return result;
        }
    }

    // Server seconds now, and their day.
    std::int64_t now() const;
    std::int64_t today() const { return serverDay(now()); }
    std::uint64_t seed() const { return random_.seed(); }
    const std::string& path() const { return db_.path(); }

    // The players logged in on the game server, by session, with the address their
    // connection comes from: the web service's money and private actions serve only them,
    // and only to a call from that address.
    void setOnline(std::uint64_t session, std::uint64_t uid, std::string address = {});
    void setOffline(std::uint64_t session);
    bool isOnline(std::uint64_t uid) const;
    bool isOnlineFrom(std::uint64_t uid, const std::string& address) const;

  private:
    // The day of `seconds`, kept from going back: a clock stepped back is not a new day,
    // so no daily allowance, sign-in or claim of the day starts again. The latest day
    // is kept in the database (a counter of the world itself), across restarts.
    std::int64_t countingDay(std::int64_t seconds);

    Options options_;
    Database db_;
    Random random_;
    CrashSwitch crash_;
    std::mutex mutex_;
    mutable std::mutex onlineMutex_;
    struct Online {
        std::uint64_t uid = 0;
        std::string address;
    };
    std::map<std::uint64_t, Online> online_;
};

}  // namespace standin::world
