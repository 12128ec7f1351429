/*
 * Covers the popup that shows one friend entry, either as a left message or as a visit with its
 * list of deeds. The text helpers are checked from a table, while the popup is created through the
 * app with the entry and a flag that picks the message form. Requests go out through the links of
 * two data managers, whose send function is replaced here. The tests hold the reply callbacks and
 * call them when they choose, so a request stays open until then.
 */
#include <gtest/gtest.h>

#include <vector>

#include "G.h"
#include "app/friends/FriendDataMgr.h"
#include "app/friends/FriendDynamicDetailsLayer.h"
#include "app/friends/FriendInteractionDataMgr.h"
#include "app/friends/FriendVisitEvents.h"
#include "app/models/MainGame.h"
#include "app/network/NetReply.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"
#include "support/FrameFixture.h"

namespace {

using eng::Json;
using fw::FriendDynamicDetailsLayer;

TEST(FriendDetailsTexts, EachDeedHasItsTextAndOnlyWaterTakenHasAValue) {
    struct Case {
        int action;
        std::int64_t num;
        const char* text;
        const char* value;
    };
    // Actions 1 and 6 share one text. Action 2 depends on num: 0 reads as bitten by the dog and
    // has no value, while 35 gives "-35g". For 0 and 8, which are no known deeds, both strings are
    // empty even though num is 5.
    const Case cases[] = {
        {1, 0, "来你的牧场偷金币", ""},
        {6, 0, "来你的牧场偷金币", ""},
        {2, 0, "来你的牧场偷水，但是被狗咬了", ""},
        {2, 35, "来你的牧场偷水，水滴", "-35g"},
        {3, 0, "来你的牧场帮忙除虫，蔬菜健康成长", ""},
        {7, 0, "来你的牧场给你点赞了", ""},
        {0, 5, "", ""},
        {8, 5, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FriendDynamicDetailsLayer::detailText(c.action, c.num), c.text) << c.action;
        EXPECT_EQ(FriendDynamicDetailsLayer::valueText(c.action, c.num), c.value) << c.action;
    }
    // Server seconds read as China time on any device.
    EXPECT_EQ(FriendDynamicDetailsLayer::clockText(0), "08:00:00");
    // 16 hours and 61 seconds is 16:01:01 UTC; eight hours more passes midnight and gives
    // 00:01:01.
    EXPECT_EQ(FriendDynamicDetailsLayer::clockText(16 * 3600 + 61), "00:01:01");
}

class FriendDetails : public fwtest::FrameFixture {
  protected:
    FriendDetails() : FrameFixture("res/") {
        env.runFrames(1);
        // Records the friend id of each visit and keeps its callback without calling it, so the
        // visit counts as still running until a test answers.
        fw::G::MainGame().get<fw::FriendInteractionDataMgr>().links().send =
            [this](std::string_view, std::string_view, const Json& request,
                   fw::links::ReplyFn done) {
                visits.push_back(request["fid"].get<std::int64_t>());
                replies.push_back(std::move(done));
                return 1;
            };
    }
    // The fixture keeps the shared pointer in view, so the returned raw pointer is good until the
    // next call replaces it. The message flag decides which form the popup takes.
    FriendDynamicDetailsLayer* open(const Json& entry, bool message) {
        view = fw::G::app().createView(FriendDynamicDetailsLayer::kPath,
                                       fw::EventArgs::of(entry, message));
        scene->addChild(view);
        env.runFrames(30);
        return static_cast<FriendDynamicDetailsLayer*>(view.get());
    }
    fw::ViewPtr view;
    std::vector<std::int64_t> visits;
    std::vector<fw::links::ReplyFn> replies;
};

TEST_F(FriendDetails, AMessageShowsItsFacesAsPicturesAndNothingAsMarkup) {
    auto* v = open(
        {{"uid", 77}, {"name", "阿强"}, {"msg", "<color 255,0,0>红</color></3></21></0>"}}, true);
    ASSERT_NE(v->message(), nullptr);
    const auto items = fw::richtext::parseData(v->message()->getData());
    // Three items come back: the colour tag as literal text, the picture for </3>, and one text
    // run in which the invalid codes 21 and 0 are merged.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].content, "<color 255,0,0>红</color>");
    EXPECT_EQ(items[1].content, "popup/TalkMsg/bq_dy.png");
    EXPECT_EQ(items[2].content, "</21></0>");
    // The message form hides the deed list and swaps btnGoLook for btnGoLook2.
    EXPECT_FALSE(v->list()->isVisible());
    EXPECT_FALSE(v->getResourceNode()->getChildByPath("bg.btnGoLook")->isVisible());
    EXPECT_TRUE(v->getResourceNode()->getChildByPath("bg.btnGoLook2")->isVisible());
}

TEST_F(FriendDetails, TwoQuickTapsStartOneVisitUntilItEnds) {
    auto* v = open({{"uid", 77}, {"name", "阿强"}, {"key", 5}, {"tm", 0}}, false);
    v->onBtnGoLook();
    // The first request is still unanswered here, so this tap sends nothing.
    v->onBtnGoLook();
    EXPECT_EQ(visits, std::vector<std::int64_t>{77});
    fw::NetReply refused;
    refused.err = Json{{"code", 0x0a}};
    replies[0](refused);  // the farm could not be entered: "enterFOrchardFaild"
    // The refusal has ended the first attempt, so a tap is accepted again and a second request
    // goes out.
    v->onBtnGoLook();
    EXPECT_EQ(visits.size(), 2u);
}

}  // namespace

namespace {

TEST_F(FriendDetails, AVisitAsksForItsDeedsAfterAMomentAndShowsOnePanelPerDeed) {
    std::vector<Json> asked;
    fw::links::ReplyFn answer;
    // Deeds are requested through FriendDataMgr, not through the manager that the fixture
    // replaced, so it needs its own recorder.
    fw::G::MainGame().get<fw::FriendDataMgr>().links().send =
        [&](std::string_view, std::string_view cmd, const Json& request, fw::links::ReplyFn done) {
            asked.push_back(Json{{"cmd", cmd}, {"request", request}});
            answer = std::move(done);
            return 1;
        };
    // Created by hand because open runs 30 frames, which would already pass the short delay being
    // checked.
    view = fw::G::app().createView(FriendDynamicDetailsLayer::kPath,
                                   fw::EventArgs::of(Json{{"uid", 9}, {"key", 31}}, false));
    scene->addChild(view);
    env.runFrames(6);  // 0.1 s
    EXPECT_TRUE(asked.empty());
    // Eighteen frames, or 0.3 s, have now passed, so the request goes out somewhere between 0.1 s
    // and 0.3 s after opening.
    env.runFrames(12);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (Json{{"cmd", "dynamic_details"}, {"request", {{"key", 31}}}}));
    fw::NetReply r;
    // One deed that shares its panel with another action, one with a value, and one with the
    // unknown action 9.
    r.data = Json::array({{{"action", 6}, {"tm", 0}, {"num", 0}},
                          {{"action", 2}, {"tm", 3600}, {"num", 35}},
                          {{"action", 9}, {"tm", 0}, {"num", 0}}});
    answer(r);
    auto* v = static_cast<FriendDynamicDetailsLayer*>(view.get());
    ASSERT_EQ(v->list()->getItemCount(), 3u);
    // Collects the numbers of the visible panels in a row, so a row showing two panels, or the
    // wrong one, fails the comparison.
    auto shown = [v](std::size_t row) {
        std::vector<int> out;
        for (int k = 1; k <= 7; ++k) {
            if (v->list()->getItem(row)->getChildByName("Panel_" + std::to_string(k))->isVisible())
                out.push_back(k);
        }
        return out;
    };
    // Action 6 uses Panel_1, in line with the text it shares with action 1.
    EXPECT_EQ(shown(0), std::vector<int>{1});
    EXPECT_EQ(shown(1), std::vector<int>{2});
    // An unknown action still takes up a row, but none of its panels is shown.
    EXPECT_TRUE(shown(2).empty());
    auto* water = v->list()->getItem(1)->getChildByName("Panel_2");
    // 3600 seconds is 01:00:00 UTC, hence 09:00:00 in China time.
    EXPECT_EQ(static_cast<eng::Text*>(water->getChildByName("Text_time"))->getString(), "09:00:00");
    EXPECT_EQ(static_cast<eng::Text*>(water->getChildByName("Text_num"))->getString(), "-35g");
}

}  // namespace
