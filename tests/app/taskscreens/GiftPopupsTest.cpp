// The fairy's gift and the dog's gift box: the food counts by their ranges, what a video's
// award pays through the red-envelope popup, and that every end answers the opener and
// leaves no button locked.
#include "SignInFixture.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/ChangEGiftNode.h"
#include "app/lobby/popui/GiftVideo.h"
#include "app/lobby/popui/popGiftNode.h"
#include "app/manager/AdsManager.h"
#include "app/manager/FoodDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "config/NetConfig.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"

namespace tasktest {
namespace {

using fw::ChangEGiftNode;
using fw::popGiftNode;

// Opens either gift popup with a callback that logs its answers, and takes the place of the
// red-envelope popup so that a test decides when it closes.
class Gifts : public SignInFixture {
  protected:
    Gifts() {
        subs.emplace_back(fw::G::app().on(
            fw::kPopuAdvRedPack, [this](const Json& value, const std::function<void()>& closed) {
                // Only the amount and the closing callback are kept. Nothing closes by itself, so
                // the money waits until a test calls redClosed.
                redPopups.push_back(value);
                redClosed = closed;
            }));
    }
    ChangEGiftNode* openFairyGift() {
        fw::FairyGiftDone done = [this](bool watched, int food, int count) {
            answers.push_back({watched, food, count});
        };
        view = fw::G::app().createView(ChangEGiftNode::kPath, fw::EventArgs::of(done));
        scene->addChild(view);
        env.runFor(0.5f);
        return static_cast<ChangEGiftNode*>(view.get());
    }
    popGiftNode* openGiftBox() {
        // The gift box reports only whether a video was watched, so food and count are logged as 0
        // to fit the shared Answer type.
        fw::GiftDone done = [this](bool watched) { answers.push_back({watched, 0, 0}); };
        view = fw::G::app().createView(popGiftNode::kPath, fw::EventArgs::of(done));
        scene->addChild(view);
        env.runFor(0.5f);
        return static_cast<popGiftNode*>(view.get());
    }
    static std::int64_t stock(int food) {
        return fw::G::MainGame().get<fw::WareDataMgr>().getFoodCount(food);
    }
    // The cast is unchecked: the path must lead to a widget in the popup now held by view.
    eng::Widget* button(const char* path) {
        return static_cast<eng::Widget*>(view->getResourceNode()->getChildByPath(path));
    }
    // The video report the flow sent, answered with the award.
    void report(const Json& award) { answer("finish", fwtest::dataReply({{"award", award}})); }

    struct Answer {
        bool watched;
        int food, count;
    };
    std::vector<Answer> answers;
    std::vector<Json> redPopups;
    // Empty until a red-envelope popup has been asked for, so call it only after redPopups has
    // grown.
    std::function<void()> redClosed;
};

TEST_F(Gifts, TheFairysCountsComeFromTheirRangesAndClosingAlwaysGivesTheSmallGift) {
    // The counts are drawn from ranges, so the popup is opened twelve times. Even rounds take the
    // gift with the normal button and odd rounds with the close button, and both must give the
    // same small gift.
    for (int i = 0; i < 12; ++i) {
        auto* gift = openFairyGift();
        EXPECT_GE(gift->videoCount(), 5);
        EXPECT_LE(gift->videoCount(), 10);
        EXPECT_EQ(text(view->getResourceNode(), "bg.di_3.num"),
                  "+" + std::to_string(gift->videoCount()));
        const int food = gift->foodId();
        EXPECT_TRUE(fw::G::MainGame().get<fw::FoodDataMgr>().getConfigById(food)) << food;
        // Stock carries over from round to round, so each round compares against a fresh reading.
        const auto before = stock(food);
        // The card tells what each way gives, and taking gives what it told.
        const int told = gift->takeCount();
        EXPECT_EQ(text(view->getResourceNode(), "bg.Text_tip"),
                  "直接领取+" + std::to_string(told) + "，看视频领取+" +
                      std::to_string(gift->videoCount()));
        click(button(i % 2 ? "bg.btn_close" : "bg.btn_normal"));
        // One more answer per round shows that each popup calls its opener exactly once.
        ASSERT_EQ(answers.size(), std::size_t(i) + 1);
        EXPECT_EQ(answers.back().count, told);
        EXPECT_FALSE(answers.back().watched);
        EXPECT_EQ(answers.back().food, food);
        EXPECT_GE(answers.back().count, 1);
        EXPECT_LE(answers.back().count, 3);
        EXPECT_EQ(stock(food), before + answers.back().count);
        env.runFor(0.5f);
    }
    // With both ends of the range at 7 the draw has a single outcome, which ties the count to this
    // setting.
    fw::G::NetConfig().ChangeGiftRandLimit = {7, 7};
    EXPECT_EQ(openFairyGift()->videoCount(), 7);
}

TEST_F(Gifts, AFairyVideoAddsTheLargerCountAndItsCashGoesThroughTheRedEnvelope) {
    auto* gift = openFairyGift();
    const int food = gift->foodId();
    const auto before = stock(food);
    // Filled by the watched-video event, and checked only after the report has been answered.
    fw::AdRequest played;
    subs.emplace_back(fw::G::app().on(
        fw::kWatchGuangGao, [&](const fw::NetReply&, const fw::AdRequest& r) { played = r; }));
    click(button("bg.btn_ad"));
    ASSERT_EQ(sentOf("finish").size(), 1u);  // the desktop grants the video at once
    // All three ways out stay locked while the report is pending, so the small gift can't be taken
    // on top of the video's.
    for (const char* b : {"bg.btn_ad", "bg.btn_close", "bg.btn_normal"})
        EXPECT_FALSE(button(b)->isEnabled()) << b;

    // Cash and savings get different amounts, so a mix-up would show: 300 goes to the red-envelope
    // popup and 200 to the piggy bank.
    report({{"cashcoin", 300}, {"redpack", 0}, {"savecoin", 200}});
    ASSERT_TRUE(played);
    EXPECT_EQ((*played)["uiType"], fw::EC_UiType::girlGift);
    EXPECT_EQ((*played)["placement"], fw::AdsManager::getAdsInfo().placement);
    // The food is credited as soon as the report is answered, without waiting for the red-envelope
    // popup to close.
    EXPECT_EQ(stock(food), before + gift->videoCount());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].watched);
    EXPECT_EQ(answers[0].count, gift->videoCount());
    ASSERT_EQ(redPopups.size(), 1u);
    EXPECT_EQ(redPopups[0], 300);
    // These balances are read after the report but before the popup closes, so the 300 and 200
    // found afterwards were added by the closing.
    const double cash = base().CashRed;
    const double piggy = tasks().getJubaopenNowDate().first;
    const double vouchers = base().getRedEnvelopes();
    redClosed();  // the red-envelope popup closed: the money flies
    EXPECT_EQ(base().CashRed, cash + 300);
    EXPECT_EQ(tasks().getJubaopenNowDate().first, piggy + 200);
    EXPECT_EQ(base().getRedEnvelopes(), vouchers);
}

TEST_F(Gifts, TheGiftBoxPaysOnlyCashThroughThePopupAndAFailedReportLeavesItOpen) {
    openGiftBox();
    click(button("bgFrame.Node_1.watchBtn"));
    EXPECT_FALSE(button("bgFrame.btn_close")->isEnabled());
    // A failed report is no end of the popup: the error is shown, both buttons work again, the
    // opener hears nothing and the view stays in the scene for another try.
    answer("finish", errorReply(0xab));
    EXPECT_EQ(lastToast(), fw::cmd::err(0xab));
    EXPECT_TRUE(button("bgFrame.btn_close")->isEnabled());
    EXPECT_TRUE(button("bgFrame.Node_1.watchBtn")->isEnabled());
    EXPECT_TRUE(answers.empty());
    EXPECT_NE(view->getParent(), nullptr);

    // A report of another role is not this box's.
    watched({{"types", 1}, {"uiType", fw::EC_UiType::girlGift}}, Json{{"award", {}}});
    EXPECT_TRUE(answers.empty());

    env.clock().advance(15);  // past the cool-down between videos
    click(button("bgFrame.Node_1.watchBtn"));
    // The redpack amount of 500 does not open the popup by itself; with cashcoin at 0 the box just
    // answers that the video was watched.
    report({{"cashcoin", 0}, {"redpack", 500}, {"savecoin", 0}});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].watched);
    EXPECT_TRUE(redPopups.empty());  // no cash: nothing shown, nothing flown

    openGiftBox();
    click(button("bgFrame.btn_close"));
    // The first box's answer is still in the list, so the second box brings it to two.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1].watched);
}

TEST_F(Gifts, WithoutAReportToWaitForTheButtonsComeBack) {
    EXPECT_TRUE(fw::giftvideo::reportFollows());
    fw::G::NetConfig().AppStoreReview = true;
    EXPECT_TRUE(fw::giftvideo::reportFollows());  // not on Android
    // The platform is Android for as long as this named object lives, here to the end of the test.
    // Only review mode and Android together switch the report off.
    eng::platform::TargetScope android(eng::platform::kAndroid);
    EXPECT_FALSE(fw::giftvideo::reportFollows());

    // Store review on Android: a watched video is not reported; the popup stays usable.
    eng::FakeBridge bridge;
    eng::BridgeScope scope(bridge);
    // Holds the callback handed to the bridge, so the video ends when the test calls it and not
    // before.
    eng::NativeBridge::TextCallback played;
    bridge.onAndroid("jdugeReward", [](auto&, auto&) { return Json(0); });
    bridge.onAndroid("advertisement", [&](auto&, const auto& cb) {
        played = cb;
        return Json();
    });
    openGiftBox();
    click(button("bgFrame.Node_1.watchBtn"));
    ASSERT_TRUE(played);
    played("0:1:PX:15:12.5:S9:true");
    env.runFor(0.5f);
    // With no report sent, no reply will ever come to unlock the buttons, so the popup has to do
    // it when the video ends.
    EXPECT_TRUE(sentOf("finish").empty());
    EXPECT_TRUE(button("bgFrame.Node_1.watchBtn")->isEnabled());
    EXPECT_TRUE(button("bgFrame.btn_close")->isEnabled());

    // Review mode and Android are both still set here, so hidden ads take precedence over them.
    fw::G::NetConfig().HideAds = true;
    EXPECT_TRUE(fw::giftvideo::reportFollows());  // granted without playing: reported
}

}  // namespace
}  // namespace tasktest
