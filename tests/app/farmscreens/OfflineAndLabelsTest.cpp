// The offline earnings popup and the collected-amount label.
#include "ScreensFixture.h"
#include "app/lobby/popui/kejizhi.h"
#include "app/lobby/popui/offLineView.h"
#include "app/lobby/popui/qinlaozhi.h"
#include "app/manager/AdsEvents.h"
#include "app/public/Enumerations.h"
#include "app/tools/NodeTools.h"
#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"

namespace {

using eng::Json;
using fwtest::ScreensFixture;

// Opens the popup for a given time away, with the video player replaced by one that notes the role
// and says at once whether it played. As with the offers, coins for a video come only with the
// later report.
class Offline : public ScreensFixture {
  protected:
    std::shared_ptr<fw::offLineView> away(double seconds, bool videoPlays = true) {
        auto view = open<fw::offLineView>(fw::offLineView::kPath, fw::EventArgs::of(seconds));
        // `videoPlays` is copied into the player, so each popup keeps its own outcome and two of
        // them can differ within one test.
        view->video = [this, videoPlays](int role, std::function<void(bool)> done) {
            roles.push_back(role);
            done(videoPlays);
        };
        return view;
    }
    static void report(int role, const fw::NetReply& reply) {
        fw::G::app().notify(fw::kWatchGuangGao, reply,
                            std::make_shared<Json>(Json{{"uiType", role}}));
    }
    static bool videoEnabled(fw::offLineView& v) {
        return dynamic_cast<eng::Widget*>(v.getResourceNode()->getChildByPath("kx_btn_4.btnAdv"))
            ->isEnabled();
    }
    std::vector<int> roles;
};

TEST_F(Offline, TheTimeAwayAndTheCoinsForIt) {
    struct Case {
        double seconds, bonus;
        const char* text;
        double coins;
    };
    // Whole minutes earn 50 coins each and the bonus is a percentage: 7259 s is 120 minutes with
    // 59 s dropped, 120 * 50 = 6000; 3600 s with 20 gives 60 * 50 * 1.2 = 3600; 60 s with 25 gives
    // 62.5, so the result is not rounded. A part of the text that would be zero, such as the
    // minutes after exactly two hours, is left out.
    for (const Case& c :
         {Case{300, 0, "您已离线5分钟", 250}, Case{7200, 0, "您已离线2小时", 6000},
          Case{7259, 0, "您已离线2小时", 6000}, Case{3725, 0, "您已离线1小时2分钟", 3100},
          Case{3600, 20, "您已离线1小时", 3600}, Case{2000 * 60, 0, "", 100000},
          Case{60, 25, "您已离线1分钟", 62.5}}) {
        if (*c.text) {
            EXPECT_EQ(fw::offLineView::awayText(c.seconds), c.text) << c.seconds;
        }
        EXPECT_EQ(fw::offLineView::coinsFor(c.seconds, c.bonus), c.coins) << c.seconds;
    }
    auto view = away(300);
    EXPECT_EQ(textAt(view->getResourceNode(), "hb_3.textRed"), "+250");
    EXPECT_EQ(textAt(view->getResourceNode(), "gx1_1.Text_1"), "您已离线5分钟");
    EXPECT_EQ(soundsOf(fw::offLineView::kSound), 1u);
}

// 600 s are 10 minutes, worth 500. The video is asked for first and its report comes after the
// coins were taken, so both a second tap and a late report meet a popup that has already paid.
TEST_F(Offline, TakingPaysOnceAndALateVideoPaysNothingMore) {
    const double before = base().getGoldCoin();
    auto view = away(600);
    view->onAdv();
    EXPECT_FALSE(videoEnabled(*view));
    view->onRecv();
    view->onRecv();
    report(fw::offLineView::kVideoRole, fwtest::dataReply({{"award", Json::object()}}));
    EXPECT_EQ(base().getGoldCoin() - before, 500);
    // The popup does not go in the same call; the run gives it time to leave the scene.
    env.runFor(0.5f);
    EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(Offline, AWatchedVideoDoublesAndOnlyItsOwnRoleCounts) {
    const double before = base().getGoldCoin();
    // 2000 minutes at 50 are 100000 coins, so the doubled payment has to be 200000.
    auto view = away(2000 * 60);
    view->onAdv();
    EXPECT_EQ(roles, std::vector<int>{fw::offLineView::kVideoRole});
    // Another role's report, good in itself, must pay nothing here.
    report(13, fwtest::dataReply({{"award", Json::object()}}));
    EXPECT_EQ(base().getGoldCoin(), before);
    fw::NetReply failed;
    failed.err = Json{{"code", 1}};
    report(fw::offLineView::kVideoRole, failed);
    EXPECT_TRUE(videoEnabled(*view)) << "a failed report leaves the popup open";
    EXPECT_EQ(base().getGoldCoin(), before);
    // A new video is needed after the failure. The reply's award is empty, so the amount paid is
    // the popup's own.
    view->onAdv();
    report(fw::offLineView::kVideoRole, fwtest::dataReply({{"award", Json::object()}}));
    EXPECT_EQ(base().getGoldCoin() - before, 200000);

    // When the video does not play there is no report to wait for, and the button has to be on
    // again at once.
    auto refused = away(600, false);
    refused->onAdv();
    EXPECT_TRUE(videoEnabled(*refused));
}

using Labels = ScreensFixture;

TEST_F(Labels, TheManorAmountIsCutToTwoDecimalsAndShrinksAwayInItsTime) {
    int called = 0;
    std::function<void()> done = [&called] { ++called; };
    auto label = open<fw::qinlaozhi>(fw::qinlaozhi::kPath, fw::EventArgs::of(19999, true, done));
    // 19999 / 10000 = 1.9999, which is cut to 1.99; rounding would show 2.00.
    EXPECT_EQ(textOf(label->amountLabel()), "1.99元");
    // The width is measured after scaling, because a long amount is shrunk to fit; the 0.01 allows
    // for float error.
    EXPECT_LE(label->amountLabel()->getContentSize().width * label->amountLabel()->getScaleX(),
              fw::qinlaozhi::kMaxAmountWidth + 0.01f);
    // The two runs bracket the animation's end: no callback by 0.7 s, exactly one by 0.9 s, and
    // the label gone with it.
    env.runFor(0.7f);
    EXPECT_EQ(called, 0);
    env.runFor(0.2f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(label->getParent(), nullptr);
}

TEST_F(Labels, NothingCollectedCallsBackAtOnceAndShowsNothing) {
    int called = 0;
    std::function<void()> done = [&called] { ++called; };
    auto label = open<fw::qinlaozhi>(fw::qinlaozhi::kPath, fw::EventArgs::of(0, true, done));
    // Checked before any time passes: with nothing to show, the callback comes while the label is
    // being opened. Its removal follows a little later, so it has to be hidden until then.
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(label->isVisible());
    env.runFor(0.1f);
    EXPECT_EQ(label->getParent(), nullptr);
}

TEST_F(Labels, TheDiligenceFormFliesAwayInItsOwnTime) {
    int called = 0;
    std::function<void()> done = [&called] { ++called; };
    auto label =
        open<fw::qinlaozhi>(fw::qinlaozhi::kPath, fw::EventArgs::of(35, false, done, true));
    EXPECT_EQ(textAt(label->content(), "Text_1"), "勤劳值:35");
    // Again a bracket, for a longer flight than the manor form's: still silent at 1.1 s, done by
    // 1.3 s.
    env.runFor(1.1f);
    EXPECT_EQ(called, 0);
    env.runFor(0.2f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(soundsOf(fw::qinlaozhi::kFlySound), 1u);
}

// 42 stands for a kind the label does not know. The amount must still appear, merely without a
// sign, and the null callback must not hinder the closing.
TEST_F(Labels, ARisingAmountOfAnUnknownKindHasNoSignAndClosesAtOnce) {
    auto label = open<fw::kejizhi>(
        fw::kejizhi::kPath, fw::EventArgs::of(12, std::any(eng::Vec2{100, 1200}), nullptr, 42));
    EXPECT_EQ(textAt(label->content(), "Image_1.Text_1"), "+12");
    EXPECT_FALSE(shown(label->content(), "Image_1.Sprite_1"));
    label->closeView();
    EXPECT_EQ(label->getParent(), nullptr);
}

TEST_F(Labels, ARisingAmountAtTheWindowsEdgeStaysWhollyInsideIt) {
    const float width = eng::Director::getInstance()->getVisibleSize().width;
    const eng::Vec2 centre = fw::tools::screenCentre();
    // Ten units from either edge, where a centred label would stick out, and the middle, where
    // nothing needs to move.
    for (const float x : {10.f, width / 2, width - 10.f}) {
        auto label = open<fw::kejizhi>(fw::kejizhi::kPath,
                                       fw::EventArgs::of(100, std::any(eng::Vec2{x, 600}), nullptr,
                                                         fw::EC_wPoskey::piggyBank));
        eng::Node* move = label->content();
        // The box is in the coordinates of `move`, so it is scaled and shifted by its position to
        // get the edges on the screen. Those count from the centre, hence a window from -width / 2
        // to width / 2.
        const eng::Rect box = move->getChildByName("Image_1")->getBoundingBox();
        const float left = move->getPositionX() + box.getMinX() * move->getScale();
        const float right = move->getPositionX() + box.getMaxX() * move->getScale();
        EXPECT_GE(left, -width / 2 - 0.01f) << x;
        EXPECT_LE(right, width / 2 + 0.01f) << x;
        // Only the horizontal position may be corrected; the height stays the given point less the
        // centre.
        EXPECT_EQ(move->getPositionY(), 600 - centre.y) << x;
        if (x == width / 2) {
            EXPECT_EQ(move->getPositionX(), x - centre.x) << "kept at its point";
        }
        label->closeView();
    }
}

}  // namespace
