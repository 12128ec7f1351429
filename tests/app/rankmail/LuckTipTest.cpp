// The luck value tip: its first look, the own value, a luck-board reply and the way to the
// ranking screen.
#include "RankMailFixture.h"
#include "app/lobby/popui/RankEvents.h"
#include "app/lobby/popui/RankView.h"
#include "app/lobby/popui/redPackTishiView.h"
#include "app/network/NetEvents.h"
#include "mvc/Bus.h"

namespace rankmail {
namespace {

using fw::redPackTishiView;

// Opens the tip and reaches its parts under bgFrame, so a test names just the last step of a path.
// The pointers are borrowed from the open view.
class LuckTip : public RankMailFixture {
  protected:
    redPackTishiView* tip() { return open<redPackTishiView>(redPackTishiView::kPath); }
    static eng::Node* part(redPackTishiView* v, const std::string& name) {
        return v->getResourceNode()->getChildByPath("bgFrame." + name);
    }
    static std::string textOf(redPackTishiView* v, const std::string& name) {
        return text(v->getResourceNode(), "bgFrame." + name);
    }
};

TEST_F(LuckTip, OpensWithValueZeroTheWholeNameAndTheAvatarBesideIt) {
    // Set before the tip opens, since the view fills in its name label on opening.
    fw::G::BaseDataMgr().name = "一个很长很长的农场主名字";
    auto* v = tip();
    EXPECT_EQ(textOf(v, "luck"), "0");
    EXPECT_EQ(textOf(v, "name"), "一个很长很长的农场主名字");
    EXPECT_EQ(textOf(v, "t4"), redPackTishiView::kExplain);
    // The place and gap labels stay hidden until a luck board for the tip arrives.
    EXPECT_FALSE(part(v, "t1")->isVisible());
    EXPECT_FALSE(part(v, "t2")->isVisible());
    EXPECT_FALSE(part(v, "Image_2")->isVisible());
    const float width = part(v, "name")->getContentSize().width;
    // The avatar stands left of x 280 by half of 24 plus the name's width: a name 100 wide puts it
    // at 280 - 62 = 218, and a longer one pushes it further left.
    EXPECT_FLOAT_EQ(part(v, "head_sp")->getPosition().x, 280 - (24 + width) / 2);
}

TEST_F(LuckTip, TheOwnValueShowsAsSentAndAReplyWithoutItLowersThePlaceOnce) {
    auto* v = tip();
    const float placeY = 280;  // the place label's designed height
    fw::bus::notify(fw::kBankMyLucky, Json{{"code", 0}, {"data", {{"HotVal", 35}}}});
    EXPECT_EQ(textOf(v, "luck"), "35");
    // A null reply, one without data and one with empty data keep the last value. They come one
    // after another on the same tip, so the drop must be taken from the designed height: adding it
    // up would lower the label three times.
    for (const Json& empty : {Json(), Json{{"code", 0}}, Json{{"data", Json::object()}}}) {
        fw::bus::notify(fw::kBankMyLucky, empty);
        EXPECT_EQ(textOf(v, "luck"), "35") << empty.dump();
        EXPECT_FLOAT_EQ(part(v, "t1")->getPosition().y, placeY - redPackTishiView::kPlaceDrop);
    }
}

TEST_F(LuckTip, ALuckBoardForTheTipGivesThePlaceAndTheGapToTheKing) {
    // Rows need not be sorted, and a uid may be a number or a string. With 50 against 20 the
    // player leads, although listed second. With 12 against 40 the place is 2 and the gap 40 - 12
    // = 28. A player who is not on the board counts as 0, is placed at 100+ and has the whole 40
    // as the gap.
    struct Case {
        Json rows;
        std::string luck, place, gap;
    } const cases[] = {
        {Json::array({{{"uid", 7}, {"val", 20}}, {{"uid", std::to_string(kMe)}, {"val", 50}}}),
         "50", "幸运榜No.1", "幸运王"},
        {Json::array({{{"uid", kMe}, {"val", 12}}, {{"uid", 7}, {"val", 40}}}), "12", "幸运榜No.2",
         "比幸运王低28"},
        {Json::array({{{"uid", 7}, {"val", 40}}}), "0", "幸运榜No.100+", "比幸运王低40"},
    };
    for (const Case& c : cases) {
        // A new tip for each case, because the check after the first notice needs labels that no
        // board has filled yet.
        auto* v = tip();
        SCOPED_TRACE(c.rows.dump());
        // The last argument tells who asked for the board: the same rows are ignored with 0 and
        // taken with 1.
        fw::bus::notify(fw::kBankLuckyRank, Json{{"data", {{"RankList", c.rows}}}}, 0);
        EXPECT_FALSE(part(v, "t1")->isVisible()) << "a board asked for someone else";
        fw::bus::notify(fw::kBankLuckyRank, Json{{"data", {{"RankList", c.rows}}}}, 1);
        EXPECT_EQ(textOf(v, "luck"), c.luck);
        EXPECT_EQ(textOf(v, "t1"), c.place);
        EXPECT_EQ(textOf(v, "t2"), c.gap);
        EXPECT_TRUE(part(v, "t2")->isVisible());
    }
}

TEST_F(LuckTip, TheRankButtonOpensTheRankingScreenOnBoardThreeOverTheTip) {
    auto* v = tip();
    v->onClickRank();
    fw::RankView* rank = nullptr;
    // The ranking screen opens as a child of the tip and is found here by its type.
    for (const auto& c : v->getChildren()) {
        if (auto* r = dynamic_cast<fw::RankView*>(c.get())) rank = r;
    }
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->board(), 3);
    EXPECT_EQ(rank->getLocalZOrder(), redPackTishiView::kRankDepth);
}

}  // namespace
}  // namespace rankmail
