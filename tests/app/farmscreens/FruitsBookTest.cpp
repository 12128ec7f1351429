// The fruits book: page progress, the grid, claims, withdrawal tests and book videos, and
// the unlock popup, against a fake server.
#include <cmath>

#include "ScreensFixture.h"
#include "app/lobby/popui/FruitsBookLayer.h"
#include "app/lobby/popui/FruitsBookUnlockLayer.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/manager/FruitEvents.h"
#include "app/manager/LocalSettings.h"
#include "app/table/PlantTable.h"

namespace {

using eng::Json;
using fw::FruitsBookLayer;
using fwtest::ScreensFixture;

// Stands in for the server: a test opens the book, answers its record request with made-up
// numbers, then looks at the nodes and at the further requests the book sends.
class Book : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        base().links().send = [this](std::string_view group, std::string_view cmd, const Json& req,
                                     fw::BaseDataMgr::ReplyFn done) {
            // Requests of other groups are dropped with the same return value, so the counts taken
            // from `sent` are the book's own traffic.
            if (group == "fruit_book") sent.push_back({"fruit_book", std::string(cmd), req, done});
            return 0;
        };
        // Taken from the table and not written as a number, so the per-page lists in a record keep
        // the right length when kinds are added.
        pages = fw::makePlantTable().size();
    }
    // A record with every page in `state`, its reward 100 fen and `need` videos.
    Json record(int state, int need, int total, int left, double money = 0) const {
        // The record carries videos watched, not videos left: `left` 3 is sent as 7 of 10, and the
        // book has to work its way back to 3.
        return {{"picture_vedio_all_count", total},
                {"vedio_day_max_count", 10},
                {"vedio_day_now_count", 10 - left},
                {"all_money", money},
                {"must_unlock_all", 0},
                {"withdraw_num_min", 30},
                {"withdraw_need_level", 0},
                {"pic_fruit", std::vector<int>(pages, state)},
                {"fruit_value", std::vector<int>(pages, 100)},
                {"fruit_need_count", std::vector<int>(pages, need)}};
    }
    // Opens the book and answers its newest record request. EXPECT is used because ASSERT returns
    // without a value and cannot stand in a function that returns one; the `if` then keeps back()
    // off an empty list.
    std::shared_ptr<FruitsBookLayer> book(const Json& rec) {
        auto view = open<FruitsBookLayer>(FruitsBookLayer::kPath);
        env.runFrames(15);  // the request goes 0.2 s after opening
        auto infos = sentOf("info");
        EXPECT_FALSE(infos.empty());
        if (!infos.empty()) infos.back().done(fwtest::dataReply(rec));
        return view;
    }
    std::size_t pages = 0;
};

TEST(BookProgress, CutToThreeDecimalsAndFullFromTheRequirementOn) {
    struct Case {
        int total, need;
        double percent;
    };
    // The values fit (total + 1) / (need + 0.1), cut and not rounded: 100 / 5.1 = 19.6078 gives
    // 19.607, and 500 / 5.1 = 98.0392 gives 98.039. Once total reaches need the result is exactly
    // 100, also for a need of 0 and for a total beyond it.
    const Case cases[] = {{0, 5, 19.607}, {4, 5, 98.039}, {5, 5, 100}, {0, 0, 100}, {9, 5, 100}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(FruitsBookLayer::progressOf(c.total, c.need), c.percent)
            << c.total << "/" << c.need;
    }
    EXPECT_EQ(FruitsBookLayer::percentText(19.607), "19.607%");
    // Amounts are held in fen and shown in yuan with two decimals.
    EXPECT_EQ(FruitsBookLayer::yuanText(1234), "12.34元");
}

TEST_F(Book, PagesSitThreeToARowAndTheTipGoesWithTheFirstRecord) {
    auto view = book(record(0, 5, 0, 3));
    // Rounds up, so a last row that is not full still counts: 7 pages would make 3 rows.
    EXPECT_EQ(view->rowCount(), (pages + 2) / 3);
    EXPECT_FALSE(shown(view->getResourceNode(), "bg.tip"));
    eng::Node* page = view->pageWidget(1);
    ASSERT_NE(page, nullptr);
    // A locked page shows the lock text where an open one has its name, but its reward can be read
    // already: 100 fen as 1.00.
    EXPECT_TRUE(shown(page, "lockText"));
    EXPECT_FALSE(shown(page, "name"));
    EXPECT_EQ(textAt(page, "reward"), "1.00元");
    EXPECT_EQ(textAt(view->getResourceNode(), "bg.videoCount"), "今日剩余次数:3");
}

TEST_F(Book, AMetRequirementFillsALockedPageAndOffersAnUnlockedOnesClaim) {
    // Both passes have the requirement met, 2 videos of 2, so the page's state alone decides
    // between the bar and the claim button.
    for (const int state : {0, 1}) {
        auto view = book(record(state, 2, 2, 3));
        // The bar moves in steps, driven here by hand; 20 ticks are enough for it to reach its end
        // value before the text is read.
        for (int i = 0; i < 20; ++i) view->animationTick();
        eng::Node* page = view->pageWidget(1);
        SCOPED_TRACE(state);
        EXPECT_EQ(shown(page, "bar"), state == 0);
        EXPECT_EQ(shown(page, "btnGet"), state == 1);
        if (state == 0) {
            EXPECT_EQ(textAt(page, "barText"), "100.000%");
        }
        // With every page claimable the book scrolls to the first, numbered 1; 0 means there is no
        // page to scroll to.
        EXPECT_EQ(view->scrollTarget(), state == 1 ? 1 : 0);
        view->removeFromParent();
        // Clears the first book's requests so the next pass finds its own.
        sent.clear();
    }
}

TEST_F(Book, AClaimAsksOnceAndTheAnswerSetsTheBalance) {
    auto view = book(record(1, 0, 0, 3));
    view->onBtnGet(2);
    auto claims = sentOf("red_bag");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].request, (Json{{"type", 2}, {"index", 2}}));
    auto* button = dynamic_cast<eng::Widget*>(view->pageWidget(2)->getChildByName("btnGet"));
    // The button stays off while the answer is outstanding, which keeps a second tap from sending
    // a second claim.
    EXPECT_FALSE(button->isTouchEnabled());
    claims[0].done(fwtest::dataReply({{"type", 2}, {"index", 2}, {"all_money", 250}}));
    // The balance is taken from the answer and not added up locally: 0 plus the page's 100 would
    // give 100, not 250.
    EXPECT_EQ(view->balance(), 250);
    EXPECT_EQ(view->pages()[1].state, fw::FruitsBookState::State_2);
    EXPECT_EQ(textAt(view->getResourceNode(), "bg.money"), "2.50元");
}

TEST_F(Book, WithdrawalTestsRunInOrder) {
    struct Case {
        double money, min;
        int mustAll, state, need;
        std::string refusal;
    };
    // A balance of 0 is refused even though it meets a minimum of 0, so emptiness has a test of
    // its own. Minimums lose needless zeros: 150 fen reads 1.5 and 500 reads 5. Rows four and five
    // differ only in the must-unlock-all flag, which alone turns a passing balance with locked
    // pages into a refusal.
    const Case cases[] = {
        {0, 0, 0, 1, 0, "余额不足"},
        {100, 150, 0, 1, 0, "“图鉴提现”需要达到1.5元才能提现"},
        {100, 500, 0, 1, 0, "“图鉴提现”需要达到5元才能提现"},
        {100, 30, 1, 0, 0, "“图鉴提现”需要解锁全部图鉴才能提现"},
        {100, 30, 0, 0, 0, ""},
        {100, 30, 0, 1, 3, "“图鉴提现”需要个人等级达到3级方可提现"},
    };
    for (const Case& c : cases) {
        Json rec = record(c.state, 0, 0, 3, c.money);
        rec["withdraw_num_min"] = c.min;
        rec["must_unlock_all"] = c.mustAll;
        rec["withdraw_need_level"] = c.need;
        auto view = book(rec);
        EXPECT_EQ(view->withdrawRefusal(), c.refusal) << rec.dump();
        view->onBtnWithdraw();
        // The button relies on the same test: a refusal becomes a toast and nothing is sent, while
        // an empty one sends exactly one request.
        EXPECT_EQ(sentOf("withdraw").size(), c.refusal.empty() ? 1u : 0u);
        if (!c.refusal.empty()) {
            EXPECT_EQ(fwtest::toastTexts().back(), c.refusal);
        }
        view->removeFromParent();
        sent.clear();
    }
}

TEST_F(Book, TheLastVideoOfTheDaySwapsTheButtonForTheNoneLeftPicture) {
    auto view = book(record(0, 5, 0, 1));
    eng::Node* root = view->getResourceNode();
    EXPECT_TRUE(shown(root, "bg.btnVideo"));
    // The book counts the video itself: the request it sends is never answered here, yet the count
    // and the buttons change at once.
    view->videoWatched();
    EXPECT_EQ(view->videosLeft(), 0);
    EXPECT_FALSE(shown(root, "bg.btnVideo"));
    EXPECT_FALSE(shown(root, "bg.videoCount"));
    EXPECT_TRUE(shown(root, "bg.noVideo"));
    EXPECT_EQ(sentOf("video").size(), 1u);
    // The bars move on from where they stood towards the new target.
    for (int i = 0; i < 20; ++i) view->animationTick();
    // One video of five now counts: 200 / 5.1 = 39.2157, shown as 39.215%.
    EXPECT_EQ(textAt(view->pageWidget(1), "barText"),
              FruitsBookLayer::percentText(FruitsBookLayer::progressOf(1, 5)));
    view->onBtnVideo();
    EXPECT_EQ(fwtest::toastTexts().back(), "今日视频已看完");
}

TEST_F(Book, TheBookClosesOnceRunningItsCallback) {
    auto view = book(record(0, 5, 0, 1));
    int closed = 0;
    view->setClickCloseCallFunc([&closed] { ++closed; });
    // The book can be closed by this event as well as by its button. Both are used in turn, and
    // together they may run the callback once only.
    fw::G::app().notify(fw::kFruitsBookLayerClose);
    view->onBtnClose();
    EXPECT_EQ(closed, 1);
}

TEST_F(Book, OnlyTheFirstUnlockPopupHidesItsCloseButton) {
    // Set once, before the loop. The second popup shows its close button, so the first must have
    // used the flag up.
    fw::G::LocalData().setFruitBookFirstUnlock(true);
    const int kind = fw::makePlantTable().front().id;
    for (const bool hidden : {true, false}) {
        auto popup = open<fw::FruitsBookUnlockLayer>(
            fw::FruitsBookUnlockLayer::kPath,
            fw::EventArgs::of(eng::NodePtr(scene), false, kind,
                              fw::FruitsBookUnlockLayer::CloseCallback{}));
        EXPECT_EQ(shown(popup->getResourceNode(), "bg.btnClose"), !hidden);
        EXPECT_EQ(textAt(popup->getResourceNode(), "bg.name"), fw::makePlantTable().front().name);
        popup->removeFromParent();
    }
}

TEST_F(Book, TheUnlockPopupsClaimOpensTheBookInItsPopupNode) {
    auto popup = open<fw::FruitsBookUnlockLayer>(
        fw::FruitsBookUnlockLayer::kPath,
        fw::EventArgs::of(eng::NodePtr(scene), false, fw::makePlantTable().front().id,
                          fw::FruitsBookUnlockLayer::CloseCallback{}));
    // The scene was passed as the popup's first argument, and that is the node the book has to
    // appear in.
    popup->onBtnGet();
    bool opened = false;
    for (const auto& c : scene->getChildren()) {
        opened = opened || dynamic_cast<FruitsBookLayer*>(c.get());
    }
    EXPECT_TRUE(opened);
}

}  // namespace
