/*
 * Runs the withdrawal calls over a loopback web service and reads the result back through the
 * records screen and the cash log. SetUp points the client at the service and creates a funded
 * player, whose id is then used both by the client and by the session check. The single test
 * builds on its own steps: first a refusal without a session, then a payment with one, then the
 * records that this payment left.
 */
#include <gtest/gtest.h>

#include "G.h"
#include "app/cash/WithdrawWeb.h"
#include "app/lobby/popui/MyWithdrawalsRecordLayer.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/webnet/Loopback.h"
#include "config/NetConfig.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"
#include "standin/world/Accounts.h"
#include "standin/world/Wallet.h"

namespace {

using eng::Json;
namespace withdraw = fw::withdraw;

class WithdrawLoopback : public fwtest::WebLoopback {
  protected:
    void SetUp() override {
        WebLoopback::SetUp();
        fw::G::resetProcessForTests();
        // The service's address is set after the reset and before the frame starts, so the client
        // starts with it already in place.
        fw::G::NetConfig().BaseWebUrl = service.baseUrl();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        // A player of the service's world with red envelopes for the first tier.
        uid = service.world().transact([](standin::world::Tx& tx) {
            const auto made = standin::world::accounts::create(tx, {"withdrawer"});
            standin::world::wallet::pay(tx, made, standin::world::Currency::RedPack, 5000, 0);
            return made;
        });
        fw::G::MainGame().get<fw::BaseDataMgr>().setUid(static_cast<std::int64_t>(uid));
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
    }
    void TearDown() override {
        // The client is taken down before the service it talks to, the reverse of SetUp.
        fw::G::resetProcessForTests();
        WebLoopback::TearDown();
    }
    // Makes the callback-style get() look blocking by running the loop until the answer is in. If
    // none comes, the expectation fails and an empty Reply is returned.
    withdraw::Reply call(const std::string& url) {
        withdraw::Reply out;
        bool done = false;
        withdraw::get(url, [&](const withdraw::Reply& r) {
            out = r;
            done = true;
        });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return out;
    }
    eng::ScenePtr scene;
    std::uint64_t uid = 0;
};

TEST_F(WithdrawLoopback, APaymentNeedsASessionAndThenShowsInTheRecords) {
    // No session check has been set yet, and the payment is refused although the player has the
    // balance for it.
    EXPECT_FALSE(withdraw::succeeded(call(withdraw::paymentUrl(1, withdraw::RedEnvelope, true))));
    // From here on the service accepts the id of the player made in SetUp and no other.
    service.setSessionCheck(
        [this](std::int64_t id) { return id == static_cast<std::int64_t>(uid); });
    const auto paid = call(withdraw::paymentUrl(1, withdraw::RedEnvelope, true));
    EXPECT_TRUE(withdraw::succeeded(paid));
    EXPECT_EQ(withdraw::message(paid), "提现成功");

    auto view = fw::G::app().createView(fw::MyWithdrawalsRecordLayer::kPath, fw::EventArgs::of(0));
    scene->addChild(view);
    auto* records = static_cast<fw::MyWithdrawalsRecordLayer*>(view.get());
    ASSERT_TRUE(runUntil([&] { return !records->shownRows().empty(); }));
    // One row only: the refused first attempt left no record.
    ASSERT_EQ(records->shownRows().size(), 1u);
    auto* item = records->table()->cellAtIndex(0)->getChildByName("item");
    auto* money = dynamic_cast<eng::Text*>(item->getChildByName("Text_money"));
    EXPECT_EQ(money->getString(), "0.3元");

    // The cash log is a separate list, so the red envelope payment must not turn up in it.
    const auto cashLog = call(withdraw::cashLogUrl(1));
    ASSERT_TRUE(withdraw::succeeded(cashLog));
    EXPECT_TRUE(withdraw::dataOf(cashLog)["LogList"].empty()) << "no cash tier was paid";
}

}  // namespace
