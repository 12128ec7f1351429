// The stand-in's world: its database schema and version, what a migration takes over,
// transactions that apply whole or not at all, the day change of daily counters on the
// injected clock, and payments with their ledger.
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "standin/world/Accounts.h"
#include "standin/world/LimitFruits.h"
#include "standin/world/Piggy.h"
#include "standin/world/Progress.h"
#include "standin/world/Wallet.h"
#include "standin/world/World.h"
#include "support/TestEnv.h"

namespace standin::world {
// In Migrations.cpp.
const std::vector<Migration>& migrations();
}  // namespace standin::world

namespace {

using namespace standin::world;

// Every world in these tests is a local of the test body, so it is gone before the fixture's clock
// it points to.
class WorldTest : public ::testing::Test {
  protected:
    // Without a path the world lives in memory and starts empty; tests that reopen or damage a
    // database pass a file.
    World::Options options(const std::string& path = Database::kInMemory) {
        World::Options o;
        o.path = path;
        o.clock = &clock;
        return o;
    }
    // Creates the player in a transaction of its own, so the row is committed before the test goes
    // on and a later rollback can't take it away.
    std::uint64_t newPlayer(World& w, const std::string& openid) {
        return w.transact([&](Tx& tx) { return accounts::create(tx, {openid}); });
    }

    fwtest::TestEnv env;
    // 2023-11-15 06:13:20 in UTC+8 at the start.
    eng::ManualClock clock{1'700'000'000.0};
};

TEST_F(WorldTest, AFileKeepsItsPlayersAndItsSchemaVersionAcrossOpenings) {
    const std::string path = env.writable() + "standin.db";
    std::uint64_t uid = 0;
    {
        // The inner scope closes the first world before the second opens, as a file can't be held
        // by two worlds at once. What is read afterwards therefore comes from the file, not from
        // memory.
        World w(options(path));
        uid = newPlayer(w, "keeper");
        w.transact([&](Tx& tx) { wallet::pay(tx, uid, Currency::CashCoin, 300, 3); });
    }
    World again(options(path));
    again.transact([&](Tx& tx) {
        EXPECT_EQ(accounts::find(tx, uid)->openid, "keeper");
        EXPECT_EQ(wallet::balance(tx, uid, Currency::CashCoin), 300);
    });
    // A plain SQLite connection, read-only by default, looks at the version stamp without going
    // through the code under test.
    SQLite::Database raw(path);
    EXPECT_EQ(raw.execAndGet("PRAGMA user_version").getInt(), Database::latestVersion());
}

TEST_F(WorldTest, ADatabaseOfANewerSchemaIsRefused) {
    const std::string path = env.writable() + "newer.db";
    {
        SQLite::Database raw(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        raw.exec("PRAGMA user_version = " + std::to_string(Database::latestVersion() + 1));
    }
    EXPECT_THROW(World w(options(path)), DatabaseError);
}

// The dividend fruits were a record of the client's store: the migration that makes them
// the server's takes over what the server's own books say, not what the record says.
TEST_F(WorldTest, TheFruitsOfAnOlderDatabaseComeFromTheServersBooksNotFromTheRecord) {
    const std::string path = env.writable() + "older.db";
    {
        SQLite::Database raw(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Builds a version 3 database by hand: the first migrations are run as plain SQL and the
        // version is stamped below, so that opening it as a World has the later migrations still
        // to do.
        for (const Migration& m : migrations()) {
            if (m.version <= 3) raw.exec(m.sql);
        }
        raw.exec("PRAGMA user_version = 3");
        std::string forged = R"({"fruits":[)";
        // Ten fruits of 1000000 each, where the server gives three of 100, 200 and 500 fen. Had
        // the migration believed the record, these ids and amounts would show up in the checks
        // below.
        for (int id = 1; id <= 10; ++id) {
            forged += std::string(id > 1 ? "," : "") + R"({"id":)" + std::to_string(id) +
                      R"(,"type":0,"limit_time":0,"get_time":0,"redbag_count":1000000})";
        }
        forged += R"(],"claims":[]})";
        raw.exec(
            "INSERT INTO players (uid, reg_tm) VALUES (100001, 5000), (100002, 6000), "
            "(100003, 7000)");
        SQLite::Statement put(raw, "INSERT INTO records (uid, name, body) VALUES (?, ?, ?)");
        // Three kinds of player: a forged record, a record that can't be parsed, and a player with
        // no fruit record at all.
        for (auto [uid, name, body] : {std::tuple{100001, "limit_fruit", forged},
                                       {100002, "limit_fruit", std::string("not json")},
                                       {100003, "goldCoin", std::string(R"({"goldCoin":5})")}}) {
            put.bind(1, uid);
            put.bind(2, name);
            put.bind(3, body);
            put.exec();
            // SQLite refuses to bind to a statement that has been stepped until it is reset; the
            // next round then overwrites all three values.
            put.reset();
        }
        // Player 100001 claimed the ripe starting fruit and one forged fruit: both were paid.
        raw.exec(
            "INSERT INTO ledger (uid, tm, currency, amount, source, balance) VALUES "
            "(100001, 8000, 'manor_cash', 10000, 14, 10000), "
            "(100001, 8100, 'manor_cash', 100000000, 14, 100010000), "
            "(100001, 8200, 'manor_cash', 500, 13, 100010500)");
    }
    // Opening the file runs the outstanding migrations. The raw connection and its statement were
    // closed by the scope above.
    World w(options(path));
    w.transact([&](Tx& tx) {
        auto fruitsOf = [&](std::uint64_t uid) {
            std::vector<std::pair<std::int64_t, std::int64_t>> out;  // id, fen
            for (const auto& f : limitfruits::of(tx, uid)) out.emplace_back(f.id, f.fen);
            return out;
        };
        using Fruits = std::vector<std::pair<std::int64_t, std::int64_t>>;
        // The ledger counts 100 manor cash to the fen, so the line of 10000 is fruit 1's 100 fen
        // and that fruit is gone. The line of 100000000 is 1000000 fen, which matches neither
        // fruit 2 nor fruit 3, so both remain.
        EXPECT_EQ(fruitsOf(100001), (Fruits{{2, 200}, {3, 500}}));
        // An unreadable record costs the player nothing: with no claim in the ledger, all three
        // starting fruits are there.
        EXPECT_EQ(fruitsOf(100002), (Fruits{{1, 100}, {2, 200}, {3, 500}}));
        EXPECT_TRUE(fruitsOf(100003).empty());
        // The fruit's start is the player's registration time, reg_tm 6000 above, not the moment
        // of the migration.
        EXPECT_EQ(limitfruits::of(tx, 100002).front().getTime, 6000) << "given at the start";
        // The mark goes with the fruits: the two players who had a fruit record carry it, the
        // third has neither fruits nor mark.
        for (std::uint64_t uid : {100001, 100002})
            EXPECT_TRUE(progress::claimed(tx, uid, limitfruits::kGiven)) << uid;
        EXPECT_FALSE(progress::claimed(tx, 100003, limitfruits::kGiven));
        // The claims are the ledger's, newest first.
        const auto claims = limitfruits::claims(tx, 100001, 0, 10);
        // Three ledger lines make two claims, since the 500 has source 13 and the claims have
        // source 14.
        ASSERT_EQ(claims.size(), 2u);
        EXPECT_EQ(claims[0].fen, 1000000);
        EXPECT_EQ(claims[0].time, 8100);
        EXPECT_EQ(claims[1].fen, 100);
        EXPECT_EQ(claims[1].limitTime, 3600);
        EXPECT_EQ(tx.number("SELECT COUNT(*) FROM records WHERE name = 'limit_fruit'"), 0);
        // The fruit records are dropped once taken over, even the unreadable one; what remains is
        // the third player's goldCoin record.
        EXPECT_EQ(tx.number("SELECT COUNT(*) FROM records"), 1) << "the client's own stay";
    });
}

TEST_F(WorldTest, AFileThatIsNoSoundDatabaseOfOursIsRefusedAndLeftAsItIs) {
    const std::string good = env.writable() + "good.db";
    {
        World w(options(good));
        // Enough players to make the file longer than three blocks of 4096 bytes, so that the
        // damage below falls inside it.
        for (int i = 0; i < 200; ++i) newPlayer(w, "player-" + std::to_string(i));
    }
    auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    auto write = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    std::string damaged = bytesOf(good);
    ASSERT_GT(damaged.size(), 3u * 4096);
    // A fixed seed gives the same noise in every run.
    std::mt19937 noise(7);
    // Overwrites bytes 4096 to 8191 and leaves the first block alone. The SQLite header is
    // therefore still valid, and a check of the header alone would let this file through.
    for (std::size_t i = 4096; i < 2 * 4096; ++i) damaged[i] = static_cast<char>(noise());
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"noise", damaged}, {"text", "name,score\nann,3\n"}};
    for (const Case& c : cases) {
        const std::string path = env.writable() + c.name + ".db";
        // The temporary stream in `write` is closed when its statement ends, so the bytes are on
        // disk before the world opens the file.
        write(path, c.bytes);
        EXPECT_THROW(World w(options(path)), DatabaseError) << c.name;
        // The refusal must come before anything is written; a schema created or a version stamped
        // first would change these bytes.
        EXPECT_EQ(bytesOf(path), c.bytes) << c.name << " must be left as it was";
    }
    const std::string other = env.writable() + "other.db";
    {
        // A sound SQLite file whose table is none of ours: it passes as a database and has to be
        // refused for its content.
        SQLite::Database raw(other, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        raw.exec("CREATE TABLE notes (text TEXT)");
    }
    EXPECT_THROW(World w(options(other)), DatabaseError) << "another program's database";
}

// The second world is opened while the first is alive and must fail with a message that says why;
// once the first is closed, the file can be opened again.
TEST_F(WorldTest, AFileIsOpenedByOneWorldAtATime) {
    const std::string path = env.writable() + "standin.db";
    {
        World first(options(path));
        try {
            World second(options(path));
            ADD_FAILURE() << "a second world opened the same file";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("in use by another stand-in"), std::string::npos)
                << e.what();
        }
        // The refused attempt must leave the first world able to write. The count of 1 below shows
        // that this player reached the file.
        newPlayer(first, "still-mine");
    }
    World after(options(path));
    after.transact([&](Tx& tx) { EXPECT_EQ(accounts::count(tx), 1); });
}

TEST_F(WorldTest, AFailedTransactionLeavesNothingBehind) {
    World w(options());
    const auto uid = newPlayer(w, "p");
    // The payment succeeds before the throw, so there is something to undo. The exception also
    // passes through transact to the caller instead of being swallowed.
    EXPECT_THROW(w.transact([&](Tx& tx) {
        wallet::pay(tx, uid, Currency::RedPack, 500, 10);
        throw std::runtime_error("stop halfway");
    }),
                 std::runtime_error);
    w.transact([&](Tx& tx) {
        EXPECT_EQ(wallet::balance(tx, uid, Currency::RedPack), 0);
        // Balance and ledger are undone together; a line left here would record money the player
        // never got.
        EXPECT_TRUE(wallet::history(tx, uid, Currency::RedPack, 0, 10).empty());
    });
}

TEST_F(WorldTest, AChargeNeedsTheBalanceAndEveryChangeIsInTheLedger) {
    World w(options());
    const auto uid = newPlayer(w, "p");
    w.transact([&](Tx& tx) {
        wallet::pay(tx, uid, Currency::CashCoin, 3000, 2);
        // One more than the 3000 held is refused outright, not paid in part. The next charge still
        // finds the full 3000 and returns the balance left, 3000 - 1000 = 2000.
        EXPECT_FALSE(wallet::charge(tx, uid, Currency::CashCoin, 3001, 30));
        EXPECT_EQ(wallet::charge(tx, uid, Currency::CashCoin, 1000, 30), 2000);
        EXPECT_EQ(wallet::balance(tx, uid, Currency::RedPack), 0) << "currencies are apart";
        const auto lines = wallet::history(tx, uid, Currency::CashCoin, 0, 10);
        // The refused charge left no line, so there are two. They come newest first, a charge is
        // negative, and each carries the balance after it.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].amount, -1000);
        EXPECT_EQ(lines[0].balance, 2000);
        EXPECT_EQ(lines[1].amount, 3000);
        EXPECT_EQ(lines[1].source, 2);
    });
}

// The daily and the all-time counter share one name, which shows that the day change touches the
// one without the other.
TEST_F(WorldTest, DailyCountersStartAfreshAtTheServerDaysMidnight) {
    World w(options());
    const auto uid = newPlayer(w, "p");
    const Owner me = Owner::player(uid);
    w.transact([&](Tx& tx) {
        progress::addToday(tx, me, "video.count", 3);
        progress::addTotal(tx, me, "video.count", 3);
    });
    // Midnight in UTC+8 is 16:00 UTC: one second before it, still the same day.
    const double midnight =
        (static_cast<std::int64_t>(1'700'000'000 + 8 * 3600) / 86400 + 1) * 86400.0 - 8 * 3600;
    // The whole division counts days in UTC+8: 1700028800 / 86400 gives 19676, so the next day
    // starts at 19677 * 86400 - 28800 = 1700064000, which is 64000 seconds after the clock's
    // start.
    clock.setWall(midnight - 1);
    EXPECT_EQ(w.transact([&](Tx& tx) { return progress::today(tx, me, "video.count"); }), 3);
    // The boundary belongs to the new day: at exactly midnight the counter already reads 0.
    clock.setWall(midnight);
    w.transact([&](Tx& tx) {
        EXPECT_EQ(progress::today(tx, me, "video.count"), 0);
        EXPECT_EQ(progress::total(tx, me, "video.count"), 3) << "all-time counters stay";
        // The call returns the new count, so 1 shows that it began at 0 and not at yesterday's 3.
        EXPECT_EQ(progress::addToday(tx, me, "video.count"), 1);
    });
}

// Savings go through two stages: what is saved today waits, and from the next day it can be
// collected, once.
TEST_F(WorldTest, ThePiggyBankSavesTodayAndPaysFromTheNextDay) {
    World w(options());
    const auto uid = newPlayer(w, "saver");
    w.transact([&](Tx& tx) { piggy::save(tx, uid, 100); });
    clock.advance(86400);
    w.transact([&](Tx& tx) {
        // Saving on the new day comes before the first read, so this call must itself move
        // yesterday's 100 aside rather than add to it. Otherwise the pot would show 140.
        piggy::save(tx, uid, 40);
        const auto pot = piggy::read(tx, uid);
        EXPECT_EQ(pot.saveCash, 40);
        EXPECT_EQ(pot.lastSaveCash, 100);
        EXPECT_EQ(piggy::collect(tx, uid), 100);
        // The first collect emptied yesterday's part. Today's 40 is still in the pot but not due,
        // so the second pays 0.
        EXPECT_EQ(piggy::collect(tx, uid), 0);
    });
}

TEST_F(WorldTest, APlayerIsFoundByOpenidOrUnionidAndLevelsUpWithExperience) {
    World w(options());
    w.transact([&](Tx& tx) {
        auto first = accounts::login(tx, {"open-1", "union-1", "甲"});
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->created);
        EXPECT_EQ(first->account.uid, accounts::kFirstUid);
        // The same openid finds the first player although no unionid comes with it this time;
        // `created` tells a found player from a new one.
        EXPECT_FALSE(accounts::login(tx, {"open-1", "", "甲"})->created);
        // A unionid alone is enough to make a player, who gets the next uid in line, and the same
        // unionid finds that player again below.
        EXPECT_EQ(accounts::login(tx, {"", "union-2"})->account.uid, accounts::kFirstUid + 1);
        EXPECT_FALSE(accounts::login(tx, {"", "union-2"})->created);
        EXPECT_FALSE(accounts::login(tx, {"", ""}));

        // Reaching levels 2 to 5 takes 500 each, level 6 takes 1000.
        const auto role = accounts::addExperience(tx, first->account.uid, 2600);
        // Four levels at 500 use up 2000 of the 2600. The 600 left over is short of the 1000 for
        // level 6, so the player stays at 5 and keeps it as progress.
        EXPECT_EQ(role["level"], 5);
        EXPECT_EQ(role["experience"]["molecule"], 600);
        EXPECT_EQ(role["experience"]["denominator"], 1000);

        // Whatever the database holds, the level and experience read back stay in range.
        tx.exec("UPDATE players SET level = ?, exp = ? WHERE uid = ?",
                std::numeric_limits<int>::max(), std::numeric_limits<std::int64_t>::max(),
                first->account.uid);
        // Adding 100 to the largest 64-bit value would overflow, so the stored numbers have to be
        // brought into range before the sum. The level is limited too, which gives the need of
        // 1500000.
        const auto odd = accounts::addExperience(tx, first->account.uid, 100);
        EXPECT_EQ(odd["experience"]["denominator"], 1500000);
        // A level far below the first is treated like the lowest one and needs 500.
        EXPECT_EQ(accounts::levelNeed(std::numeric_limits<int>::min()), 500);
    });
}

}  // namespace
