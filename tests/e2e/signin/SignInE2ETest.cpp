// The sign-in family against the stand-in game server over loopback, from the lobby: the
// thirty-day grid opened by the seven-day task's request, signed on the first day, a later
// day and after a missed one, and found as it was after a logout and a new login; the
// phone-credit exchange with its success and every failure the server or the connection
// gives; the gift box of the dog and the fairy's gift paying from a watched video; the
// limited-time prize, opened by its path, signed up for on one day and claimed on the next.
#include <gtest/gtest.h>

#include <functional>

#include "G.h"
#include "app/language/ToastProbe.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/ChangEGiftNode.h"
#include "app/lobby/popui/CongratulationsRedView.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/ConvertView.h"
#include "app/lobby/popui/LimitedtimeLayer.h"
#include "app/lobby/popui/RegisterLayer.h"
#include "app/lobby/popui/SignInOffer.h"
#include "app/lobby/popui/popGiftNode.h"
#include "app/lobby/popui/popNotice.h"
#include "app/login/LoginFrame.h"
#include "app/login/LoginScene.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "config/NetConfig.h"
#include "engine/net/NativeConnection.h"
#include "engine/net/SocketCodes.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "mvc/AppBase.h"
#include "standin/game/GameServer.h"
#include "standin/world/Accounts.h"
#include "standin/world/Progress.h"
#include "standin/world/Wallet.h"
#include "standin/world/Withdrawals.h"
#include "support/LoopbackLoginFrame.h"

namespace {

using eng::Json;
namespace world = standin::world;
using fw::ConvertView;

class SignInE2E : public fwtest::LoopbackLoginFrame {
  protected:
    void login() { loginToLobby(); }
    bool pump(const std::function<bool()>& done) {
        return fwtest::pumpUntil(env, fw::G::NetClient(), done);
    }
    // The first view of the kind on the running scene, or nullptr.
    template <class V>
    V* find() const {
        std::function<V*(eng::Node&)> walk = [&](eng::Node& n) -> V* {
            if (auto* v = dynamic_cast<V*>(&n)) return v;
            for (const auto& c : n.getChildren()) {
                if (V* v = walk(*c)) return v;
            }
            return nullptr;
        };
        eng::Scene* s = fw::G::app().getRunningScene();
        return s ? walk(*s) : nullptr;
    }
    template <class V>
    V* waitFor() {
        V* v = nullptr;
        EXPECT_TRUE(pump([&] { return (v = find<V>()) != nullptr; })) << typeid(V).name();
        env.runFor(0.5f);
        return v;
    }
    template <class V>
    void close(V* v) {
        v->removeFromParent();
        env.runFrames(2);
    }
    fw::RegisterLayer* openGrid() {
        fw::G::app().notify(fw::kOpenSignIn);
        return waitFor<fw::RegisterLayer>();
    }
    // Signs today in through the grid and its offer; the step the task manager holds then.
    int signInToday(fw::RegisterLayer& grid) {
        grid.onSignIn();
        auto* offer = waitFor<fw::SignInOffer>();
        if (!offer) return -1;
        offer->onTake();
        pump([] { return fw::G::MainGame().get<fw::TaskDataMgr>().getdaytaskday(); });
        pump([this] { return fw::G::NetClient().waitingCount() == 0; });
        return fw::G::MainGame().get<fw::TaskDataMgr>().step;
    }
    // A new client on the same writable folder, against the same stand-in.
    void restart() {
        fw::G::NetClient().Close();
        env.runFrames(2);
        startClient();
    }
    // Taps a widget of the lobby where the player would.
    void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Vec2 at = node->convertToWorldSpaceAR({0, 0});
        auto& events = eng::Director::getInstance()->getEventDispatcher();
        events.touchBegan(0, at);
        events.touchEnded(0, at);
    }
    void days(int n) {
        env.clock().advance(86400.0 * n);
        env.runFrames(2);
    }
    int serverStep() {
        return static_cast<int>(server.world().transact([&](world::Tx& tx) {
            return world::progress::total(tx, world::Owner::player(uid), "sign.days");
        }));
    }
};

TEST_F(SignInE2E, TheGridKeepsItsDaysAcrossDaysAMissedDayAndARestart) {
    login();
    fw::RegisterLayer* grid = openGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->cell(1)->getChildByName("iconAni"), nullptr);  // day 1 is today's
    EXPECT_EQ(signInToday(*grid), 1);
    EXPECT_NE(find<fw::CongratulationsView>(), nullptr) << "the first sign-in's reward";
    EXPECT_EQ(serverStep(), 1);
    EXPECT_FALSE(grid->signButton()->isTouchEnabled());
    close(grid);

    days(1);  // the next day: a video sign-in (granted at once on the desktop)
    grid = openGrid();
    ASSERT_TRUE(grid->signButton()->isTouchEnabled());
    EXPECT_EQ(signInToday(*grid), 2);
    EXPECT_EQ(serverStep(), 2);
    close(grid);

    days(2);  // a day without a sign-in: the next sign-in takes day 3
    grid = openGrid();
    ASSERT_NE(grid->cell(3)->getChildByName("iconAni"), nullptr);
    EXPECT_EQ(signInToday(*grid), 3);
    EXPECT_EQ(serverStep(), 3);
    close(grid);

    // The client starts again and finds the days as the server keeps them.
    restart();
    login();
    grid = openGrid();
    ASSERT_NE(grid, nullptr);
    for (int day = 1; day <= 3; ++day)
        EXPECT_TRUE(grid->cell(day)->getChildByName("Image_yqd")->isVisible()) << day;
    EXPECT_FALSE(grid->cell(4)->getChildByName("Image_yqd")->isVisible());
    EXPECT_FALSE(grid->signButton()->isTouchEnabled()) << "today is signed";
}

TEST_F(SignInE2E, TheExchangeAnswersEveryOutcomeOfTheServerAndTheConnection) {
    login();
    server.world().transact([&](world::Tx& tx) {
        world::accounts::setPhone(tx, uid, "13812345678", false);
        world::accounts::addExperience(tx, uid, 100000);
        world::wallet::pay(tx, uid, world::Currency::PhoneCoin, 120000, 0);
    });
    fw::G::BaseDataMgr().setLevel(10);
    fw::RegisterLayer* grid = openGrid();
    grid->onExchange();
    auto* exchange = waitFor<fw::ConvertView>();
    ASSERT_NE(exchange, nullptr);
    // The toast the exchange's answer brings (toasts stay while the clock stands).
    auto attempt = [&](const std::function<void()>& before) {
        const std::size_t shown = fwtest::toastTexts().size();
        if (before) before();
        exchange->onExchange();
        EXPECT_TRUE(pump([shown] { return fwtest::toastTexts().size() > shown; }));
        pump([] { return fw::G::NetClient().waitingCount() == 0; });
        return fwtest::toastTexts().back();
    };
    auto setAccount = [&](const char* column, const char* value) {
        server.world().transact([&](world::Tx& tx) {
            tx.exec(std::string("UPDATE players SET ") + column + " = ? WHERE uid = ?", value, uid);
        });
    };
    EXPECT_EQ(attempt({}), ConvertView::kDone);
    EXPECT_EQ(*fw::G::MainGame().get<fw::TaskDataMgr>().phone_coin, 70000);
    EXPECT_EQ(attempt([&] { setAccount("level", "1"); }), ConvertView::kFailed);  // result 3
    setAccount("level", "10");
    EXPECT_EQ(attempt([&] { setAccount("phone", ""); }), ConvertView::kFailed);  // result 1
    setAccount("phone", "13812345678");
    EXPECT_EQ(attempt([&] {
                  server.world().transact([&](world::Tx& tx) {
                      world::wallet::charge(tx, uid, world::Currency::PhoneCoin, 60000, 0);
                  });
              }),
              ConvertView::kFailed);  // result 2
    EXPECT_EQ(
        attempt([&] { server.once("sign", "coin_award", standin::game::script::error(0x46)); }),
        "已领取");
    // The reply never comes: the request times out.
    const std::size_t shown = fwtest::toastTexts().size();
    server.once("sign", "coin_award", standin::game::script::drop());
    exchange->onExchange();
    pump([] { return fw::G::NetClient().waitingCount() > 0; });
    env.clock().advance(6);
    EXPECT_TRUE(pump([shown] { return fwtest::toastTexts().size() > shown; }));
    const auto toasts = fwtest::toastTexts();
    EXPECT_NE(std::find(toasts.begin() + long(shown), toasts.end(),
                        fw::cmd::socket(eng::socketcode::kTimedOut)),
              toasts.end());
    EXPECT_EQ(*fw::G::MainGame().get<fw::TaskDataMgr>().phone_coin, 70000);
}

TEST_F(SignInE2E, TheDogsBoxAndTheFairysGiftOpenFromTheLobbyAndPayFromTheReport) {
    login();
    // The dog's red envelope shows after a few seconds; a tap opens the gift box.
    env.runFor(7);
    eng::Node* bubble = lobby()->FileNode_bg->getChildByName("FileNode_5");
    ASSERT_TRUE(bubble->isVisible());
    tap(bubble->getChildByName("touch"));
    auto* box = waitFor<fw::popGiftNode>();
    ASSERT_NE(box, nullptr);
    const double vouchers = fw::G::BaseDataMgr().getRedEnvelopes();
    std::optional<fw::NetReply> report;
    fw::ScopedSubscription heard = fw::G::app().on(
        fw::kWatchGuangGao, [&](const fw::NetReply& r, const fw::AdRequest&) { report = r; });
    box->onClickWatch();  // granted at once on the desktop, then reported
    ASSERT_TRUE(pump([&] { return report.has_value(); }));
    EXPECT_TRUE(report->data) << "the stand-in paid the video";
    env.runFor(0.5f);
    EXPECT_EQ(find<fw::popGiftNode>(), nullptr);
    EXPECT_EQ(fw::G::BaseDataMgr().getRedEnvelopes(), vouchers) << "the box credits only cash";

    // The fairy's gift, as her bubble asks for it.
    std::optional<std::pair<bool, int>> given;
    fw::G::app().notify(fw::kOpenChangEGiftView, [&](bool watched, int, int count) {
        given = {watched, count};
    });
    auto* gift = waitFor<fw::ChangEGiftNode>();
    ASSERT_NE(gift, nullptr);
    const int food = gift->foodId();
    const auto stock = fw::G::MainGame().get<fw::WareDataMgr>().getFoodCount(food);
    env.clock().advance(15);  // past the cool-down between videos
    gift->onWatch();
    EXPECT_TRUE(pump([&] { return given.has_value(); }));
    EXPECT_TRUE(given->first);
    EXPECT_EQ(fw::G::MainGame().get<fw::WareDataMgr>().getFoodCount(food), stock + given->second);

    // A facility's notice.
    fw::G::app().notify(fw::kOpenOtherNotice, Json::array({"恭喜鱼塘成功升级到2级", "产量提高"}));
    EXPECT_NE(waitFor<fw::popNotice>(), nullptr);
}

TEST_F(SignInE2E, TheLimitedPrizeOpensByItsPathAndIsClaimedTheDayAfterItsSignUp) {
    login();
    using State = fw::LimitedtimeLayer::State;
    auto open = [&] {
        // No lobby entry opens the prize: it opens by its path.
        lobby()->openPopup(fw::LimitedtimeLayer::kPath);
        auto* prize = waitFor<fw::LimitedtimeLayer>();
        EXPECT_TRUE(pump([prize] { return prize && prize->state() != State::Loading; }));
        return prize;
    };
    auto* prize = open();
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->state(), State::SignUp);
    prize->onSignUp();
    pump([] { return fw::G::NetClient().waitingCount() == 0; });
    env.runFrames(2);
    prize->onClose();
    env.runFor(0.5f);

    days(1);
    prize = open();
    ASSERT_EQ(prize->state(), State::Claimable);
    // The lobby's own requests of the new day are answered before the clock jumps on.
    pump([] { return fw::G::NetClient().waitingCount() == 0; });
    env.clock().advance(15);  // past the cool-down between videos
    prize->onReceive();       // the video is granted at once on the desktop, then reported
    auto* envelope = waitFor<fw::CongratulationsRedView>();
    ASSERT_NE(envelope, nullptr);
    envelope->onBtnClose(nullptr);
    // After the flight the record is asked again: the next, larger round to sign up for.
    EXPECT_TRUE(pump([prize] { return prize->state() == State::SignUp; }));
    const auto paid = server.world().transact([&](world::Tx& tx) {
        return world::withdrawals::list(tx, uid, world::WithdrawKind::LimitedPrize);
    });
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].fen, 150);
}

}  // namespace
