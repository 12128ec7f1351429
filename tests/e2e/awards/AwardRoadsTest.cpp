// Every road by which the game pays, played from the lobby against the stand-in game server
// over loopback: for each, what the server booked, what the client credited and what the
// screens told the player are the same amounts in the same balances.
#include <gtest/gtest.h>

#include <functional>

#include "G.h"
#include "app/language/ToastProbe.h"
#include "app/lobby/GuideTipsView.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/ChangEGiftNode.h"
#include "app/lobby/popui/CongratulationsRedView.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/FruitMarketLayer.h"
#include "app/lobby/popui/LuckBalloonRedPack.h"
#include "app/lobby/popui/LuckSlotView.h"
#include "app/lobby/popui/PopCongratulationsLayer.h"
#include "app/lobby/popui/RegisterLayer.h"
#include "app/lobby/popui/SignInOffer.h"
#include "app/lobby/popui/TaskView.h"
#include "app/lobby/popui/popGiftNode.h"
#include "app/login/LoginScene.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LuckBalloonDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "app/public/AwardBook.h"
#include "engine/scene/Director.h"
#include "mvc/AppBase.h"
#include "standin/world/Piggy.h"
#include "standin/world/Progress.h"
#include "standin/world/Records.h"
#include "standin/world/Wallet.h"
#include "support/AwardAnnouncements.h"
#include "support/LoopbackLoginFrame.h"
#include "support/NodeSearch.h"
#include "support/ScreenReads.h"

namespace {

using eng::Json;
using fw::awards::Balance;
namespace world = standin::world;

constexpr Balance kBalances[] = {Balance::RedEnvelopes, Balance::CashRed, Balance::GoldCoin,
                                 Balance::PiggyBank, Balance::PhoneCoin};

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

class AwardRoads : public fwtest::LoopbackLoginFrame {
  protected:
    void login() {
        auto view = fw::G::app().run(fw::LoginScene::kPath);
        env.runFrames(2);
        auto* scene = static_cast<fw::LoginScene*>(view.get());
        scene->onButtonClick();
        ASSERT_TRUE(
            pump([scene] { return scene->loginState() == fw::LoginScene::ES_LoginFinish; }));
        env.runFor(0.5f);
        ASSERT_NE(lobby(), nullptr);
        if (auto guide = lobby()->guideView.lock()) guide->removeFromParent();
        uid = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
        settle();
    }
    fw::NewLobbyScene* lobby() const {
        eng::Scene* s = fw::G::hasApp() ? fw::G::app().getRunningScene() : nullptr;
        return s ? dynamic_cast<fw::NewLobbyScene*>(s->getRootView()) : nullptr;
    }
    // Frames with the sockets until `done`; every frame reads what the screens tell.
    bool pump(const std::function<bool()>& done) {
        return fwtest::pumpUntil(env, fw::G::NetClient(), [&] {
            told.look(fw::G::app().getRunningScene());
            return done();
        });
    }
    // Time passes (flights land, labels rise) while the screens are read.
    void runFor(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) {
            env.runFor(0.1f);
            told.look(fw::G::app().getRunningScene());
        }
    }
    // Every request answered and every flight landed.
    void settle() {
        pump([] { return fw::G::NetClient().waitingCount() == 0; });
        runFor(4.5f);
        pump([] { return fw::G::NetClient().waitingCount() == 0; });
    }
    template <class V>
    V* find() const {
        return fwtest::firstOfKind<V>(fw::G::app().getRunningScene());
    }
    // The first view of the kind, once it is on screen: answers come, and time goes by (a
    // wheel spins, an envelope opens) while it is waited for.
    template <class V>
    V* waitFor() {
        V* v = nullptr;
        for (int i = 0; i < 40 && !v; ++i) {
            pump([&] {
                return (v = find<V>()) != nullptr || fw::G::NetClient().waitingCount() == 0;
            });
            if (!v) runFor(0.25f);
        }
        EXPECT_NE(v, nullptr) << typeid(V).name();
        runFor(0.6f);
        return v;
    }
    // A tap where the player would put a finger on the node.
    void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Vec2 at = node->convertToWorldSpaceAR({0, 0});
        auto& events = eng::Director::getInstance()->getEventDispatcher();
        events.touchBegan(0, at);
        events.touchEnded(0, at);
        env.runFrames(1);
    }
    // The node along the names of `path` ("a.b"), each found anywhere below the one before.
    static eng::Node* at(fw::ViewBase* view, const std::string& path) {
        eng::Node* n = view ? view->getResourceNode() : nullptr;
        for (std::size_t from = 0; n && from <= path.size();) {
            const std::size_t dot = std::min(path.find('.', from), path.size());
            n = fwtest::firstNamed(n, path.substr(from, dot - from));
            from = dot + 1;
        }
        return n;
    }
    // The reward popup taken with its OK button, once it takes taps.
    void takeReward() {
        auto* popup = waitFor<fw::CongratulationsView>();
        ASSERT_NE(popup, nullptr);
        runFor(0.5f);
        tap(at(popup, "plank.hongbaobi.Sprite_10.btnOK"));
    }
    // What the reward popup's draw-progress rows read.
    static std::vector<std::string> drawRows(fw::CongratulationsView& popup) {
        static const char* rows[] = {"Node_single", "Node_double", "Node_three", "Node_four",
                                     "Node_five"};
        const auto& awards = popup.awards();
        std::vector<std::string> out;
        if (awards.empty() || awards.size() > std::size(rows)) return out;
        eng::Node* row = at(&popup, std::string("Node_4.") + rows[awards.size() - 1]);
        for (std::size_t k = 0; row && k < awards.size(); ++k) {
            if (awards[k].category != fw::EC_DataType::CRed) continue;
            out.push_back(fwtest::ScreenReads::text(row, "img" + std::to_string(k + 1) + ".num"));
        }
        return out;
    }
    // The red-envelope popup dismissed with its button.
    void dismissEnvelope() {
        auto* envelope = waitFor<fw::CongratulationsRedView>();
        ASSERT_NE(envelope, nullptr);
        tap(at(envelope, "Node_1.Sprite_7.btnClose"));
    }
    void open(const char* path, const fw::EventArgs& args = {}) {
        fw::G::app().notify(fw::kPopupUI, fw::G::app().createView(path, args));
        env.runFrames(2);
    }

    // A request of the client's socket; its record, or null.
    Json request(const char* group, const char* name, const Json& body = Json::object()) {
        std::optional<Json> got;
        fw::G::NetClient().SendData(group, name, body,
                                    [&](const fw::NetReply& r) { got = r.data.value_or(Json()); });
        pump([&] { return got.has_value(); });
        return got.value_or(Json());
    }
    fwtest::Amounts serverHeld() {
        return server.world().transact([&](world::Tx& tx) {
            fwtest::Amounts a;
            a[Balance::RedEnvelopes] =
                double(world::wallet::balance(tx, uid, world::Currency::RedPack));
            a[Balance::CashRed] =
                double(world::wallet::balance(tx, uid, world::Currency::CashCoin));
            a[Balance::PhoneCoin] =
                double(world::wallet::balance(tx, uid, world::Currency::PhoneCoin));
            a[Balance::PiggyBank] = double(world::piggy::read(tx, uid).saveCash);
            const auto coins =
                eng::json::parse(world::records::get(tx, uid, "goldCoin").value_or(""));
            a[Balance::GoldCoin] = coins && coins->is_object()
                                       ? eng::json::getNumber(*coins, "goldCoin")
                                       : fw::BaseDataMgr::kInitGoldCoin;  // none stored yet
            return a;
        });
    }
    static fwtest::Amounts clientHeld() {
        auto& base = fw::G::BaseDataMgr();
        auto& tasks = fw::G::MainGame().get<fw::TaskDataMgr>();
        fwtest::Amounts a;
        a[Balance::RedEnvelopes] = base.getRedEnvelopes();
        a[Balance::CashRed] = base.getCashRed();
        a[Balance::GoldCoin] = base.getGoldCoin();
        a[Balance::PhoneCoin] = tasks.phone_coin.value_or(0);
        a[Balance::PiggyBank] = eng::json::getNumber(tasks.jubaopenData, "save_cash");
        return a;
    }

    // Plays a road and holds the three accounts of it to one another.
    void road(const char* name, const std::function<void()>& play) {
        SCOPED_TRACE(name);
        settle();
        told.take();
        const auto server0 = serverHeld();
        const auto client0 = clientHeld();
        play();
        settle();
        const auto server1 = serverHeld();
        const auto client1 = clientHeld();
        auto announced = told.take();
        double paid = 0;
        for (Balance b : kBalances) {
            const double booked = server1.at(b) - server0.at(b);
            paid += std::abs(booked);
            EXPECT_EQ(client1.at(b) - client0.at(b), booked) << nameOf(b) << ": credited";
            EXPECT_EQ(announced[b], booked) << nameOf(b) << ": shown";
        }
        EXPECT_GT(paid, 0) << "the road paid nothing; toasts: "
                           << ::testing::PrintToString(fwtest::toastTexts());
    }

    std::uint64_t uid = 0;
    fwtest::AwardAnnouncements told;
};

TEST_F(AwardRoads, WhatEachRoadShowsIsWhatTheServerBookedAndTheClientCredited) {
    login();
    auto& tasks = fw::G::MainGame().get<fw::TaskDataMgr>();

    road("the treasure chest", [&] {
        eng::Node* chest = lobby()->nodeRight->getChildByName("FileNode_treasureChest");
        ASSERT_NE(chest, nullptr);
        tap(chest->getChildByName("event"));
        takeReward();
    });

    road("the dog's gift box", [&] {
        runFor(7);
        eng::Node* bubble = lobby()->FileNode_bg->getChildByName("FileNode_5");
        ASSERT_TRUE(bubble->isVisible());
        tap(bubble->getChildByName("touch"));
        auto* box = waitFor<fw::popGiftNode>();
        ASSERT_NE(box, nullptr);
        env.clock().advance(15);  // past the cool-down between videos
        tap(at(box, "bgFrame.Node_1.watchBtn"));
        dismissEnvelope();
    });

    road("the fairy's gift", [&] {
        fw::G::app().notify(fw::kOpenChangEGiftView, [](bool, int, int) {});
        auto* gift = waitFor<fw::ChangEGiftNode>();
        ASSERT_NE(gift, nullptr);
        env.clock().advance(15);
        tap(at(gift, "bg.btn_ad"));
        dismissEnvelope();
    });

    road("the harvest's surprise envelope", [&] {
        open(fw::PopCongratulationsLayer::kPath);
        auto* envelope = waitFor<fw::PopCongratulationsLayer>();
        ASSERT_NE(envelope, nullptr);
        env.clock().advance(15);
        tap(at(envelope, "Panel_content.Button_Receive"));
    });

    road("a video balloon", [&] {
        fw::G::app().notify(
            fw::kPopuBalloonRedPack, fw::EC_ExtensionCfg().Adv.find("Balloon"),
            fw::LuckBalloonDataMgr::ItemType::adv, [](bool) {}, 3);
        auto* balloon = waitFor<fw::LuckBalloonRedPack>();
        ASSERT_NE(balloon, nullptr);
        env.clock().advance(15);
        tap(at(balloon, "Node_1.Button_video"));
    });

    road("the wheel", [&] {
        tap(lobby()->nodeRight->getChildByName("Button_turntable"));
        auto* wheel = waitFor<fw::LuckSlotView>();
        ASSERT_NE(wheel, nullptr);
        ASSERT_TRUE(pump([&] { return tasks.count > 0; })) << "the day's spins";
        env.clock().advance(15);
        tap(at(wheel, "btn_star1"));
        auto* popup = waitFor<fw::CongratulationsView>();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(drawRows(*popup).empty()) << "the spin's draw progress is shown";
        for (const std::string& shown : drawRows(*popup)) EXPECT_NE(shown, "+0.00％");
        runFor(0.5f);
        tap(at(popup, "plank.hongbaobi.Sprite_10.btnOK"));
        settle();
        tap(at(wheel, "Node_1.btn_close"));
    });

    road("a daily task's video", [&] {
        open(fw::TaskView::kPath);
        auto* list = waitFor<fw::TaskView>();
        ASSERT_NE(list, nullptr);
        env.clock().advance(15);
        tap(fwtest::firstNamed(fwtest::firstNamed(list, "item1"), "btn_receive"));
        settle();
        tap(at(list, "img_bg.btn_close"));
    });

    road("a daily task's claim", [&] {
        for (int i = 0; i < 10; ++i) tasks.addTaskNum(3);
        open(fw::TaskView::kPath);
        auto* list = waitFor<fw::TaskView>();
        ASSERT_NE(list, nullptr);
        tap(fwtest::firstNamed(fwtest::firstNamed(list, "item3"), "btn_receive"));
        settle();
        tap(at(list, "img_bg.btn_close"));
    });

    road("the fruit market's claim", [&] {
        const auto info = request("bazaar", "info");
        const int fruit = int(eng::json::getInt(info["list"][0], "fruit_id"));
        // Today's task of the fruit stands complete on the server.
        server.world().transact([&](world::Tx& tx) {
            world::progress::addToday(tx, world::Owner::player(uid),
                                      "bazaar.submitted." + std::to_string(fruit), 300);
        });
        open(fw::FruitMarketLayer::kPath);
        auto* market = waitFor<fw::FruitMarketLayer>();
        ASSERT_NE(market, nullptr);
        market->onBtnGet(fruit);
        takeReward();  // the coins
        takeReward();  // the red envelopes
        settle();
        tap(at(market, "btnClose"));
    });

    road("the first sign-in", [&] {
        fw::G::app().notify(fw::kOpenSignIn);
        auto* grid = waitFor<fw::RegisterLayer>();
        ASSERT_NE(grid, nullptr);
        grid->onSignIn();
        auto* offer = waitFor<fw::SignInOffer>();
        ASSERT_NE(offer, nullptr);
        offer->onTake();
        takeReward();
        settle();
        // Played last: the tip about tomorrow's sign-in then stands over the lobby.
    });
}

}  // namespace
