// The farm and kitchen managers of the game object against the stand-in game server over
// loopback TCP: the server resources, the records read back at the next login, and the
// order claim.
#include <gtest/gtest.h>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/GreensDataMgr.h"
#include "app/manager/OrderDataMgr.h"
#include "app/manager/StoveDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "mvc/AppBase.h"
#include "standin/game/GameServer.h"
#include "support/BaseDataLinks.h"
#include "support/TestEnv.h"

namespace {

using eng::Json;
using fw::NetReply;
using standin::game::GameServer;

// Plays two logins against a game server running in the test process and checks that the progress
// of the first comes back in the second. The managers send through links that lead to the current
// client, and the server's replies arrive while the test pumps the network. login() makes a new
// client, clears the managers and reads their records again, so what is found afterwards came from
// the server and not from memory. Changes must have been answered before the connection is closed.
class FarmOverLoopback : public ::testing::Test {
  protected:
    FarmOverLoopback() {
        // The game object is shared by the whole process, so it is reset before the frame starts
        // and again in the destructor, which keeps tests apart.
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        env.director().runWithScene(eng::Scene::create());
        server.attach();
        // The function looks up net when it is called. It is null now and replaced at each login,
        // so a stored client pointer would go stale; the links set here serve both logins.
        auto send = [this](std::string_view group, std::string_view cmd, const Json& req,
                           fw::FarmLinks::ReplyFn done) {
            return net->SendData(group, cmd, req, std::move(done));
        };
        greens().links().send = send;
        stoves().links().send = send;
        ware().links().send = send;
        orders().links().send = send;
        orders().links().toast = [this](const Json& t) { toasts.push_back(t.get<std::string>()); };
    }
    ~FarmOverLoopback() override {
        // The client goes before the game object, so that no client is left holding callbacks into
        // managers that are gone.
        net.reset();
        fw::G::resetProcessForTests();
    }

    template <class M>
    static M& mgr() {
        return fw::G::MainGame().get<M>();
    }
    static fw::GreensDataMgr& greens() { return mgr<fw::GreensDataMgr>(); }
    static fw::StoveDataMgr& stoves() { return mgr<fw::StoveDataMgr>(); }
    static fw::WareDataMgr& ware() { return mgr<fw::WareDataMgr>(); }
    static fw::OrderDataMgr& orders() { return mgr<fw::OrderDataMgr>(); }

    template <class Pred>
    bool pumpUntil(Pred done) {
        return fwtest::pumpUntil(env, *net, done);
    }
    void settle() {
        // Waits until no request is open, which makes the claim and the uploads before it
        // complete.
        ASSERT_TRUE(pumpUntil([&] { return net->waitingCount() == 0; }));
    }

    // A new connection, the login, the managers reset and read as the login's batch does.
    void login() {
        net = std::make_unique<fw::NetClient>(eng::NativeConnection::create(),
                                              std::make_unique<fwtest::BaseDataLinks>());
        auto got = fwtest::loopbackLogin(env, *net, server.host(), server.port());
        ASSERT_TRUE(got && got->data);
        // Clearing comes before the new login data is taken over, or it would wipe that data or
        // mix it with the old.
        fw::G::MainGame().clear();
        fw::G::BaseDataMgr().loginData(*got->data);
        int read = 0;
        orders().readData([&] { ++read; });
        ware().readData([&] { ++read; });
        stoves().readData([&] { ++read; });
        greens().readData([&] { ++read; });
        // All four reads must have answered before a test changes anything, since a manager does
        // not upload before its record is read.
        ASSERT_TRUE(pumpUntil([&] { return read == 4; }));
    }

    fwtest::TestEnv env;
    GameServer server;
    std::unique_ptr<fw::NetClient> net;
    std::vector<std::string> toasts;
};

TEST_F(FarmOverLoopback, TheKitchenStockAndOrderLevelComeBackAtTheNextLogin) {
    login();
    // The server's resources: the order chain and the dishes that make two.
    ASSERT_TRUE(orders().getOrderConfig());
    EXPECT_EQ(orders().getOrderConfig()->size(), 30u);
    EXPECT_EQ(orders().getCurLevel(), 1);
    EXPECT_EQ(greens().getConfigById(2021)->makNum, 2);
    EXPECT_FALSE(greens().getConfigById(2001)->makNum);

    const double award = orders().getCurOrder()->award;
    // Copied now, because after the claim the order in progress is the next one, with other
    // ingredients and another award.
    const auto need = orders().getCurOrder()->foods.at(0);
    // Three more than needed, so the three left after the claim can be recognised at the next
    // login.
    ware().addFoodCount(need.id, need.num + 3);
    stoves().unLockStove();
    // Cooked with the free flag, so no ingredients are taken and the stock check below stays
    // exact.
    ASSERT_EQ(stoves().makeGreens(2021, true), 1);
    orders().drawOrder();
    settle();
    EXPECT_EQ(orders().getFinishLevel(), 1);

    // The stand-in pays each level once, in turn.
    std::optional<NetReply> again;
    // Sent past the manager, which has moved on to level 2 and would not claim level 1 again. This
    // tests the server's own refusal.
    net->SendData("eTask_msg", "order_get_red", {{"level", 1}, {"source", fw::EC_Source::order}},
                  [&](const NetReply& r) { again = r; });
    ASSERT_TRUE(pumpUntil([&] { return again.has_value(); }));
    EXPECT_TRUE(again->err && !again->data);

    net->Close();
    login();
    EXPECT_EQ(orders().getFinishLevel(), 1);
    EXPECT_EQ(orders().getCurLevel(), 2);
    EXPECT_EQ(ware().getFoodCount(need.id), 3);
    EXPECT_EQ(*stoves().getStoveState(1), fw::StoveState::make);
    EXPECT_EQ(stoves().getStoveInfo(1)->makeInfo->greensId, 2021);
    EXPECT_EQ(*stoves().getStoveState(3), fw::StoveState::free);
    // One stove was unlocked, so the fourth must still be locked after the restore.
    EXPECT_EQ(*stoves().getStoveState(4), fw::StoveState::lock);
    // The server credited the award it paid.
    EXPECT_EQ(fw::G::BaseDataMgr().CashRed, award);
}

}  // namespace
