// Numbers that do not fit are refused with an error, never a crash (run under the
// sanitizers): a coin balance the client stored at the top of the range, a dividend fruit
// uploaded with times at the top, stored amounts, counts and times of the server's own
// books at the top (what a damaged or older database may hold), an answer that does not fit
// its schema, and every request of the catalogue with its every field at its largest. The
// server answers each and goes on.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>

#include "RawGameClient.h"
#include "ServerBooks.h"
#include "standin/world/Bag.h"
#include "standin/world/LimitFruits.h"
#include "standin/world/Piggy.h"
#include "standin/world/Records.h"
#include "standin/world/Social.h"
#include "standin/world/Wallet.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;
namespace world = standin::world;
constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();

class Overflow : public fwtest::StandinWorld {
  protected:
    Overflow() : me(login("overflow")) {}

    void store(const std::string& name, const std::string& text) {
        model->transact([&](world::Tx& tx) { world::records::put(tx, me.uid, name, text); });
    }
    std::int64_t balance(world::Currency c) {
        return model->transact(
            [&](world::Tx& tx) { return world::wallet::balance(tx, me.uid, c); });
    }
    // Still answering.
    bool alive() { return succeeded(request(me, "laba", "info")); }

    Player me;
};

TEST_F(Overflow, AStoredCoinBalanceOutOfRangeRefusesTheSubmitThatWouldAddToIt) {
    const Json market = *request(me, "bazaar", "info").data;
    const std::int64_t fruit = market["list"][0]["fruit_id"];
    struct Case {
        const char* stored;
        bool refused;
        std::int64_t before;  // the balance the submit adds to
    };
    const Case cases[] = {
        {R"({"goldCoin":9223372036854775807})", true, 0},
        {R"({"goldCoin":18446744073709551615})", true, 0},
        {R"({"goldCoin":1e300})", true, 0},
        {R"({"goldCoin":-50})", false, 0},  // a negative balance counts as none
        {R"({"goldCoin":"many"})", false, 0},
        {R"({"goldCoin":1234.9})", false, 1234},
    };
    std::int64_t submitted = 0;
    for (const Case& c : cases) {
        store(world::records::kCoins, c.stored);
        const fw::NetReply r =
            request(me, "exp_bazaar", "buy", {{"fruit_id", fruit}, {"count", 1}});
        if (c.refused) {
            EXPECT_EQ(errorOf(r), 0x44) << c.stored;
        } else {
            ASSERT_TRUE(succeeded(r)) << c.stored;
            ++submitted;
            const std::int64_t coins = (*r.data)["cur_gold"];
            EXPECT_GT(coins, c.before) << c.stored;
            EXPECT_LT(coins, c.before + 10000) << c.stored;
        }
    }
    // The refusals handed nothing over.
    EXPECT_EQ((*request(me, "bazaar", "info").data)["list"][0]["submit_count"], submitted);
    EXPECT_TRUE(alive());
}

TEST_F(Overflow, AFruitUploadedWithTimesAtTheTopIsRefusedAndTheServersFruitsStand) {
    const std::string forged = Json{
        {"fruits",
         {{{"id", 1},
           {"type", 0},
           {"limit_time", 2147483647},
           {"get_time", 2147483647},
           {"redbag_count", 2147483647}}}},
        {"claims", Json::array()}}.dump();
    EXPECT_EQ(errorOf(request(me, "data", "upload",
                              {{"key", "limit_fruit" + me.id()},
                               {"stream_size", forged.size()},
                               {"stream", forged}})),
              0x0a);
    const std::int64_t before = balance(world::Currency::ManorCash);
    ASSERT_TRUE(succeeded(request(me, "limit_fruit", "redbag", {{"id", 1}})));
    EXPECT_EQ(balance(world::Currency::ManorCash) - before, 100 * 100) << "the starting fruit";
}

// Each case puts a value at the top of the range into the server's books and sends the
// request that adds to it: the request is answered with the data error and changes nothing.
TEST_F(Overflow, AmountsCountsAndTimesAtTheTopOfTheServersBooksAreRefused) {
    request(me, "limit_fruit", "info", {{"nan", 1}});  // the starting fruits are given
    const world::Owner owner = world::Owner::player(me.uid);
    struct Case {
        const char* what;
        std::function<void(world::Tx&)> put;
        std::string group, name;
        Json data;
    };
    std::int64_t mailGid = 0;
    const Case cases[] = {
        {"red envelopes",
         [&](world::Tx& tx) { world::wallet::pay(tx, me.uid, world::Currency::RedPack, kTop, 0); },
         "sign",
         "fresh_recv",
         {{"sourceid", 103}}},
        {"the videos counted",
         [&](world::Tx& tx) { world::progress::setTotal(tx, owner, "video.count", kTop); },
         "video",
         "finish",
         {{"info", {{"adc_type", 1}, {"adv_location", 1000}, {"adv_show_id", "acs-top"}}}}},
        {"the bag",
         [&](world::Tx& tx) {
             world::bag::add(tx, me.uid, 400, kTop);
             world::Mail m;
             m.uid = me.uid;
             m.itemType = m.itemId = 400;
             m.itemCount = 5;
             mailGid = world::social::sendMail(tx, m);
         },
         "person",
         "recv_mail",
         {}},
        {"a fruit's worth",
         [&](world::Tx& tx) {
             world::limitfruits::give(tx, me.uid, {7, 0, 0, 0, kTop / 10});
         },
         "limit_fruit",
         "redbag",
         {{"id", 7}}},
        {"a fruit's time",
         [&](world::Tx& tx) {
             world::limitfruits::give(tx, me.uid, {8, 0, 10, kTop, 100});
         },
         "limit_fruit",
         "redbag",
         {{"id", 8}}},
    };
    for (const Case& c : cases) {
        model->transact([&](world::Tx& tx) { c.put(tx); });
        Json data = c.data;
        if (c.name == "recv_mail") data["gid"] = mailGid;
        const Json before = standintest::booksOf(*model, me.uid);
        EXPECT_EQ(errorOf(request(me, c.group, c.name, data)), 0x09) << c.what;
        EXPECT_EQ(standintest::booksOf(*model, me.uid), before) << c.what;
    }
    EXPECT_TRUE(alive());
}

// An answer whose record does not fit its command's schema (a number where a text goes,
// or one too large for its field) is refused, and what its handler paid is rolled back.
TEST_F(Overflow, AnAnswerThatDoesNotFitItsSchemaRollsItsChangeBack) {
    server.handlePlayer("sign", "info", [](standin::game::PlayerCall& c) {
        world::wallet::pay(c.tx, c.uid, world::Currency::RedPack, 500, 0);
        return standin::game::Answer::record({{"phone_num", 13800000000LL}});
    });
    EXPECT_EQ(errorOf(request(me, "sign", "info")), 0x09);
    EXPECT_EQ(balance(world::Currency::RedPack), 0);
}

// Every command, its record's every byte 0xff (every number at its largest) or 0x80 (the
// signed fields far below zero): each gets an answer, a record or an error.
TEST_F(Overflow, EveryRequestWithItsFieldsAtTheExtremesIsAnswered) {
    standintest::RawGameClient raw(server.port());
    Json record = fwtest::loginRecord(server.port());
    record["openid"] = record["unionid"] = "extremes";
    raw.queue("auth", "login", record, 1);
    std::map<std::uint32_t, std::string> asked;
    std::uint32_t tag = 2;
    for (const std::uint8_t fill : {std::uint8_t{0xff}, std::uint8_t{0x80}}) {
        for (const auto& [group, commands] : fw::cmd::groups()) {
            if (group == "sysmsg") continue;
            for (const auto& [name, entry] : commands) {
                if (group == "auth" && name == "login") continue;
                const std::size_t size =
                    entry.client ? fw::codec::sizeofBuffer(*entry.client, Json()) : 0;
                raw.queueRaw(entry.msg, tag, std::vector<std::uint8_t>(size, fill));
                asked[tag++] = group + "." + name;
            }
        }
    }
    ASSERT_TRUE(env.waitUntil([&] {
        raw.write();
        for (const eng::Frame& f : raw.read()) asked.erase(f.tag);
        return asked.empty();
    })) << asked.size()
        << " unanswered, the first " << asked.begin()->second;
    EXPECT_TRUE(alive());
}

}  // namespace
