// The stand-in program killed (SIGKILL) while it pays: a client pipelines payments that
// write several rows each (a harvest claim: balance, ledger, two counters; a video
// report: balance, ledger, savings, counters, experience, its show id), and the program
// kills itself at a randomly chosen write to its database (--crash-after-writes), so that
// the kill falls inside a payment. Every payment in the database it leaves is whole: each
// balance is the sum of its ledger, and each payment's counters and marks agree with its
// ledger lines. Nothing the client was told it got is missing.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "app/table/PlantTable.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "support/StandinProcess.h"
#include "support/TestEnv.h"

namespace {

using eng::Json;

constexpr int kRounds = 6;
constexpr int kHarvests = 40;
constexpr int kVideos = 20;

class KilledInAPayment : public ::testing::Test {
  protected:
    KilledInAPayment() { env.director().runWithScene(eng::Scene::create()); }

    template <class Pred>
    bool pump(fw::NetClient& net, Pred done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            env.runFrames(1, 0.f);
            net.CheckCache();
            std::this_thread::yield();
        }
        return done();
    }

    // Logs in as a player of its own and sends every payment at once, until the program
    // has killed itself; returns the payments confirmed to the client.
    int payUntilKilled(fwtest::StandinProcess& standin, int round) {
        fw::NetClient net(eng::NativeConnection::create(),
                          std::make_unique<fwtest::RecordingLinks>());
        Json login = fwtest::loginRecord(standin.endpoints()["ServerAddr"]["port"].get<int>());
        login["host"] = "127.0.0.1";
        login["openid"] = "payee-" + std::to_string(round);
        login["mac"] = "device-" + std::to_string(round);
        std::optional<fw::NetReply> logged;
        net.Login(login, [&](const fw::NetReply& r) {
            logged = r;
            return true;
        });
        EXPECT_TRUE(pump(net, [&] { return logged.has_value(); }));
        if (!logged || !logged->data) return 0;

        int answered = 0, paid = 0;
        auto count = [&](const fw::NetReply& r) {
            ++answered;
            if (r.data && !r.err) ++paid;
        };
        const int sid = fw::makePlantTable().at(0).sid;
        for (int i = 0; i < kHarvests + kVideos; ++i) {
            if (i % 3 == 2 && i / 3 < kVideos) {
                const std::string show = "acs-" + std::to_string(round) + "-" + std::to_string(i);
                net.SendData(
                    "video", "finish",
                    {{"info", {{"adc_type", 1}, {"adv_location", 1000}, {"adv_show_id", show}}}},
                    count);
            } else {
                net.SendData("eTask_msg", "harvest_get_red",
                             {{"id", sid}, {"level", 1}, {"source", 3}}, count);
            }
        }
        EXPECT_TRUE(pump(net, [&] { return answered == kHarvests + kVideos; }));
        EXPECT_LT(paid, kHarvests + kVideos) << "the program was not killed";
        standin.wait();
        return paid;
    }

    fwtest::TestEnv env;
};

TEST_F(KilledInAPayment, LeavesEveryPaymentWhollyAppliedOrNotAtAll) {
    std::mt19937 pick(20240601);
    std::vector<int> confirmed;
    for (int round = 0; round < kRounds; ++round) {
        // The login writes a few rows; the payments some 300 in all.
        const int write = std::uniform_int_distribution<int>(10, 250)(pick);
        fwtest::StandinProcess standin(env.writable(),
                                       {"--crash-after-writes", std::to_string(write)});
        ASSERT_TRUE(standin.ready()) << standin.log();
        confirmed.push_back(payUntilKilled(standin, round));
    }

    // The program opens what the kills left.
    fwtest::StandinProcess again(env.writable());
    ASSERT_TRUE(again.ready()) << again.log();
    EXPECT_EQ(again.stop(), 0);

    SQLite::Database db(env.writable() + "world/standin.db", SQLite::OPEN_READONLY);
    SQLite::Statement balances(db,
                               "SELECT b.uid, b.currency, b.amount, "
                               "(SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE l.uid = b.uid "
                               "AND l.currency = b.currency) FROM balances b");
    int checked = 0;
    while (balances.executeStep()) {
        ++checked;
        EXPECT_EQ(balances.getColumn(2).getInt64(), balances.getColumn(3).getInt64())
            << "player " << balances.getColumn(0).getInt64() << " "
            << balances.getColumn(1).getString();
    }
    EXPECT_GT(checked, 0);

    auto one = [&](const std::string& sql, std::int64_t uid) {
        SQLite::Statement s(db, sql);
        s.bind(1, uid);
        return s.executeStep() ? s.getColumn(0).getInt64() : 0;
    };
    // The players who logged in (the world's made-up players never do).
    SQLite::Statement players(db, "SELECT uid FROM players WHERE uid >= 100001 ORDER BY uid");
    std::size_t index = 0;
    while (players.executeStep()) {
        const std::int64_t uid = players.getColumn(0).getInt64();
        const std::string owner = "'u' || ?";
        const auto harvests = one("SELECT COUNT(*) FROM ledger WHERE uid = ? AND source = 3", uid);
        const auto videos = one("SELECT COUNT(*) FROM ledger WHERE uid = ? AND source = 10", uid);
        EXPECT_EQ(one("SELECT COALESCE(SUM(value), 0) FROM counters WHERE owner = " + owner +
                          " AND name = 'farm.harvests' AND daily = 0",
                      uid),
                  harvests);
        EXPECT_EQ(one("SELECT COALESCE(SUM(value), 0) FROM counters WHERE owner = " + owner +
                          " AND name = 'video.count' AND daily = 0",
                      uid),
                  videos);
        EXPECT_EQ(
            one("SELECT COUNT(*) FROM claims WHERE uid = ? AND name LIKE 'video.show.%'", uid),
            videos);
        EXPECT_EQ(
            one("SELECT COALESCE(SUM(save_cash + last_save_cash), 0) FROM piggy WHERE uid = ?",
                uid),
            videos * 100);
        if (index < confirmed.size()) {
            EXPECT_GE(harvests + videos, confirmed[index]) << "a confirmed payment is missing";
        }
        ++index;
    }
    EXPECT_EQ(index, static_cast<std::size_t>(kRounds));
}

}  // namespace
