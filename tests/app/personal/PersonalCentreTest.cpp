// The personal centre: what it shows of the player, which rows it offers, its one tap a
// second, the balances it follows while open, and logging out.
#include "PersonalFixture.h"
#include "app/lobby/popui/PersonalCenterLayer.h"
#include "app/login/LoginFrame.h"
#include "app/manager/DataEvents.h"
#include "config/NetConfig.h"
#include "engine/ui/ImageView.h"

namespace personaltest {
namespace {

using fw::PersonalCenterLayer;

// Opens the personal centre for a prepared player and checks its texts, its rows, its tap limit
// and logging out. The constructor fills the shared base data, and a test changes that data or the
// store-review flag before it opens the screen. While the screen is open, the balances are renewed
// by events on the bus. The tap limit reads the test clock, so a test moves that clock on by a
// second to allow the next tap. The pure text functions are tested on their own, without the
// fixture.
class PersonalCentre : public PersonalFixture {
  protected:
    PersonalCentre() {
        base().name = "农场主";
        base().setUid(100123);
        base().setCustomerServiceConfig({{"switch", 1}, {"add", "https://help.test/chat"}});
    }
    PersonalCenterLayer* openCentre() {
        return open<PersonalCenterLayer>(PersonalCenterLayer::kPath);
    }
    static float rowY(const fw::ViewBase* v, const char* row) {
        return find(v, row)->getPositionY();
    }
};

TEST(PersonalCentreTexts, NameCashAndExperienceAsTheScreenWritesThem) {
    // The expected names fit a width in which a Chinese character counts two and a Latin letter
    // one. Up to 14 is kept whole, such as 7 characters or 14 letters. Anything wider is cut to 12
    // and gets three dots, so 8 characters become 6 and 15 letters become 12.
    const std::string cjk8 = "一二三四五六七八", cjk7 = "一二三四五六七";
    EXPECT_EQ(PersonalCenterLayer::nameText(cjk8), "一二三四五六...");
    EXPECT_EQ(PersonalCenterLayer::nameText(cjk7), cjk7);
    EXPECT_EQ(PersonalCenterLayer::nameText("abcdefghijklmn"), "abcdefghijklmn");
    EXPECT_EQ(PersonalCenterLayer::nameText("abcdefghijklmno"), "abcdefghijkl...");
    // An empty name falls back to a placeholder word.
    EXPECT_EQ(PersonalCenterLayer::nameText(""), "名字");

    // 10000 units make one yuan, and the rest is cut off, never rounded up: 99 units are 0.0099
    // and show 0.00, and 123456789 units are 12345.6789 and show 12345.67.
    const std::pair<double, const char*> cash[] = {{0, "0.00元"},
                                                   {99, "0.00元"},
                                                   {250, "0.02元"},
                                                   {10000, "1.00元"},
                                                   {123456789, "12345.67元"}};
    for (const auto& [units, shown] : cash) EXPECT_EQ(PersonalCenterLayer::cashText(units), shown);

    // At most two decimals are shown and trailing zeros are dropped, so 12.5 stays 12.5%. Values
    // over 100 are held at 100, as 180 shows.
    const std::pair<double, const char*> exp[] = {
        {100.0 / 3, "33.33%"}, {12.5, "12.5%"}, {7, "7%"}, {100, "100%"}, {180, "100%"}, {0, "0%"}};
    for (const auto& [p, shown] : exp) EXPECT_EQ(PersonalCenterLayer::expText(p), shown) << p;
    EXPECT_DOUBLE_EQ(PersonalCenterLayer::expPercent(100.0 / 3), 33.33);
}

TEST_F(PersonalCentre, ShowsThePlayerAndTheBalancesButNoAvatarFrame) {
    // 250 units are 0.025 yuan, shown as 0.02.
    base().setCashRed(250);
    base().goldCoin = 4321;
    centre().setHeadIdx(2);
    auto* v = openCentre();
    EXPECT_EQ(text(v, "Text_name"), "农场主");
    EXPECT_EQ(text(v, "Text_id"), "100123");
    EXPECT_EQ(text(v, "Text_cash"), "0.02元");
    EXPECT_EQ(text(v, "Text_coin"), "4321");
    EXPECT_FALSE(shown(v, "Button_copy"));
    EXPECT_EQ(find(v, "LoadingBar_exp"), nullptr) << "the layout's bar is replaced";
    EXPECT_EQ(find(v, "Image_frame"), nullptr) << "the frame in use is the picker's to show";

    // The balances follow their events while the screen is open.
    base().goldCoin = 5000;
    // goldCoin is a plain field and assigning it tells nobody, so the label needs this event to
    // follow.
    fw::G::app().notify(fw::kRefreshGoldCoin);
    base().setCashRed(10000);
    fw::G::app().notify(fw::kRefreshCashRed);
    EXPECT_EQ(text(v, "Text_coin"), "5000");
    EXPECT_EQ(text(v, "Text_cash"), "1.00元");
}

TEST_F(PersonalCentre, ALevelOfThreeDigitsMovesTheExperienceBar) {
    float x99 = 0;
    // 99 must come first: its position is the base against which the 15 points of shift at level
    // 100 are measured.
    for (int level : {99, 100}) {
        base().setLevel(level);
        auto* v = openCentre();
        if (level == 99)
            x99 = find(v, "Image_exp")->getPositionX();
        else
            EXPECT_FLOAT_EQ(find(v, "Image_exp")->getPositionX(), x99 + 15);
        EXPECT_EQ(text(v, "Text_exp"), "100%") << "the highest level shows a full bar";
    }
}

TEST_F(PersonalCentre, RowsByTheCustomerServiceSwitchAndStoreReview) {
    struct Case {
        Json service;
        bool contact;
    };
    // The contact row needs a switch of 1. A switch of 0, an empty object and a null configuration
    // all hide it, while the invite and money rows stay.
    const Case cases[] = {{Json{{"switch", 1}}, true},
                          {Json{{"switch", 0}}, false},
                          {Json::object(), false},
                          {Json(), false}};
    for (const Case& c : cases) {
        base().setCustomerServiceConfig(c.service);
        auto* v = openCentre();
        EXPECT_EQ(shown(v, "Panel_contact"), c.contact) << c.service.dump();
        EXPECT_TRUE(shown(v, "Panel_invite") && shown(v, "Panel_money"));
    }

    // The first screen of the loop was built before the review flag is set, so it gives the normal
    // row positions to compare with.
    const float set = rowY(views.front().get(), "Panel_set");
    const float protocol = rowY(views.front().get(), "Panel_protocol");
    fw::G::NetConfig().AppStoreReview = true;
    // The switch is on here, so the hidden contact row shows that store review outranks it.
    base().setCustomerServiceConfig({{"switch", 1}});
    auto* review = openCentre();
    EXPECT_FALSE(shown(review, "Panel_money"));
    EXPECT_FALSE(shown(review, "Panel_invite"));
    EXPECT_FALSE(shown(review, "Panel_contact"));
    EXPECT_FLOAT_EQ(rowY(review, "Panel_set"), set + 104);
    EXPECT_FLOAT_EQ(rowY(review, "Panel_protocol"), protocol + 104);
    // The three rows left close up where the hidden invite row stood.
    EXPECT_FLOAT_EQ(rowY(review, "Panel_set"), rowY(review, "Panel_invite"));
}

TEST_F(PersonalCentre, OneTapASecondAndNoneInTheSecondItOpened) {
    auto* v = openCentre();
    // Opening counts like a tap, so this one is dropped until the clock has moved on by a second.
    v->onPanelSet();
    EXPECT_EQ(child(v, "SettingLayer"), nullptr);
    env.clock().advance(1);
    v->onPanelSet();
    ASSERT_NE(child(v, "SettingLayer"), nullptr);
    // The limit is shared by the rows: the settings tap just now also holds back the contact tap.
    v->onPanelContactUs();  // the same second again
    EXPECT_EQ(child(v, "HelpDetailsLayer"), nullptr);
    env.clock().advance(1);
    v->onPanelContactUs();
    auto* contact = child(v, "HelpDetailsLayer");
    ASSERT_NE(contact, nullptr);
    EXPECT_TRUE(shown(contact, "Panel_contact"));
    env.clock().advance(1);
    v->onBtnHead();
    EXPECT_NE(child(v, "HeadLayer"), nullptr);
}

TEST_F(PersonalCentre, LoggingOutIsNeverHeldBackAndTurnsAutomaticLoginOff) {
    // Both flags start as true, so the checks below can only pass if logging out turns them off.
    fw::LoginFrame::setAutoLoginAccount(true);
    fw::G::MainGame().isLobby = true;
    auto* v = openCentre();
    // The clock has not moved since the opening, so another row's tap would be dropped here.
    v->onBtnExitGame();  // in the second it opened
    EXPECT_FALSE(fw::LoginFrame::AutoLoginAccount());
    EXPECT_FALSE(fw::G::MainGame().isLobby);
    // The automatic-login choice sits behind static functions, so it is put back for the tests
    // that follow.
    fw::LoginFrame::resetForTests();
}

}  // namespace
}  // namespace personaltest
