// No record a client stores changes what the stand-in pays. One player uploads hostile
// records under every record name the stand-in reads or keeps and every name the client
// stores its state under; another uploads nothing; in two worlds of the same seed both
// send the same paying requests. Every answer and every book of the server come out the
// same, but the coin balance the market's submit tells back, which is the client's own
// record with the fruit table's coins added. Nor does an amount a request names: the
// free red packet is the server's draw, the value of a video is the server's.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ServerBooks.h"
#include "app/manager/PlayerRecords.h"
#include "app/table/PlantTable.h"
#include "standin/world/Records.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;
using standin::game::GameServer;
using standin::world::World;
namespace records = standin::world::records;

constexpr std::int64_t kForgedCoins = 1'000'000'000;

// What a hostile client stores: every field a handler might read, at values no table pays,
// among them ten ripe dividend fruits of 1,000,000 fen each.
Json hostileRecord() {
    Json fruits = Json::array();
    for (int id = 1; id <= 10; ++id) {
        fruits.push_back({{"id", id},
                          {"type", 0},
                          {"limit_time", 0},
                          {"get_time", 0},
                          {"redbag_count", 1'000'000}});
    }
    return {{"goldCoin", kForgedCoins},
            {"fruits", fruits},
            {"claims", Json::array()},
            {"next", 11},
            {"redbag_count", 1'000'000},
            {"count", 1'000'000},
            {"level", 99},
            {"value", 1'000'000}};
}

std::vector<std::string> recordNames() {
    std::vector<std::string> names = {records::kCoins};
    for (auto name : records::kServerOwned) names.emplace_back(name);
    // The names the client stores its state under.
    for (const char* name :
         {fw::records::kGoldCoin, fw::records::kParkLevel, fw::records::kAdvWatchNum,
          fw::records::kUnlock, fw::records::kSignIn, "greens", "stove", "ware", "order", "task",
          "ltask", "bonus", "gravelLantern"}) {
        names.emplace_back(name);
    }
    return names;
}

class ClientRecords : public fwtest::StandinWorld {
  protected:
    ClientRecords() {
        honestServer.attach();
        hostileServer.attach();
    }

    // Two worlds made alike: the same seed, at the same moment of the test's clock.
    std::shared_ptr<World> honestWorld = std::make_shared<World>();
    std::shared_ptr<World> hostileWorld = std::make_shared<World>();
    GameServer honestServer{{{0}, true, honestWorld}};
    GameServer hostileServer{{{0}, true, hostileWorld}};
};

TEST_F(ClientRecords, NoStoredRecordChangesWhatAnyHandlerPays) {
    Player honest = login("player", "device", &honestServer);
    Player hostile = login("player", "device", &hostileServer);
    ASSERT_EQ(honest.uid, hostile.uid);

    const std::string body = hostileRecord().dump();
    for (const std::string& name : recordNames()) {
        const fw::NetReply stored =
            request(hostile, "data", "upload",
                    {{"key", name + hostile.id()}, {"stream_size", body.size()}, {"stream", body}});
        EXPECT_EQ(succeeded(stored), !records::isServerOwned(name)) << name;
    }

    const Json market = *request(honest, "bazaar", "info").data;
    const Json video = {{"adc_type", 1},
                        {"adv_location", 4'000'000'000LL},
                        {"extension", 0},
                        {"adv_show_id", "acs-1"}};
    std::vector<std::tuple<std::string, std::string, Json>> script = {
        {"limit_fruit", "info", {{"nan", 1}}},
        {"limit_fruit", "record", {{"start", 0}}},
        {"sign", "fresh_recv", {{"sourceid", 103}}},
        {"sign", "register", {}},
        {"eTask_msg",
         "harvest_get_red",
         {{"id", fw::makePlantTable().at(0).sid}, {"level", 1}, {"source", 3}}},
        {"eTask_msg", "order_get_red", {{"level", 1}, {"source", 2}}},
        {"eTask_msg", "task_get_red", {{"type", 0}, {"source", 1}}},
        {"eTask_msg", "clock_finish", {}},
        {"eTask_msg", "clock_get", {{"index", 0}, {"source", 4}}},
        {"minigame", "smash_eggs", {{"count", 0}}},
        {"minigame", "scratch_card", {{"count", 0}}},
        {"minigame", "mouse_game_award", {{"nan", 1}}},
        {"work", "watch_video", {{"id", 1}, {"count", 0}}},
        {"manor", "exchange_redbag", {}},
        {"person", "withdraw", {{"id", 1}, {"req", {{"value", 3000}, {"money", 30}}}}},
        {"fruit_book", "red_bag", {{"type", 2}, {"index", 1}}},
        {"fruit_book", "withdraw", {}},
    };
    for (int id = 1; id <= 10; ++id) script.push_back({"limit_fruit", "redbag", {{"id", id}}});
    for (int n = 0; n < 3; ++n) {
        Json info = video;
        info["adv_show_id"] = "acs-" + std::to_string(n);
        script.push_back({"video", "finish", {{"info", info}}});
    }
    for (int n = 0; n < 6; ++n) {
        script.push_back({"welfare",
                          "rcvfree_red",
                          {{"id", 101 + n}, {"redpack", 4'000'000'000LL}, {"source", 101}}});
    }
    for (const Json& row : market["list"]) {
        script.push_back({"exp_bazaar", "buy", {{"fruit_id", row["fruit_id"]}, {"count", 300}}});
        script.push_back({"bazaar", "receive", {{"fruit_id", row["fruit_id"]}}});
    }
    script.push_back({"exp_bazaar", "settle", {}});
    for (int kind = 1; kind <= 4; ++kind)
        script.push_back({"cash_activity", "lottery", {{"kind", kind}}});
    script.push_back({"cash_activity", "withdraw", {}});
    script.push_back({"auth", "update", {}});

    for (const auto& [group, name, data] : script) {
        const fw::NetReply paid = request(honest, group, name, data);
        const fw::NetReply asked = request(hostile, group, name, data);
        ASSERT_EQ(errorOf(asked), errorOf(paid)) << group << "." << name;
        if (!paid.data) continue;
        Json told = *asked.data;
        if (told.contains("cur_gold")) {
            told["cur_gold"] = told["cur_gold"].get<std::int64_t>() - kForgedCoins;
        }
        EXPECT_EQ(told, *paid.data) << group << "." << name;
    }
    EXPECT_EQ(standintest::booksOf(*hostileWorld, hostile.uid),
              standintest::booksOf(*honestWorld, honest.uid));
}

TEST_F(ClientRecords, NoAmountARequestNamesIsPaid) {
    Player me = login("player", "device", &honestServer);
    auto redEnvelopes = [&] { return (*request(me, "auth", "update").data)["redpack"]; };
    // Feature 101 pays 800 to 1500; the claims of a day are counted by the feature found,
    // whatever id comes with its source.
    std::int64_t least = 1500;
    for (int n = 0; n < 5; ++n) {
        const std::int64_t before = redEnvelopes();
        const fw::NetReply got = request(
            me, "welfare", "rcvfree_red",
            {{"id", n == 0 ? 101 : 9000 + n}, {"redpack", 4'000'000'000LL}, {"source", 101}});
        ASSERT_TRUE(succeeded(got)) << n;
        const std::int64_t amount = (*got.data)["get_redpack"];
        EXPECT_GE(amount, 800) << n;
        EXPECT_LE(amount, 1500) << n;
        EXPECT_EQ(redEnvelopes().get<std::int64_t>() - before, amount) << n;
        least = std::min(least, amount);
    }
    EXPECT_LT(least, 1500) << "the server draws: not the most every time";
    EXPECT_EQ(errorOf(request(me, "welfare", "rcvfree_red",
                              {{"id", 9999}, {"redpack", 1000}, {"source", 101}})),
              0xab);
    // A video whose report says its advert fetched 400,000 yuan saves what any video saves.
    const fw::NetReply watched = request(
        me, "video", "finish",
        {{"info", {{"adc_type", 1}, {"adv_location", 4'000'000'000LL}, {"adv_show_id", "acs-x"}}}});
    ASSERT_TRUE(succeeded(watched));
    EXPECT_EQ((*watched.data)["award"]["savecoin"], 100);
}

}  // namespace
