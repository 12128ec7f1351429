// The cash screens in the window against the stand-ins, as a player meets them: the daily
// bonus from the lobby's event and after the withdrawal screen, a withdrawal paid and its
// log; the screens that no entry opens, made by their paths as their openers would, each in
// use. A picture of every step is kept in the build folder (cashroad/).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "G.h"
#include "app/cash/CashEvents.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/CashRedLayer.h"
#include "app/lobby/popui/DailyBonus.h"
#include "app/lobby/popui/JBRecord.h"
#include "app/lobby/popui/MyWithdrawLayer.h"
#include "app/lobby/popui/WithdrawalActivityLayer.h"
#include "app/lobby/popui/fiveYuanWithdrawLayer.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/tools/MessageBox.h"
#include "gallery/PlaySteps.h"
#include "gallery/ScreenChecks.h"
#include "gallery/Stage.h"
#include "mvc/AppBase.h"
#include "standin/game/GameServer.h"
#include "standin/web/WebService.h"
#include "standin/world/Progress.h"
#include "standin/world/Wallet.h"

namespace {

constexpr int kPatience = 1800;

class CashRoad : public ::testing::Test {
  protected:
    CashRoad() : stage({375, 667, true}) { std::filesystem::create_directories(shots); }

    fw::ViewBase* view(const std::string& name) const {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        return scene ? find(*scene, name) : nullptr;
    }
    static fw::ViewBase* find(eng::Node& node, const std::string& name) {
        auto* v = dynamic_cast<fw::ViewBase*>(&node);
        if (v && v->getViewName() == name && v->isVisible()) return v;
        for (const eng::NodePtr& c : node.getChildren()) {
            if (auto* found = find(*c, name)) return found;
        }
        return nullptr;
    }
    template <class V>
    V* waitFor(const std::string& name) {
        EXPECT_TRUE(stage.runUntil([&] { return view(name) != nullptr; }, kPatience)) << name;
        stage.settle(30);
        return dynamic_cast<V*>(view(name));
    }
    // Opens a screen in the lobby's popup layer, as its opener would.
    template <class V>
    V* openByPath(const std::string& path, const fw::EventArgs& args = {}) {
        fw::ViewPtr v = stage.lobby()->openPopup(path, args);
        EXPECT_NE(v, nullptr) << path;
        stage.settle(45);
        return dynamic_cast<V*>(v.get());
    }
    void shoot(const std::string& name) {
        stage.runFrames(1);
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "%02d-", ++shot);
        EXPECT_TRUE(stage.saveScreenshot(shots + prefix + name + ".png")) << name;
    }
    // What a player would find wrong with the screen (ScreenChecks.h).
    void checkScreen(fw::ViewBase* v) {
        ASSERT_NE(v, nullptr);
        for (const std::string& p : gallery::checkScreen(*v->getResourceNode())) ADD_FAILURE() << p;
    }
    void okNotice() {
        ASSERT_TRUE(stage.runUntil([] { return fw::MessageBox::current() != nullptr; }));
        stage.settle(20);
        shoot("notice");
        EXPECT_TRUE(gallery::tapOut(stage, mouse, *fw::MessageBox::current()));
        stage.settle(30);
    }
    template <class F>
    auto inWorld(F fn) {
        return stage.webService().world().transact(fn);
    }
    std::uint64_t uid() const { return static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid()); }

    gallery::Stage stage;
    gallery::Mouse mouse{stage};
    const std::string shots = std::string(FW_CASHROAD_DIR) + "/";
    int shot = 0;
};

TEST_F(CashRoad, TheCashScreensFromTheirEntriesInUse) {
    ASSERT_TRUE(stage.ok()) << stage.error();
    ASSERT_TRUE(stage.enterLobby()) << stage.error();
    // Balances for the stand-in's tiers and options, and the base record asked again.
    inWorld([&](standin::world::Tx& tx) {
        namespace wallet = standin::world::wallet;
        wallet::pay(tx, uid(), standin::world::Currency::RedPack, 60000, 0);
        wallet::pay(tx, uid(), standin::world::Currency::CashCoin, 60000, 0);
    });
    fw::G::BaseDataMgr().reqRefreshBaseData();
    stage.settle(30);

    // The withdrawal screen, and over it the daily bonus (as the personal centre opens it).
    fw::G::app().notify(fw::kOpenRed);
    ASSERT_NE(waitFor<fw::MyWithdrawLayer>("MyWithdrawLayer"), nullptr);
    fw::G::app().notify(fw::kOpenDailyBonus);
    auto* bonus = waitFor<fw::DailyBonus>("DailyBonus");
    ASSERT_NE(bonus, nullptr);
    ASSERT_TRUE(stage.runUntil([&] { return bonus->tierRows().size() == 4; }));
    stage.settle(40);
    checkScreen(bonus);
    shoot("daily-bonus");
    bonus->onTierWithdraw(0);
    okNotice();
    shoot("daily-bonus-paid");
    bonus->onRecord(fw::DailyBonus::kRedCoinLog);
    ASSERT_TRUE(stage.runUntil([&] { return bonus->records().rows().size() == 1; }));
    stage.settle(30);
    shoot("daily-bonus-log");
    EXPECT_TRUE(gallery::tapOut(stage, mouse, *bonus->records().popup()));
    stage.settle(30);

    // Its close after the first withdrawal, then the withdrawal screen's, bring it back.
    ASSERT_TRUE(gallery::tapOut(stage, mouse, *bonus));
    stage.settle(40);
    auto* wallet = dynamic_cast<fw::MyWithdrawLayer*>(view("MyWithdrawLayer"));
    ASSERT_NE(wallet, nullptr);
    stage.clock().advance(1.1);
    ASSERT_TRUE(gallery::tapOut(stage, mouse, *wallet));
    ASSERT_NE(waitFor<fw::DailyBonus>("DailyBonus"), nullptr);
    shoot("daily-bonus-again");
    ASSERT_TRUE(gallery::tapOut(stage, mouse, *view("DailyBonus")));
    stage.settle(40);

    // The cash-coin withdrawal: a condition tip, then a withdrawal.
    auto* cash = openByPath<fw::CashRedLayer>(fw::CashRedLayer::kPath);
    ASSERT_TRUE(stage.runUntil([&] { return cash->options().size() == 6; }));
    stage.settle(20);
    checkScreen(cash);
    shoot("cash-coin");
    cash->onChoose(6);
    cash->onWithdraw();
    stage.settle(30);
    shoot("cash-coin-tip");
    ASSERT_NE(view("CashTishiNode"), nullptr);
    ASSERT_TRUE(gallery::tapOut(stage, mouse, *view("CashTishiNode")));
    stage.settle(30);
    cash->onChoose(1);
    cash->onWithdraw();
    ASSERT_TRUE(stage.runUntil([&] { return !cash->paying() && !cash->chosen(); }));
    stage.settle(20);
    shoot("cash-coin-paid");
    ASSERT_TRUE(gallery::tapOut(stage, mouse, *cash));
    stage.settle(30);

    // The five-yuan withdrawal with a claim open.
    inWorld([&](standin::world::Tx& tx) {
        standin::world::progress::setTotal(tx, standin::world::Owner::player(uid()), "login.days",
                                           1);
    });
    auto* five = openByPath<fw::fiveYuanWithdrawLayer>(fw::fiveYuanWithdrawLayer::kPath);
    ASSERT_TRUE(stage.runUntil([&] { return five->info().has_value(); }));
    stage.settle(20);
    checkScreen(five);
    shoot("five-yuan");
    five->onClaim(1, 1);
    stage.settle(30);
    shoot("five-yuan-claimed");
    ASSERT_TRUE(gallery::tapOut(stage, mouse, *five));
    stage.settle(30);

    // The crystal records with what work paid.
    for (int i = 0; i < 3; ++i) {
        inWorld([&](standin::world::Tx& tx) {
            standin::world::wallet::pay(tx, uid(), standin::world::Currency::Crystal, 10,
                                        standin::world::source::kWorkVideo);
        });
    }
    auto* records = openByPath<fw::JBRecord>(fw::JBRecord::kPath, fw::EventArgs::of(0));
    ASSERT_TRUE(stage.runUntil([&] { return records->shown().size() == 3; }));
    stage.settle(20);
    checkScreen(records);
    shoot("crystal-records");
    ASSERT_TRUE(gallery::tapOut(stage, mouse, *records));
    stage.settle(10);

    // The withdrawal activity: a task draw, run to its result.
    inWorld([&](standin::world::Tx& tx) {
        standin::world::progress::setTotal(tx, standin::world::Owner::player(uid()), "task.claims",
                                           3);
    });
    auto* activity = openByPath<fw::WithdrawalActivityLayer>(fw::WithdrawalActivityLayer::kPath);
    ASSERT_NE(activity, nullptr);
    ASSERT_TRUE(stage.runUntil([&] { return activity->surplusCountList()[1] == 1; }));
    stage.settle(10);
    checkScreen(activity);
    shoot("activity");
    activity->onStart();
    ASSERT_TRUE(stage.runUntil([&] { return activity->playCount() > 0; }));
    stage.runFor(1.f);
    shoot("activity-running");
    ASSERT_NE(waitFor<fw::ViewBase>("WithdrawalActivityResultLayer"), nullptr);
    stage.settle(60);
    shoot("activity-result");
    ASSERT_TRUE(gallery::tapOut(stage, mouse, *view("WithdrawalActivityResultLayer")));
    ASSERT_TRUE(gallery::tapOut(stage, mouse, *activity));
    stage.settle(30);

    // The activity's collection tab leads to the fruit market, through the lobby.
    fw::G::app().notify(fw::kGoFruitMarket);
    auto* market = waitFor<fw::ViewBase>("FruitMarketLayer");
    ASSERT_NE(market, nullptr);
    stage.settle(30);
    checkScreen(market);
    shoot("fruit-market");
    ASSERT_TRUE(gallery::tapOut(stage, mouse, *market));
    stage.settle(30);

    for (const char* path : {"app.lobby.popui.finalGoal", "app.lobby.popui.fenhongshuoming",
                             "app.lobby.popui.MyGoldLayer", "app.lobby.popui.MyRedEnvelopeLayer"}) {
        fw::ViewPtr v = stage.lobby()->openPopup(path, fw::EventArgs::of(false));
        ASSERT_NE(v, nullptr) << path;
        stage.settle(45);
        checkScreen(v.get());
        shoot(fw::ViewRegistry::nameFromPath(path));
        EXPECT_TRUE(gallery::tapOut(stage, mouse, *v)) << path;
        stage.settle(5);
    }
}

}  // namespace
