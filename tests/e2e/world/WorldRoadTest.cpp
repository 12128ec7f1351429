// The client of this test, headless, plays against the stand-in program on a data
// directory: login, a rewarded video paid through the video report, a harvest, an order
// and a withdrawal; then both are stopped and started again on the same directories, and
// the player's balances, farm and records are as they were.
#include "WorldRoad.h"

namespace {

using eng::Json;
using worldroad::WorldRoad;
namespace withdraw = fw::withdraw;

// A kind of the plant table.
const fw::PlantRow& kind(int id) {
    static const auto table = fw::makePlantTable();
    for (const auto& row : table) {
        if (row.id == id) return row;
    }
    return table.front();
}

TEST_F(WorldRoad, APlayersProgressOutlivesARestartOfBothPrograms) {
    startStandin();
    startClient();
    if (!loginToLobby()) {
        standin->stop();
        FAIL() << standin->log();
    }
    const auto uid = base().uid();
    const Json start = serverRecord();

    // A rewarded video (granted at once on the desktop), paid by the server's report.
    std::optional<fw::NetReply> watched;
    fw::ScopedSubscription heard = fw::G::app().on(
        fw::kWatchGuangGao, [&](const fw::NetReply& r, const fw::AdRequest&) { watched = r; });
    fw::tools::showAds(
        fw::makeAdRequest({{"types", fw::AdsManager::AdsType::e_RewardVideo}, {"uiType", 0}}), {});
    ASSERT_TRUE(pump([&] { return watched.has_value(); }));
    ASSERT_TRUE(watched->data) << "the video report was refused";
    const auto videoPaid = (*watched->data)["award"]["cashcoin"].get<std::int64_t>();
    EXPECT_GT(videoPaid, 0);

    // Two plots sown (plots count from 1), the first harvested; the farm is saved.
    auto& land = mgr<fw::LandDataMgr>();
    land.plantLandData(fw::EC_plantType::plants, 1, 104);
    land.plantLandData(fw::EC_plantType::plants, 2, 105);
    std::optional<bool> harvested;
    fw::GDataMgr::HarvestRequest harvest;
    harvest.id = kind(104).sid;
    harvest.red = kind(104).redbag;
    harvest.callBack = [&](bool ok) { harvested = ok; };
    mgr<fw::GDataMgr>().sendHarvest(false, harvest);
    ASSERT_TRUE(pump([&] { return harvested.has_value(); }));
    ASSERT_TRUE(*harvested);
    land.harvestLandData(fw::EC_plantType::plants, 1);
    mgr<fw::GDataMgr>().saveData();

    // The first order, from the warehouse's stock.
    auto& orders = mgr<fw::OrderDataMgr>();
    const auto need = orders.getCurOrder()->foods.at(0);
    const double orderAward = orders.getCurOrder()->award;
    mgr<fw::WareDataMgr>().addFoodCount(need.id, need.num);
    orders.drawOrder();
    ASSERT_TRUE(pump([&] { return orders.getFinishLevel() == 1; }));

    // The first cash tier (0.3 yuan for 3000 of cash red) into the WeChat wallet.
    const auto paid = web(withdraw::paymentUrl(1, withdraw::Cash, false));
    ASSERT_TRUE(withdraw::succeeded(paid)) << paid.value_or(Json()).dump();
    EXPECT_EQ(withdraw::paidUnits(paid), 3000);

    const Json before = serverRecord();
    EXPECT_EQ(before["redpack"], start["redpack"]);
    EXPECT_EQ(before["cash_coin"], start["cash_coin"].get<std::int64_t>() + videoPaid +
                                       kind(104).redbag + static_cast<std::int64_t>(orderAward) -
                                       3000);
    EXPECT_EQ(before["history_video_acc"], 1);
    const Json farm = field();
    ASSERT_EQ(farm.at(1), Json::array({105, false}));
    const auto records = withdraw::dataOf(web(withdraw::cashLogUrl(1)))["LogList"];
    ASSERT_EQ(records.size(), 1u);

    // Both stop, both start again on the same directories.
    ASSERT_TRUE(restartBoth()) << standin->log();

    EXPECT_EQ(base().uid(), uid);
    EXPECT_EQ(base().getRedEnvelopes(), before["redpack"].get<double>());
    EXPECT_EQ(base().getCashRed(), before["cash_coin"].get<double>());
    EXPECT_EQ(base().historyWatchVideoAcc, 1);
    EXPECT_EQ(field(), farm);
    EXPECT_EQ(mgr<fw::OrderDataMgr>().getFinishLevel(), 1);
    EXPECT_EQ(withdraw::dataOf(web(withdraw::cashLogUrl(1)))["LogList"], records);
    // What was paid once is not paid again.
    EXPECT_FALSE(withdraw::succeeded(web(withdraw::paymentUrl(1, withdraw::Cash, false))));
}

}  // namespace
