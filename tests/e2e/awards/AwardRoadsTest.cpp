// Every road by which the game pays, played from the lobby against the stand-in game server
// over loopback: for each, what the server booked, what the client credited and what the
// screens told the player are the same amounts in the same balances.
#include <gtest/gtest.h>

#include <functional>

#include "G.h"
#include "app/language/ToastProbe.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/CashDrawView.h"
#include "app/lobby/popui/ChangEGiftNode.h"
#include "app/lobby/popui/ClockinLayer.h"
#include "app/lobby/popui/CongratulationsRedView.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/EggSmashLayer.h"
#include "app/lobby/popui/FruitMarketLayer.h"
#include "app/lobby/popui/LuckBalloonRedPack.h"
#include "app/lobby/popui/LuckSlotView.h"
#include "app/lobby/popui/MyWithdrawLayer.h"
#include "app/lobby/popui/OrderHintView.h"
#include "app/lobby/popui/PopCongratulationsLayer.h"
#include "app/lobby/popui/RegisterLayer.h"
#include "app/lobby/popui/SignInOffer.h"
#include "app/lobby/popui/TaskView.h"
#include "app/lobby/popui/YaoQianView.h"
#include "app/lobby/popui/popGiftNode.h"
#include "app/login/LoginScene.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LuckBalloonDataMgr.h"
#include "app/manager/OrderDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "app/public/AwardBook.h"
#include "engine/scene/Director.h"
#include "mvc/AppBase.h"
#include "standin/world/Keys.h"
#include "standin/world/Piggy.h"
#include "standin/world/Progress.h"
#include "standin/world/Records.h"
#include "standin/world/Wallet.h"
#include "support/AwardAnnouncements.h"
#include "support/LoopbackLoginFrame.h"
#include "support/NodeSearch.h"
#include "support/PaidPlay.h"
#include "support/PlayerBooks.h"
#include "support/ScreenReads.h"

namespace {

using eng::Json;
using fw::awards::Balance;
namespace world = standin::world;

// Labels for failure messages only; a balance without a case prints as "?" and its amounts are
// still compared.
const char* nameOf(Balance b) {
    switch (b) {
        case Balance::RedEnvelopes:
            return "red envelopes";
        case Balance::CashRed:
            return "cash red";
        case Balance::GoldCoin:
            return "coins";
        case Balance::PiggyBank:
            return "savings";
        case Balance::PhoneCoin:
            return "phone credit";
        default:
            return "?";
    }
}

// Logs in over loopback and measures each road on three sides: the server's book, the client's
// balances and the announcements gathered in play.told. A test calls login() once and then road()
// for each way of being paid; the roads share one player, so every later road starts from what the
// earlier ones left behind.
class AwardRoads : public fwtest::LoopbackLoginFrame {
  protected:
    void login() {
        loginToLobby();
        play.settle();
    }
    // What the reward popup's draw-progress rows read.
    static std::vector<std::string> drawRows(fw::CongratulationsView& popup) {
        // The popup has a separate row layout for each number of awards, and the index is that
        // number less one: two awards are read from Node_4.Node_double.
        static const char* rows[] = {"Node_single", "Node_double", "Node_three", "Node_four",
                                     "Node_five"};
        const auto& awards = popup.awards();
        std::vector<std::string> out;
        // This check must come before the lookup: with no awards, size() - 1 would wrap around,
        // and with more than five it would run past the table.
        if (awards.empty() || awards.size() > std::size(rows)) return out;
        eng::Node* row =
            fwtest::PaidPlay::at(&popup, std::string("Node_4.") + rows[awards.size() - 1]);
        for (std::size_t k = 0; row && k < awards.size(); ++k) {
            // Skipped awards still advance k, because the image number is the award's position
            // among all awards. With coins first and a CRed award second, only img2.num is read.
            if (awards[k].category != fw::EC_DataType::CRed) continue;
            out.push_back(fwtest::ScreenReads::text(row, "img" + std::to_string(k + 1) + ".num"));
        }
        return out;
    }
    // The red-envelope popup dismissed with its button.
    void dismissEnvelope() {
        // A failed ASSERT leaves only this helper, so the road that called it still goes on to its
        // comparison.
        auto* envelope = play.waitFor<fw::CongratulationsRedView>();
        ASSERT_NE(envelope, nullptr);
        play.tap(fwtest::PaidPlay::at(envelope, "Node_1.Sprite_7.btnClose"));
    }

    // A request of the client's socket; its record, or null.
    Json request(const char* group, const char* name, const Json& body = Json::object()) {
        // The optional tells "not answered yet" from "answered without data": a reply lacking data
        // stores a null Json, which ends the wait just as a full one does.
        std::optional<Json> got;
        fw::G::NetClient().SendData(group, name, body,
                                    [&](const fw::NetReply& r) { got = r.data.value_or(Json()); });
        play.pump([&] { return got.has_value(); });
        return got.value_or(Json());
    }
    // Reads the server's world directly rather than asking through the client, so the figure
    // doesn't depend on anything the client has stored or received.
    fwtest::Amounts serverHeld() {
        return server.world().transact([&](world::Tx& tx) { return fwtest::serverMoney(tx, uid); });
    }

    // Plays a road and holds the three accounts of it to one another.
    void road(const char* name, const std::function<void()>& playRoad) {
        SCOPED_TRACE(name);
        play.settle();
        // Throws away what was announced before this road. It follows settle() so that late
        // announcements of the previous road are dropped too, and not counted as this one's.
        play.told.take();
        const auto server0 = serverHeld();
        const auto client0 = fwtest::clientMoney();
        // An ASSERT failing inside the lambda returns from the lambda alone: the amounts below are
        // still compared, and the next road is still played.
        playRoad();
        // Both sides are read only after play has settled; a reading taken sooner could catch a
        // payment booked on the server but not yet credited.
        play.settle();
        const auto server1 = serverHeld();
        const auto client1 = fwtest::clientMoney();
        auto announced = play.told.take();
        double paid = 0;
        for (Balance b : fwtest::kPlayerBalances) {
            // The server's change is the measure for the other two. If its coins go from 100 to
            // 130, booked is 30, the client's coins must also rise by 30, and the screens must
            // have told of 30.
            const double booked = server1.at(b) - server0.at(b);
            // Absolute values keep a gain and a loss from cancelling out: +5 in one balance and -5
            // in another make 10, not 0.
            paid += std::abs(booked);
            EXPECT_EQ(client1.at(b) - client0.at(b), booked) << nameOf(b) << ": credited";
            // A balance that was never announced reads as zero here, so a silent payment fails as
            // surely as a wrongly stated one.
            EXPECT_EQ(announced[b], booked) << nameOf(b) << ": shown";
        }
        // Without this a road that did nothing would pass, since zero equals zero on all three
        // sides. The toasts often tell why nothing was paid.
        EXPECT_GT(paid, 0) << "the road paid nothing; toasts: "
                           << ::testing::PrintToString(fwtest::toastTexts());
    }

    // Every wait of play runs through this function, which drives the test environment and the
    // client's socket together until the condition holds.
    fwtest::PaidPlay play{env, [this](const std::function<bool()>& done) {
                              return fwtest::pumpUntil(env, fw::G::NetClient(), done);
                          }};
};

// All roads run in one session and in this order. Each closes the screens it opened, so that the
// next one's taps reach the lobby or its own screen.
TEST_F(AwardRoads, WhatEachRoadShowsIsWhatTheServerBookedAndTheClientCredited) {
    login();
    auto& tasks = fw::G::MainGame().get<fw::TaskDataMgr>();

    road("the treasure chest", [&] {
        eng::Node* chest = lobby()->nodeRight->getChildByName("FileNode_treasureChest");
        ASSERT_NE(chest, nullptr);
        play.tap(chest->getChildByName("event"));
        play.takeReward();
    });

    road("the dog's gift box", [&] {
        // The bubble is looked at only after seven seconds of play, and must be visible by then to
        // be tapped.
        play.runFor(7);
        eng::Node* bubble = lobby()->FileNode_bg->getChildByName("FileNode_5");
        ASSERT_TRUE(bubble->isVisible());
        play.tap(bubble->getChildByName("touch"));
        auto* box = play.waitFor<fw::popGiftNode>();
        ASSERT_NE(box, nullptr);
        env.clock().advance(15);  // past the cool-down between videos
        play.tap(fwtest::PaidPlay::at(box, "bgFrame.Node_1.watchBtn"));
        dismissEnvelope();
    });

    road("the fairy's gift", [&] {
        // Opened by its event instead of a tap; the callback handed over ignores the outcome, as
        // the amounts are judged by road().
        fw::G::app().notify(fw::kOpenChangEGiftView, [](bool, int, int) {});
        auto* gift = play.waitFor<fw::ChangEGiftNode>();
        ASSERT_NE(gift, nullptr);
        env.clock().advance(15);
        play.tap(fwtest::PaidPlay::at(gift, "bg.btn_ad"));
        dismissEnvelope();
    });

    road("the harvest's surprise envelope", [&] {
        auto* envelope = play.open<fw::PopCongratulationsLayer>();
        ASSERT_NE(envelope, nullptr);
        env.clock().advance(15);
        play.tap(fwtest::PaidPlay::at(envelope, "Panel_content.Button_Receive"));
    });

    road("a video balloon", [&] {
        fw::G::app().notify(
            fw::kPopuBalloonRedPack, fw::EC_ExtensionCfg().Adv.find("Balloon"),
            fw::LuckBalloonDataMgr::ItemType::adv, [](bool) {}, 3);
        auto* balloon = play.waitFor<fw::LuckBalloonRedPack>();
        ASSERT_NE(balloon, nullptr);
        env.clock().advance(15);
        play.tap(fwtest::PaidPlay::at(balloon, "Node_1.Button_video"));
    });

    road("the wheel", [&] {
        auto* wheel = play.open<fw::LuckSlotView>();  // no entry of the lobby opens the wheel
        ASSERT_NE(wheel, nullptr);
        // The number of spins is waited for before the start button is tapped.
        ASSERT_TRUE(play.pump([&] { return tasks.count > 0; })) << "the day's spins";
        env.clock().advance(15);
        play.tap(fwtest::PaidPlay::at(wheel, "btn_star1"));
        auto* popup = play.waitFor<fw::CongratulationsView>();
        ASSERT_NE(popup, nullptr);
        // The loop below checks nothing when there are no rows, so their presence is tested on its
        // own.
        EXPECT_FALSE(drawRows(*popup).empty()) << "the spin's draw progress is shown";
        // The percent sign is the full-width character; an ordinary one would never equal the
        // shown text, and the check would pass for any value.
        for (const std::string& shown : drawRows(*popup)) EXPECT_NE(shown, "+0.00％");
        play.runFor(0.5f);
        play.tap(fwtest::PaidPlay::at(popup, "plank.hongbaobi.Sprite_10.btnOK"));
        play.settle();
        play.tap(fwtest::PaidPlay::at(wheel, "Node_1.btn_close"));
    });

    road("a daily task's video", [&] {
        auto* list = play.open<fw::TaskView>();
        ASSERT_NE(list, nullptr);
        env.clock().advance(15);
        // The button is sought within its row, because other rows use the same name: item3 is
        // claimed through its own btn_receive further down.
        play.tap(fwtest::firstNamed(fwtest::firstNamed(list, "item1"), "btn_receive"));
        play.settle();
        play.tap(fwtest::PaidPlay::at(list, "img_bg.btn_close"));
    });

    road("a daily task's claim", [&] {
        // Ten counts are added to task 3 before the list opens, and its row, item3, is then
        // claimed.
        for (int i = 0; i < 10; ++i) tasks.addTaskNum(3);
        auto* list = play.open<fw::TaskView>();
        ASSERT_NE(list, nullptr);
        play.tap(fwtest::firstNamed(fwtest::firstNamed(list, "item3"), "btn_receive"));
        play.settle();
        play.tap(fwtest::PaidPlay::at(list, "img_bg.btn_close"));
    });

    road("the fruit market's claim", [&] {
        const auto info = request("bazaar", "info");
        // The fruit is taken from the server's own list, so the progress written below and the
        // claim concern one the market really has.
        const int fruit = int(eng::json::getInt(info["list"][0], "fruit_id"));
        // Today's task of the fruit stands complete on the server.
        server.world().transact([&](world::Tx& tx) {
            // Booked under a key made from the fruit's id: fruit 7 would be "bazaar.submitted.7".
            // It is written before the market opens.
            world::progress::addToday(tx, world::Owner::player(uid),
                                      "bazaar.submitted." + std::to_string(fruit), 300);
        });
        auto* market = play.open<fw::FruitMarketLayer>();
        ASSERT_NE(market, nullptr);
        // The claim goes straight to the screen's handler, not through a tap.
        market->onBtnGet(fruit);
        play.takeReward();  // the coins
        play.takeReward();  // the red envelopes
        play.settle();
        play.tap(fwtest::PaidPlay::at(market, "btnClose"));
    });

    road("the cash draw", [&] {
        // The gauge full, as ten videos fill it.
        server.world().transact([&](world::Tx& tx) {
            world::progress::setTotal(tx, world::Owner::player(uid), world::keys::kLuckyDraw, 10);
        });
        EXPECT_TRUE(play.drawCash(play.open<fw::CashDrawView>())) << "the draw's prize";
    });

    road("the first sign-in", [&] {
        fw::G::app().notify(fw::kOpenSignIn);
        auto* grid = play.waitFor<fw::RegisterLayer>();
        ASSERT_NE(grid, nullptr);
        play.tap(fwtest::firstNamed(grid, "Panel_receive"));
        auto* offer = play.waitFor<fw::SignInOffer>();
        ASSERT_NE(offer, nullptr);
        // The offer lies over the sign-in grid and goes first; the reward and the tip follow, and
        // the grid, still open beneath, is closed last.
        play.closeBy<fw::SignInOffer>(fwtest::firstNamed(offer, "Button_take"));
        play.takeReward();
        play.settle();
        // The tip about tomorrow's sign-in stands over the lobby until its OK is tapped.
        play.takeTip();
        play.closeBy<fw::RegisterLayer>(fwtest::firstNamed(grid, "Button_close"));
    });

    road("the clock-in's first step", [&] {
        // Today's clock-in opens the first step, which the clock-in screen collects.
        tasks.sendclockfinish();
        play.settle();
        auto* clockin = play.open<fw::ClockinLayer>();
        ASSERT_NE(clockin, nullptr);
        // The tag picks the first step's button among those sharing the name.
        play.tap(fwtest::firstTagged(clockin, "Button_receive", 1));
        play.settle();
        play.closeBy<fw::ClockinLayer>(fwtest::firstNamed(clockin, "Button_close"));
    });

    road("the first order", [&] {
        auto& orders = fw::G::MainGame().get<fw::OrderDataMgr>();
        const fw::OrderRow* current = orders.getCurOrder();
        ASSERT_NE(current, nullptr);
        // The withdrawal screen awaited below belongs to the first order, so no order may have
        // been finished yet.
        ASSERT_EQ(orders.getFinishLevel(), 0);
        // Stocking the goods is enough: the hint is then waited for without any tap.
        fwtest::PaidPlay::stockExactlyFor(*current);
        auto* hint = play.waitFor<fw::OrderHintView>();
        ASSERT_NE(hint, nullptr);
        play.closeBy<fw::OrderHintView>(fwtest::firstBound(hint, "onSure"));
        // The award flies, and the withdrawal screen opens over the lobby.
        auto* cash = play.waitFor<fw::MyWithdrawLayer>();
        ASSERT_NE(cash, nullptr);
        play.runFor(1);
        play.closeBy<fw::MyWithdrawLayer>(fwtest::firstBound(cash, "onBack"));
    });

    road("a shake of the wishing well", [&] {
        auto* well = play.open<fw::YaoQianView>();
        ASSERT_NE(well, nullptr);
        // The tap waits until no request is outstanding, so the answers to the screen's opening
        // are in.
        ASSERT_TRUE(play.pump([] { return fw::G::NetClient().waitingCount() == 0; }));
        play.tap(fwtest::PaidPlay::at(well, "bg.btnYao"));
        play.takeReward();
        play.settle();
        play.closeBy<fw::YaoQianView>(fwtest::firstBound(well, "onClose"));
    });

    road("a golden egg", [&] {
        auto* eggs = play.open<fw::EggSmashLayer>();
        ASSERT_NE(eggs, nullptr);
        // The smashes left are waited for as well, since a tap with none left would give no reward
        // to take.
        ASSERT_TRUE(play.pump([eggs] { return eggs->smashesLeft() > 0; })) << "the day's smashes";
        // The egg is found by the handler bound to it, not by its place in the node tree.
        play.tap(fwtest::firstBound(eggs, "onBtnEgg"));
        play.takeReward();
        play.settle();
        play.closeBy<fw::EggSmashLayer>(fwtest::firstBound(eggs, "onBtnClose"));
    });
}

}  // namespace
