// One transaction of the stand-in's world, as a handler sees it: statements with bound
// values on the database, the server time and day at its start, and the world's seeded
// random source. It lives only inside World::transact, which commits it when the handler
// returns and rolls it back when the handler throws.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <concepts>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace standin::world {

// The world's random source: seeded, so that a run with the same seed and the same
// requests draws the same numbers.
class Random {
  public:
    explicit Random(std::uint64_t seed) : engine_(seed), seed_(seed) {}
    // A whole number from `lo` to `hi`, both included (`lo` when hi < lo).
    std::int64_t between(std::int64_t lo, std::int64_t hi);
    // True with the probability `p` (0 to 1).
    bool chance(double p);
    std::uint64_t seed() const { return seed_; }

  private:
    std::mt19937_64 engine_;
    std::uint64_t seed_;
};

// The server's day of a time in server seconds: the game's days run in UTC+8.
std::int64_t serverDay(std::int64_t seconds);

// A result row of a query.
class Row {
  public:
    explicit Row(SQLite::Statement& s) : s_(s) {}
    std::int64_t num(int column) const { return s_.getColumn(column).getInt64(); }
    std::string str(int column) const { return s_.getColumn(column).getString(); }
    bool isNull(int column) const { return s_.getColumn(column).isNull(); }

  private:
    SQLite::Statement& s_;
};

// Counts the writes to the database; at the chosen one it kills the program on the spot
// (SIGKILL), as a crash would, for the tests of what a crash leaves. 0: never.
class CrashSwitch {
  public:
    explicit CrashSwitch(std::int64_t afterWrites = 0) : left_(afterWrites) {}
    void onWrite();

  private:
    std::int64_t left_;
};

class Tx {
  public:
    Tx(SQLite::Database& db, std::int64_t now, std::int64_t day, Random& random,
       CrashSwitch* crash = nullptr)
        : db_(db), now_(now), day_(day), random_(random), crash_(crash) {}
    Tx(const Tx&) = delete;
    Tx& operator=(const Tx&) = delete;

    // Server seconds at the start of the transaction.
    std::int64_t now() const { return now_; }
    // The server day the world counts in: the day of now(), or the latest day the world
    // has counted in when the clock stands before it (World::transact).
    std::int64_t day() const { return day_; }
    Random& random() { return random_; }

    // Runs a statement; returns the rows it changed.
    template <class... A>
    int exec(const std::string& sql, const A&... args) {
        SQLite::Statement s(db_, sql);
        bindAll(s, args...);
        const int changed = s.exec();
        if (crash_) crash_->onWrite();
        return changed;
    }
    // The first column of the first row, or nothing (no row, or NULL).
    template <class... A>
    std::optional<std::int64_t> number(const std::string& sql, const A&... args) {
        SQLite::Statement s(db_, sql);
        bindAll(s, args...);
        if (!s.executeStep() || s.getColumn(0).isNull()) return std::nullopt;
        return s.getColumn(0).getInt64();
    }
    template <class... A>
    std::optional<std::string> text(const std::string& sql, const A&... args) {
        SQLite::Statement s(db_, sql);
        bindAll(s, args...);
        if (!s.executeStep() || s.getColumn(0).isNull()) return std::nullopt;
        return s.getColumn(0).getString();
    }
    // Calls `each(const Row&)` for every row.
    template <class Fn, class... A>
    void rows(const std::string& sql, Fn&& each, const A&... args) {
        SQLite::Statement s(db_, sql);
        bindAll(s, args...);
        while (s.executeStep()) each(Row(s));
    }
    std::int64_t lastId() const { return db_.getLastInsertRowid(); }

  private:
    template <std::integral T>
    static void bindOne(SQLite::Statement& s, int i, T v) {
        s.bind(i, static_cast<std::int64_t>(v));
    }
    static void bindOne(SQLite::Statement& s, int i, double v) { s.bind(i, v); }
    static void bindOne(SQLite::Statement& s, int i, const std::string& v) { s.bind(i, v); }
    static void bindOne(SQLite::Statement& s, int i, std::string_view v) {
        s.bind(i, std::string(v));
    }
    static void bindOne(SQLite::Statement& s, int i, const char* v) { s.bind(i, v); }
    template <class... A>
    static void bindAll(SQLite::Statement& s, const A&... args) {
        int i = 0;
        (bindOne(s, ++i, args), ...);
    }

    SQLite::Database& db_;
    std::int64_t now_;
    std::int64_t day_;
    Random& random_;
    CrashSwitch* crash_;
};

}  // namespace standin::world
