// The thirty-day sign-in grid: its cells and first scroll position by the days signed, the
// first (free) and later (video) sign-ins through the sign-in offer, and every way the
// offer can end giving the close button back.
#include "SignInFixture.h"
#include "app/lobby/GuideTipsView.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/lobby/popui/RegisterLayer.h"
#include "app/lobby/popui/SignInEvents.h"
#include "app/lobby/popui/SignInOffer.h"
#include "app/manager/DataEvents.h"
#include "app/manager/TaskEvents.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"

namespace tasktest {
namespace {

using fw::RegisterLayer;

// Stands in for the sign-in offer: the grid's request for one is recorded with its callback, and
// the test ends the offer by calling `done` or by sending the advert events.
class SignInGrid : public SignInFixture {
  protected:
    SignInGrid() {
        subs.emplace_back(fw::G::app().on(
            fw::kOpenSignInOffer, [this](const fw::ExtensionEntryPtr& kind,
                                         const fw::SignOfferDone& done, bool first, bool cash) {
                offers.push_back({kind, done, first, cash});
            }));
        hear(fw::kRefreshLobbyRedTip);
        hear(fw::kOpenQddh);
    }
    RegisterLayer* grid() { return static_cast<RegisterLayer*>(view.get()); }
    RegisterLayer* openGrid() { return open<RegisterLayer>(RegisterLayer::kPath); }
    eng::Node* bg() { return view->getResourceNode()->getChildByPath("Panel_content.Image_bg"); }
    // Gives "(none)" for a missing or different node, so a comparison fails with a readable value
    // instead of a null access.
    static std::string image(eng::Node* cell, const char* path) {
        auto* i = dynamic_cast<eng::ImageView*>(cell->getChildByPath(path));
        return i ? i->getTextureFile() : "(none)";
    }
    // A signed day carries two stamp images, and a cell with just one of them does not count.
    static bool stamped(eng::Node* cell) {
        return shown(cell, "Image_yqd") && shown(cell, "Image_yqd1");
    }
    // The handler is called directly, so the button's state is asserted first. A failed assertion
    // leaves this helper only, and the calling test goes on.
    void tapSignIn() {
        auto* b = grid()->signButton();
        ASSERT_TRUE(b->isTouchEnabled());
        grid()->onSignIn();
    }
    // The grid's buttons after an answer: the close button back, the sign-in as today says.
    void expectButtons(bool close, bool signIn) {
        EXPECT_EQ(grid()->closeButton()->isTouchEnabled(), close);
        EXPECT_EQ(grid()->signButton()->isTouchEnabled(), signIn);
    }
    // Looks at the scene's direct children, because the tomorrow tip is placed beside the grid and
    // not inside it.
    std::vector<std::string> tips() {
        std::vector<std::string> out;
        for (const auto& c : scene->getChildren()) {
            if (dynamic_cast<fw::GuideTipsView*>(c.get())) out.push_back("tip");
        }
        return out;
    }

    struct Offer {
        fw::ExtensionEntryPtr kind;
        fw::SignOfferDone done;
        bool first, cash;
    };
    std::vector<Offer> offers;
};

TEST_F(SignInGrid, CellsAreNamedByDayAndShowTheirCashAmounts) {
    signState(0, false);
    openGrid();
    // Rows hold three cells, so day 11 is (4 - 1) * 3 + 2: the second cell of Panel_4.
    auto* row = dynamic_cast<eng::Widget*>(bg()->getChildByPath("ScrollView_1.Panel_4"));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->getChildByName("panel_node11"), nullptr);  // row 4, column 2
    EXPECT_EQ(grid()->cell(11)->getParent(), row);
    // `moved` tells whether Text_money was shifted to the left edge of the amount. The short "1元"
    // keeps the layout's position, while the longer amounts push it aside.
    struct Case {
        int day;
        const char* amount;  // empty for a red-envelope day
        bool moved;
    } cases[] = {{1, "", false},
                 {2, "1元", false},
                 {4, "1.5元", true},
                 {20, "10元", true},
                 {30, "20元", true}};
    for (const Case& c : cases) {
        eng::Widget* cell = grid()->cell(c.day);
        ASSERT_NE(cell, nullptr) << c.day;
        EXPECT_EQ(text(cell, "Text_day"), "第" + std::to_string(c.day) + "天");
        const bool cash = *c.amount != 0;
        EXPECT_EQ(shown(cell, "Text_num"), cash) << c.day;
        EXPECT_EQ(shown(cell, "Text_hb"), !cash) << c.day;
        EXPECT_EQ(image(cell, "Image_tubiao"),
                  cash ? "popup/qiandao/icon_wx.png" : "popup/qiandao/icon_hb.png");
        if (!cash) continue;
        EXPECT_EQ(text(cell, "Text_num"), c.amount);
        auto* num = cell->getChildByName("Text_num");
        auto* money = cell->getChildByName("Text_money");
        // The left edge of the amount, taken as its centre minus half its width: the place where a
        // moved Text_money must stand.
        const float beside = num->getPositionX() - num->getContentSize().width / 2;
        EXPECT_EQ(money->getPositionX() == beside, c.moved) << c.day;
    }
}

TEST_F(SignInGrid, TheDaysSignedDecideStampsBadgesTodaysCellAndTheScroll) {
    // `todayCell` is the next unsigned day, or 0 once today is signed. The badge counts fit
    // unsigned even days: 15 at the start, 12 for days 8 to 30 after seven sign-ins, 1 when just
    // day 30 is left.
    struct Case {
        int step;
        bool signedToday;
        int todayCell;  // 0: none
        int stamped, badges;
        const char* status;  // the status text, or empty when hidden
    } cases[] = {{0, false, 1, 0, 15, ""},
                 {7, true, 0, 7, 12, "今日已签到，明天再来吧"},
                 {29, false, 30, 29, 1, ""},
                 {30, true, 0, 30, 0, RegisterLayer::kAllSigned}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        signState(c.step, c.signedToday);
        openGrid();
        int stamps = 0, badges = 0, todays = 0;
        for (int day = 1; day <= 30; ++day) {
            eng::Widget* cell = grid()->cell(day);
            stamps += stamped(cell);
            badges += cell->getChildByName("badge") != nullptr;
            // The animation marks today's cell. When `todayCell` is 0 any animated cell fails the
            // comparison, since days start at 1.
            if (cell->getChildByName("iconAni")) {
                ++todays;
                EXPECT_EQ(day, c.todayCell);
                EXPECT_EQ(image(cell, "Image_bg"), "popup/qiandao/qdk2.png");
                auto* label = dynamic_cast<eng::Text*>(cell->getChildByName("Text_day"));
                EXPECT_EQ(label->getLabel()->getOutlineSize(), 2);
            }
        }
        // Day 30 keeps its badge until it is signed, so the text is checked in all cases but the
        // last.
        if (auto* badge = grid()->cell(30)->getChildByName("badge")) {
            EXPECT_EQ(text(badge, "Sprite_1.Text_1"), RegisterLayer::kBadge);
        }
        EXPECT_EQ(todays, c.todayCell ? 1 : 0);
        EXPECT_EQ(stamps, c.stamped);
        EXPECT_EQ(badges, c.badges);
        EXPECT_EQ(shown(bg(), "Text_receive"), *c.status != 0);
        if (*c.status) {
            EXPECT_EQ(text(bg(), "Text_receive"), c.status);
        }
        EXPECT_EQ(grid()->signButton()->isTouchEnabled(), c.todayCell != 0);
        EXPECT_EQ(shown(bg(), "FileNode_5"), c.todayCell != 0);
        // Takes the grid off the scene so the next case starts with a new one.
        view->removeFromParent();
    }
    // An empty result, written here as -1, means the list stays at the top. Day 6 still needs no
    // scroll, day 7 starts the third row and gives 14, and day 30 gives the full 100.
    for (auto [focus, percent] : {std::pair{1, -1.f}, {6, -1.f}, {7, 14.f}, {30, 100.f}}) {
        EXPECT_EQ(RegisterLayer::scrollPercent(focus).value_or(-1), percent) << focus;
    }
    signState(29, false);
    openGrid();
    auto* scroll = dynamic_cast<eng::ScrollView*>(bg()->getChildByName("ScrollView_1"));
    EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, 0);  // at the bottom
}

TEST_F(SignInGrid, TheFirstSignInIsFreeAndItsReplyOpensTheRewardPopup) {
    signState(0, false, 5000);
    openGrid();
    EXPECT_EQ(text(bg(), "Image_5.Text_money"), "0.5元");
    tapSignIn();
    // Both buttons are locked while the offer is open, so the grid can be neither closed nor
    // signed twice under it.
    expectButtons(false, false);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_TRUE(offers[0].first);
    EXPECT_FALSE(offers[0].cash);
    EXPECT_EQ(offers[0].kind, signInKind());

    // The free sign-in has no video record, so the answer carries null. It is this answer that
    // makes the grid send "register".
    offers[0].done(true, Json());
    ASSERT_EQ(sentOf("register").size(), 1u);
    answer("register",
           fwtest::dataReply({{"get_red", 3000}, {"get_cash", 0}, {"get_phone_coin", 5000}}));
    fw::CongratulationsView* popup = nullptr;
    // The reward popup is added to the grid itself, so it is looked for among the view's children.
    for (const auto& c : view->getChildren()) {
        if (auto* p = dynamic_cast<fw::CongratulationsView*>(c.get())) popup = p;
    }
    ASSERT_NE(popup, nullptr);
    // Three figures come back but `get_cash` is 0, and an award of nothing is left out of the
    // popup.
    ASSERT_EQ(popup->awards().size(), 2u);
    EXPECT_EQ(popup->awards()[0].category, fw::EC_DataType::red);
    EXPECT_EQ(popup->awards()[0].value, 3000);
    EXPECT_EQ(popup->awards()[1].category, fw::EC_DataType::HuaFei);
    EXPECT_EQ(popup->awards()[1].value, 5000);
    // Recorded at once, without waiting for the popup; the server recorded it already.
    EXPECT_EQ(tasks().step, 1);
    EXPECT_TRUE(tasks().getdaytaskday());
    EXPECT_TRUE(stamped(grid()->cell(1)));
    EXPECT_EQ(grid()->cell(1)->getChildByName("iconAni"), nullptr);
    EXPECT_TRUE(shown(bg(), "image_receive"));
    // "register" already counted the day on the server, so the "day_sign" request of later days
    // must not follow it.
    EXPECT_TRUE(sentOf("day_sign").empty());
    expectButtons(true, false);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().second.json(0), fw::EC_redType::signIn);
    EXPECT_EQ(heard.back().second.json(1), false);
}

TEST_F(SignInGrid, ALaterSignInFollowsItsOwnVideoAndTellsTheServer) {
    signState(3, false);
    openGrid();
    tapSignIn();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_FALSE(offers[0].first);
    EXPECT_TRUE(offers[0].cash);  // day 4

    // Another screen's video, and one of another ad kind, change nothing.
    watched({{"types", 1}, {"uiType", fw::EC_UiType::girlGift}}, Json{{"award", {}}});
    // The report's request has to match the sign-in kind. These two differ by `uiType` and by the
    // ad's source, and the grid goes on waiting with both buttons locked.
    watched({{"types", 1}, {"extension", {{"source", 2002}}}}, Json{{"award", {}}});
    EXPECT_EQ(tasks().step, 3);
    expectButtons(false, false);

    // The same video reaches the grid twice, first as the advert flow's report and then as the
    // offer's answer. The day must still count once: the step goes from 3 to 4 and one "day_sign"
    // is sent.
    watched(signInVideo(), Json{{"award", {{"redpack", 300}}}});
    offers[0].done(true, Json{{"award", {{"redpack", 300}}}});
    EXPECT_EQ(tasks().step, 4);
    EXPECT_EQ(tasks().taskPass, 1);
    EXPECT_TRUE(stamped(grid()->cell(4)));
    ASSERT_EQ(sentOf("day_sign").size(), 1u);
    expectButtons(true, false);
    EXPECT_TRUE(tips().empty());  // day 5 pays no cash

    // The day before a cash day the offer's answer brings the tomorrow tip.
    view->removeFromParent();
    // Two days signed makes this day 3, and day 4 pays 1.5元, so the tip about tomorrow is due.
    signState(2, false);
    // Forgets the first grid's offer, so index 0 below is the new one.
    offers.clear();
    openGrid();
    tapSignIn();
    watched(signInVideo(), Json{{"award", {}}});
    offers[0].done(true, Json{{"award", {}}});
    EXPECT_EQ(tips().size(), 1u);
}

TEST_F(SignInGrid, EveryEndOfTheOfferGivesTheCloseButtonBack) {
    // Nothing in this test completes a sign-in, so the step stays at 4 and the sign-in button has
    // to come back together with the close button.
    signState(4, false);
    openGrid();

    tapSignIn();
    offers.back().done(false, Json());  // declined (or not made): "SignupRegisterData" null
    expectButtons(true, true);

    tapSignIn();
    // The failure event names its ad kind. One for "Task" must not unlock the grid while the
    // sign-in offer is still open.
    fw::G::app().notify(fw::kAdFailed, fw::EC_ExtensionCfg().Adv.find("Task"));
    expectButtons(false, false);  // another offer's failure
    fw::G::app().notify(fw::kAdFailed, signInKind());
    expectButtons(true, true);

    tapSignIn();
    // With no record the helper sends the error reply 0xab, whose text the grid shows as a toast.
    watched(signInVideo(), std::nullopt);  // the report failed
    EXPECT_EQ(lastToast(), fw::cmd::err(0xab));
    expectButtons(true, true);
    EXPECT_EQ(tasks().step, 4);
    EXPECT_FALSE(stamped(grid()->cell(5)));
}

TEST_F(SignInGrid, TheExchangeButtonWaitsForTheExchangeAndTheCloseTellsTheLobby) {
    signState(1, false, 15000);
    openGrid();
    EXPECT_EQ(text(bg(), "Image_5.Text_money"), "1.5元");
    click(grid()->exchangeButton());
    EXPECT_FALSE(grid()->exchangeButton()->isTouchEnabled());
    ASSERT_EQ(heard.back().first, "open_onQddh");
    // The amount is cut to two decimals and not rounded: 1999 / 10000 = 0.1999 reads "0.19元".
    tasks().phone_coin = 1999;
    // Two events with separate effects: this one renews the credit text after an exchange, and the
    // one below enables the exchange button once the exchange popup has closed.
    fw::G::app().notify(fw::kReshConvert);
    EXPECT_EQ(text(bg(), "Image_5.Text_money"), "0.19元");
    fw::G::app().notify(fw::kReshBtndh);
    EXPECT_TRUE(grid()->exchangeButton()->isTouchEnabled());

    int closed = 0;
    grid()->setClickCloseCallFunc([&] { ++closed; });
    click(grid()->closeButton());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(heard.back().first, "refreshLobbyRedTip");
    EXPECT_EQ(heard.back().second.json(1), true);  // not signed today
}

// Tests the offer popup that the grid's tests replace: what it answers through its callback, and
// when it reports a failed advert.
class SignInOfferTest : public SignInFixture {
  protected:
    SignInOfferTest() {
        subs.emplace_back(fw::G::app().on(
            fw::kAdFailed, [this](const fw::ExtensionEntryPtr& k) { failed.push_back(k); }));
    }
    fw::SignInOffer* openOffer(bool first) {
        fw::SignOfferDone done = [this](bool claimed, const Json& record) {
            answers.push_back({claimed, record});
        };
        // The arguments go by position: the ad kind, the callback, whether the sign-in is the free
        // first one, and whether the day pays cash.
        view = fw::G::app().createView(fw::SignInOffer::kPath,
                                       fw::EventArgs::of(signInKind(), done, first, true));
        scene->addChild(view);
        env.runFor(0.5f);
        return static_cast<fw::SignInOffer*>(view.get());
    }
    std::vector<std::pair<bool, Json>> answers;
    std::vector<fw::ExtensionEntryPtr> failed;
};

TEST_F(SignInOfferTest, TheFirstIsTakenAtOnceAndAnyOfferAnswersOnce) {
    auto* offer = openOffer(true);
    EXPECT_EQ(text(view->getResourceNode(), "Image_bg.Text_tip"), fw::SignInOffer::kFreeText);
    EXPECT_TRUE(shown(view->getResourceNode(), "Image_bg.Text_cash"));
    // The first call answers and uses up the offer. The second take and the close after it must
    // not reach the callback again, or the grid would handle one sign-in several times.
    offer->onTake();
    offer->onTake();
    offer->onClose();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].first);
    // The free sign-in plays no video, so there is nothing to report to the server.
    EXPECT_TRUE(sentOf("finish").empty());

    openOffer(false)->onClose();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1].first);
    // Closing a later offer both answers false and sends the failure event. The single entry also
    // shows that the free offer above sent none.
    EXPECT_EQ(failed, std::vector<fw::ExtensionEntryPtr>{signInKind()});
}

TEST_F(SignInOfferTest, ALaterOneWaitsForItsOwnVideosReport) {
    fw::AdRequest played;
    subs.emplace_back(fw::G::app().on(
        fw::kWatchGuangGao, [&](const fw::NetReply&, const fw::AdRequest& r) { played = r; }));
    openOffer(false)->onTake();
    ASSERT_EQ(sentOf("finish").size(), 1u);  // granted at once on the desktop
    // The video counts as watched, but the offer holds its answer until the server has replied to
    // the report.
    EXPECT_TRUE(answers.empty());
    answer("finish", fwtest::dataReply({{"award", {{"redpack", 200}}}}));
    ASSERT_TRUE(played);
    // The report repeats the request it was made for, and its source is what ties it to the
    // sign-in offer.
    EXPECT_EQ((*played)["extension"]["source"], signInKind()->source);
    EXPECT_EQ((*played)["placement"], fw::AdsManager::getAdsInfo().placement);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].first);
    // The server's record is passed on unchanged, so the grid can read the award from the answer.
    EXPECT_EQ(answers[0].second["award"]["redpack"], 200);
    EXPECT_TRUE(failed.empty());

    env.clock().advance(15);
    openOffer(false)->onTake();
    answer("finish", errorReply(0xab));  // the report failed: declined, no "adFailed"
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1].first);
    EXPECT_TRUE(failed.empty());
}

}  // namespace
}  // namespace tasktest
