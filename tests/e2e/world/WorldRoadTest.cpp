// The client of this test, headless, plays against the stand-in program on a data
// directory: login, a rewarded video paid through the video report, a harvest, an order
// and a withdrawal; then both are stopped and started again on the same directories, and
// the player's balances, farm and records are as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "G.h"
#include "app/cash/WithdrawWeb.h"
#include "app/login/LoginFrame.h"
#include "app/login/LoginScene.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/AdsManager.h"
#include "app/manager/AdsTools.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/LandDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/OrderDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetLinks.h"
#include "app/public/Enumerations.h"
#include "app/table/PlantTable.h"
#include "config/NetConfig.h"
#include "engine/http/Http.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "mvc/AppBase.h"
#include "support/StandinProcess.h"
#include "support/TestEnv.h"

namespace {

using eng::Json;
namespace withdraw = fw::withdraw;

class WorldRoad : public ::testing::Test {
  protected:
    ~WorldRoad() override {
        fw::LoginFrame::resetForTests();
        fw::G::resetProcessForTests();
    }

    void startStandin() {
        standin = std::make_unique<fwtest::StandinProcess>(env.writable(),
                                                           std::vector<std::string>{"--seed", "7"});
        ASSERT_TRUE(standin->ready()) << standin->log();
    }
    // A new client process, as far as the test can make one: a new frame on the same
    // writable directory, pointed at the stand-in by its settings file.
    void startClient() {
        fw::G::resetProcessForTests();
        fw::LoginFrame::resetForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        env.files().setSearchPaths({env.writable() + "up/", "res/"});
        env.director().runWithScene(eng::Scene::create());
        fw::G::frame().netClient = std::make_unique<fw::NetClient>(eng::NativeConnection::create());
        ASSERT_FALSE(fw::G::NetConfig().applySettingsFile(standin->endpoints()));
        fw::G::NetConfig().connetServer = 2;  // no conversion reports
        fw::G::LocalData().setIsReadUserInfo(true);
    }

    // Frames that do not move the clock (so that no reply times out while the other
    // program works), with the sockets, until `done` or ten seconds have passed.
    template <class Pred>
    bool pump(Pred done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            eng::http::waitForActivity(1);
            env.runFrames(1, 0.f);
            fw::G::NetClient().CheckCache();
            std::this_thread::yield();
        }
        return done();
    }

    bool loginToLobby() {
        auto view = fw::G::app().run(fw::LoginScene::kPath);
        env.runFrames(2);
        auto* login = static_cast<fw::LoginScene*>(view.get());
        login->onButtonClick();
        if (!pump([login] { return login->loginState() == fw::LoginScene::ES_LoginFinish; }))
            return false;
        env.runFor(0.5f);
        return fw::G::MainGame().isLobby;
    }

    template <class M>
    static M& mgr() {
        return fw::G::MainGame().get<M>();
    }
    static fw::BaseDataMgr& base() { return mgr<fw::BaseDataMgr>(); }

    // The server's base record now.
    Json serverRecord() {
        std::optional<Json> got;
        fw::G::NetClient().SendData("auth", "update", Json::object(),
                                    [&](const fw::NetReply& r) { got = r.data.value_or(Json()); });
        EXPECT_TRUE(pump([&] { return got.has_value(); }));
        return got.value_or(Json());
    }
    fw::withdraw::Reply web(const std::string& url) {
        std::optional<fw::withdraw::Reply> got;
        fw::withdraw::get(url, [&](const fw::withdraw::Reply& r) { got = r; });
        EXPECT_TRUE(pump([&] { return got.has_value(); }));
        return got.value_or(fw::withdraw::Reply{});
    }
    // Which kind grows in which plot of the field (the countdowns move with time).
    static Json field() {
        Json plots = Json::array();
        if (const auto* row = mgr<fw::LandDataMgr>().getLandDataByType(fw::EC_plantType::plants)) {
            for (const auto& p : *row) plots.push_back({p.plantId.value_or(0), p.isEmpty});
        }
        return plots;
    }

    fwtest::TestEnv env;
    std::unique_ptr<fwtest::StandinProcess> standin;
};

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
    const auto videoPaid = (*watched->data)["award"]["redpack"].get<std::int64_t>();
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
    EXPECT_EQ(before["redpack"], start["redpack"].get<std::int64_t>() + videoPaid);
    EXPECT_EQ(before["cash_coin"], start["cash_coin"].get<std::int64_t>() + kind(104).redbag +
                                       static_cast<std::int64_t>(orderAward) - 3000);
    EXPECT_EQ(before["history_video_acc"], 1);
    const Json farm = field();
    ASSERT_EQ(farm.at(1), Json::array({105, false}));
    const auto records = withdraw::dataOf(web(withdraw::cashLogUrl(1)))["LogList"];
    ASSERT_EQ(records.size(), 1u);

    // Both stop, both start again on the same directories.
    fw::G::NetClient().Close();
    env.runFrames(2);
    EXPECT_EQ(standin->stop(), 0);
    fw::G::resetProcessForTests();
    startStandin();
    startClient();
    ASSERT_TRUE(loginToLobby()) << standin->log();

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
