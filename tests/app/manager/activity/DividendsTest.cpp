// The dividend's boss flags, the stored list, the notice once all are active, and the web
// figures and withdrawal.
#include "../ads/AdsFixture.h"
#include "app/language/ToastProbe.h"
#include "app/manager/ShareBonusDataMgr.h"
#include "app/models/MainGame.h"
#include "config/NetConfig.h"

namespace {

using eng::Json;
using Bonus = fw::ShareBonusDataMgr;

// Replaces the manager's links to the game server, the web and the player's level, so nothing
// leaves the test. Commands are recorded by the shared fixture and web requests are held in gets
// until a test answers them, which lets it check the state before and after each reply.
class Dividends : public fwtest::AdsFixture {
  protected:
    Dividends() {
        auto& l = bonus().links();
        l.server.send = recordingSend();
        // Nothing is answered here: the completion is kept with its address, and a test calls it
        // with a reply or with nullopt for no reply.
        l.server.webGet = [this](const std::string& url, fw::ActivityLinks::WebDone done) {
            gets.push_back({url, std::move(done)});
        };
        // The level is read through the fixture at each call, so changing the field takes effect
        // at once.
        l.playerLevel = [this] { return level; };
        l.webBase = [] { return std::string("http://web.test/?action="); };
    }
    Bonus& bonus() { return fw::G::MainGame().get<Bonus>(); }
    // Leaving one boss out lets a test stop just short of the full set and see which activation
    // completes it.
    void activateAllBut(int last) {
        for (int n = 1; n <= Bonus::BossCount; ++n) {
            if (n != last) bonus().activateZombie(n);
        }
    }

    struct Get {
        std::string url;
        fw::ActivityLinks::WebDone done;
    };
    std::vector<Get> gets;
    int level = 10;
};

TEST_F(Dividends, EachBossIsActivatedOnceAndTheListIsStoredWhole) {
    EXPECT_TRUE(bonus().activateZombie(3));
    // A repeat, and numbers outside 1 to 40, return false and upload nothing: four calls here lead
    // to a single upload.
    EXPECT_FALSE(bonus().activateZombie(3));
    EXPECT_FALSE(bonus().activateZombie(0));
    EXPECT_FALSE(bonus().activateZombie(41));
    auto uploads = sentOf("data", "upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].request["key"], "bonus100001");
    const std::string stream = uploads[0].request["stream"];
    // The size travels beside the text and must equal its length in bytes, since the reading side
    // looks at it too.
    EXPECT_EQ(uploads[0].request["stream_size"], stream.size());
    const Json flags = Json::parse(stream);
    ASSERT_EQ(flags.size(), 40u);
    // Bosses count from 1 and the list from 0, so boss 3 is found at index 2.
    EXPECT_EQ(flags[2], true);
    EXPECT_EQ(flags[0], false);
}

TEST_F(Dividends, StoreReviewModeStoresNothingOnTheServer) {
    fw::G::NetConfig().AppStoreReview = true;
    EXPECT_TRUE(bonus().activateZombie(3));
    // The flag still changes locally and the call still returns true; only the upload is held
    // back.
    EXPECT_TRUE(bonus().getActivateZombieList()[2]);
    EXPECT_TRUE(sentOf("data", "upload").empty());
    fw::G::NetConfig().AppStoreReview = false;
}

TEST_F(Dividends, TheServerHearsOfTheFullSetOnlyWithinTheActivationLevel) {
    bonus().setActivateLevel(9);  // below the player's level 10
    activateAllBut(40);
    bonus().activateZombie(40);
    EXPECT_TRUE(bonus().checkIsAllActivate());
    EXPECT_TRUE(sentOf("bonus", "active").empty());

    // The flags are cleared directly because an active boss refuses a second activation, so the
    // set could not be completed again.
    bonus().activateZombieList.assign(40, false);
    // A level equal to the player's own counts as within: 10 against 10 sends the notice, 9
    // against 10 does not.
    bonus().setActivateLevel(10);
    activateAllBut(40);
    EXPECT_TRUE(sentOf("bonus", "active").empty());
    bonus().activateZombie(40);
    ASSERT_EQ(sentOf("bonus", "active").size(), 1u);
    sentOf("bonus", "active")[0].done(errorReply(0x0a));
    run();
    EXPECT_EQ(fwtest::toastTexts().back(), fw::cmd::err(0x0a));
}

TEST_F(Dividends, TheStoredListReplacesTheFlags) {
    bonus().activateZombie(5);
    // A size of 0 means nothing is stored, so the text is ignored even though it parses, and boss
    // 5 stays active at index 4.
    bonus().reqActivateZombieList({{"stream_size", 0}, {"stream", "[true]"}});
    EXPECT_TRUE(bonus().getActivateZombieList()[4]);
    // Text that does not parse leaves the flags as they were instead of clearing them.
    bonus().reqActivateZombieList({{"stream_size", 5}, {"stream", "[tru"}});
    EXPECT_TRUE(bonus().getActivateZombieList()[4]);
    // The number 1 counts as active just as true does.
    bonus().reqActivateZombieList({{"stream_size", 14}, {"stream", "[true,false,1]"}});
    const auto& f = bonus().getActivateZombieList();
    EXPECT_TRUE(f[0]);
    EXPECT_FALSE(f[1]);
    EXPECT_TRUE(f[2]);
    EXPECT_FALSE(f[4]);  // positions the stored list lacks are not active
}

TEST_F(Dividends, WebFiguresAndTheWithdrawalsAnswer) {
    bonus().getShareBonusInfo();
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].url, "http://web.test/?action=getmyshareinfo&userid=100001");
    // Code 1 marks a usable answer here, and its four figures go to the four getters checked
    // below.
    gets[0].done(Json{
        {"code", 1}, {"data", {{"DayCash", 12}, {"CashVal", 30}, {"LeftDay", 4}, {"CashLev", 2}}}});
    EXPECT_EQ(bonus().getBonusValue(), 12);
    EXPECT_EQ(bonus().getBounsVlueCanWithdrawal(), 30);
    EXPECT_EQ(bonus().getWithdrawalSurplusDay(), 4);
    EXPECT_EQ(bonus().getWithdrawalLevel(), 2);

    bonus().ShareBonusWithdrawal();
    EXPECT_EQ(gets[1].url, "http://web.test/?action=wxpayment&userid=100001&cid=1&cbType=4");
    // The server's message is escaped before it is shown, so the colour tag appears as plain text
    // and does not format the toast.
    gets[1].done(Json{{"code", 1}, {"msg", "<color=1,2,3>余额不足</color>"}});
    run();
    EXPECT_EQ(fwtest::toastTexts().back(),
              fw::RichTextFormat::escape("<color=1,2,3>余额不足</color>"));
    bonus().ShareBonusWithdrawal();
    // Without any reply there is no message to show, so the fixed busy text takes its place.
    gets[2].done(std::nullopt);
    run();
    EXPECT_EQ(fwtest::toastTexts().back(), Bonus::kBusy);
}

}  // namespace
