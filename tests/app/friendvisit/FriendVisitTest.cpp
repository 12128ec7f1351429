/*
 * Follows a visit to a friend's farm from the first request to the way home. The data manager
 * sends orchard_info, and a good reply puts the visit screen into the scene; later replies and bus
 * events then change that screen. The fixture stores each request with its callback, and a test
 * plays the server by calling the newest one with data or a refusal. Order matters: a new visit is
 * not sent while an earlier one is unanswered.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "G.h"
#include "app/friends/FriendInteractionDataMgr.h"
#include "app/friends/FriendInteractionLayer.h"
#include "app/friends/FriendVisitEvents.h"
#include "app/lobby/GuideTipsView.h"
#include "app/manager/LocalSettings.h"
#include "app/models/MainGame.h"
#include "app/network/NetReply.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"
#include "mvc/AppEvents.h"
#include "mvc/Bus.h"
#include "support/BusTap.h"
#include "support/FrameFixture.h"

namespace {

using eng::Json;
using fw::FriendInteractionDataMgr;
using fw::FriendInteractionLayer;

constexpr std::int64_t kFriend = 5001;

// Builds a complete farm reply with allowances above zero, so a test only overrides the fields it
// is about.
Json farmRecord(std::int64_t fid, int patrol = 0, int dog = 1) {
    Json info = Json::array();
    // Plots 1 to 5 use their index as id and have 500 to steal; plot 6 has 0 for both.
    for (int i = 1; i <= 6; ++i)
        info.push_back({{"idx", i},
                        {"id", i == 6 ? 0 : i},
                        {"level", 1},
                        {"phase", 3},
                        {"steal", i == 6 ? 0 : 500}});
    return {{"fid", fid},
            {"level", 12},
            {"name", "隔壁老王的大牧场"},
            {"headurl", ""},
            {"friend_thumbsup", 3},
            {"dogid", dog},
            {"patrol", patrol},
            {"new_steal_less", 3},
            {"friend_stolen_less_for_me", 2},
            {"friend_stolen_less_for_all", 5},
            {"land_num", 6},
            {"info", info}};
}

fw::NetReply with(const Json& data) {
    fw::NetReply r;
    r.data = data;
    return r;
}
// A failed request is expressed by a filled err; data is left untouched.
fw::NetReply refused() {
    fw::NetReply r;
    r.err = Json{{"code", 0x0a}};
    return r;
}

class FriendVisitTest : public fwtest::FrameFixture {
  protected:
    // The callback is kept next to its request, so a test can look at what was asked before
    // deciding on the answer.
    struct Sent {
        std::string cmd;
        Json request;
        fw::links::ReplyFn done;
    };
    FriendVisitTest() : FrameFixture("res/") {
        env.runFrames(1);
        mgr().links().send = [this](std::string_view, std::string_view cmd, const Json& request,
                                    fw::links::ReplyFn done) {
            sent.push_back({std::string(cmd), request, std::move(done)});
            return 1;
        };
    }
    static FriendInteractionDataMgr& mgr() {
        return fw::G::MainGame().get<FriendInteractionDataMgr>();
    }
    // Starts a visit and answers it at once. The record needs an fid, since that is the friend
    // asked for, and no earlier visit may be pending or the manager sends nothing new. The result
    // is null if no screen has appeared.
    FriendInteractionLayer* enter(const Json& record = farmRecord(kFriend)) {
        mgr().inFriendsOrchard(record["fid"].get<std::int64_t>());
        EXPECT_EQ(sent.back().cmd, "orchard_info");
        sent.back().done(with(record));
        env.runFrames(2);
        return screen();
    }
    // Returns the first visit screen among the scene's direct children, or null when there is
    // none, which the tests also use to see that a visit never opened or has ended.
    FriendInteractionLayer* screen() {
        for (const auto& c : scene->getChildren()) {
            if (auto* v = dynamic_cast<FriendInteractionLayer*>(c.get())) return v;
        }
        return nullptr;
    }
    fw::GuideTipsView* tip(FriendInteractionLayer* v) {
        for (const auto& c : v->getChildren()) {
            if (auto* t = dynamic_cast<fw::GuideTipsView*>(c.get())) return t;
        }
        return nullptr;
    }
    std::vector<Sent> sent;
};

TEST_F(FriendVisitTest, TheQuickStealNeedsAllThreeAllowances) {
    struct Case {
        int mine, forMe, forAll;
        bool usable;
    };
    // The first case has something left in each allowance; the other three set one of them to 0,
    // and that alone disables the button.
    for (const Case& c :
         {Case{3, 2, 5, true}, Case{3, 2, 0, false}, Case{0, 2, 5, false}, Case{3, 0, 5, false}}) {
        Json r = farmRecord(kFriend);
        r["new_steal_less"] = c.mine;
        r["friend_stolen_less_for_me"] = c.forMe;
        r["friend_stolen_less_for_all"] = c.forAll;
        auto* v = enter(r);
        ASSERT_NE(v, nullptr);
        // The counter shows the player's own allowance only, so it still reads 3 when the friend's
        // limits are used up.
        EXPECT_EQ(v->text("timesSF.Text"), "剩余次数:" + std::to_string(c.mine));
        EXPECT_EQ(v->button("bottomBar.btnStealFruitEx")->isTouchEnabled(), c.usable);
        // Without this the next round would find the old screen, because screen returns the first
        // match.
        v->removeFromParent();
    }
}

TEST_F(FriendVisitTest, TheHeadShowsTheFriendAndTheFirstVisitTipShowsOnce) {
    auto* v = enter();
    EXPECT_EQ(v->text("headFriend.Text_lv"), "Lv.12");
    // The eight-character name is cut to four characters followed by dots.
    EXPECT_EQ(v->text("headFriend.Text_name"), "隔壁老王...");
    EXPECT_EQ(v->text("headFriend.Text_dz"), "3");
    EXPECT_NE(tip(v), nullptr);
    v->removeFromParent();
    // A different friend is visited here, which shows that the tip appears once overall and not
    // once for each friend.
    auto* again = enter(farmRecord(kFriend + 1));
    EXPECT_EQ(tip(again), nullptr);
}

TEST_F(FriendVisitTest, StolenCoinsRiseOverThePlotAfterTheirTurn) {
    auto* v = enter();
    // A steal of 0 coins creates no label at all.
    fw::bus::notify(fw::kStealFruitGold, 2, 0.0, 0);
    EXPECT_TRUE(v->coinLabels().empty());
    // The arguments are plot 2, 1500 coins and turn 2; the turn delays the moment the label
    // appears.
    fw::bus::notify(fw::kStealFruitGold, 2, 1500.0, 2);
    ASSERT_EQ(v->coinLabels().size(), 1u);
    // The screen hands out weak pointers; locking one keeps the label alive while frames run.
    auto label = v->coinLabels()[0].lock();
    ASSERT_TRUE(label);
    // Eleven frames make 0.55 s and the label is still hidden; two more make 0.65 s and it shows,
    // so turn 2 begins between those times.
    env.runFrames(11, 0.05f);
    EXPECT_FALSE(label->isVisible());
    env.runFrames(2, 0.05f);
    EXPECT_TRUE(label->isVisible());
    bool shows = false;
    // The amount sits in a child label, which is searched by type because its position among the
    // children is not fixed here.
    for (const auto& c : label->getChildren()) {
        if (auto* l = dynamic_cast<eng::Label*>(c.get())) shows = l->getString() == "+1500";
    }
    EXPECT_TRUE(shows);
}

TEST_F(FriendVisitTest, TheDogFollowsThePatrolFlag) {
    auto* v = enter(farmRecord(kFriend, 1));
    ASSERT_NE(v->dog(), nullptr);
    EXPECT_EQ(v->dog()->getCurrent()->animation, "normal");
    // Falling asleep: the transition, then the sleeping loop.
    Json r = farmRecord(kFriend, 0);
    // The new record turns the patrol flag off, but the screen keeps its old state after this
    // reply.
    mgr().requstOrcharInfo();
    sent.back().done(with(r));
    EXPECT_EQ(v->patrol(), true);  // applied at the next redraw
    // The like is used for its redraw: its reply updates the count to 5 and makes the screen take
    // over the waiting patrol flag.
    v->onDianZan();
    sent.back().done(with(Json{{"friend_thumbsup", 5}}));
    EXPECT_EQ(v->patrol(), false);
    EXPECT_EQ(v->dog()->getCurrent()->animation, "justsleep");
    EXPECT_EQ(v->text("headFriend.Text_dz"), "5");
    // This event moves the dog from the "justsleep" transition on to "asleep".
    fw::bus::notify(fw::kChangeDogState);
    EXPECT_EQ(v->dog()->getCurrent()->animation, "asleep");
}

TEST_F(FriendVisitTest, HomeAndChangeAreLockedTogetherAndAFailedChangeFreesBoth) {
    auto* v = enter();
    v->onChange();
    ASSERT_EQ(sent.back().cmd, "change_orchard");
    // Both buttons stay off while the request is open, so going home cannot cross with a change of
    // farm.
    EXPECT_FALSE(v->button("bottomBar.btnGoHome")->isTouchEnabled());
    EXPECT_FALSE(v->button("bottomBar.btnChange")->isTouchEnabled());
    sent.back().done(refused());
    EXPECT_TRUE(v->button("bottomBar.btnGoHome")->isTouchEnabled());
    EXPECT_TRUE(v->button("bottomBar.btnChange")->isTouchEnabled());
}

TEST_F(FriendVisitTest, AChangeOfPersonShowsTheNextFarmAndGoingHomeLeavesThroughTheCurtain) {
    auto* v = enter();
    // Leaves a coin label on the first farm, so the later check can show that the change removes
    // it.
    fw::bus::notify(fw::kStealFruitGold, 1, 500.0, 0);
    std::vector<std::string> heard;
    std::vector<fw::Subscription> subs;
    fwtest::tapEach(
        subs, [&](const std::string& n, const fw::EventArgs&) { heard.push_back(n); },
        fw::kClosePreSelectEffect, fw::kDeleteFOrchard);
    v->onChange();
    // The reply names only the next friend; the manager then asks for that farm's record by
    // itself.
    sent.back().done(with(Json{{"fid", kFriend + 9}}));
    ASSERT_EQ(sent.back().cmd, "orchard_info");
    Json next = farmRecord(kFriend + 9);
    next["name"] = "小美";
    sent.back().done(with(next));
    env.runFrames(240);
    // The same screen object is reused for the next farm: its name, coin labels and message
    // scroller are switched over.
    EXPECT_EQ(v->text("headFriend.Text_name"), "小美");
    EXPECT_TRUE(v->coinLabels().empty());
    EXPECT_EQ(v->scroller()->owner(), kFriend + 9);
    // A change closes the selection effect but does not announce the farm as deleted; that is
    // heard only after going home.
    EXPECT_EQ(heard, std::vector<std::string>{"closePreSelectEffect"});
    env.runFrames(200);
    v->onGoHome();
    env.runFrames(240);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(heard.back(), "deleteFOrchard");
    // The handlers write to a local vector, so they are removed before it goes out of scope.
    for (auto& s : subs) s.remove();
}

TEST_F(FriendVisitTest, OnlyStealVideosAndALongAbsenceReadTheFarmAgain) {
    enter();
    // Counted after the entry, so its own request does not matter below.
    const std::size_t before = sent.size();
    auto request = [](int role) {
        return std::make_shared<Json>(Json{{"uiType", role}, {"tagFid", kFriend}});
    };
    // Roles 0 and 3 are not the steal role, and 299 seconds is just under the limit, so none of
    // these three events sends a request.
    fw::bus::notify(fw::kWatchGuangGao, with(Json::object()), request(0));
    fw::bus::notify(fw::kWatchGuangGao, with(Json::object()), request(3));
    fw::bus::notify(fw::kOnApplicationBackgroundStayTime, 299.0);
    EXPECT_EQ(sent.size(), before);
    fw::bus::notify(fw::kWatchGuangGao, with(Json::object()),
                    request(FriendInteractionLayer::kStealFruitRole));
    fw::bus::notify(fw::kOnApplicationBackgroundStayTime, 300.0);
    // One request comes from the steal video and one from the absence, which counts from exactly
    // 300 seconds.
    EXPECT_EQ(sent.size(), before + 2);
}

TEST_F(FriendVisitTest, AFailedEntryIsAnnouncedAndAnotherVisitMayStart) {
    std::vector<std::string> heard;
    auto sub = fwtest::tap(fw::kEnterFOrchardFaild,
                           [&](const std::string& n, const fw::EventArgs&) { heard.push_back(n); });
    mgr().inFriendsOrchard(kFriend);
    // The first request is still open, so this second call is dropped.
    mgr().inFriendsOrchard(kFriend);
    ASSERT_EQ(sent.size(), 1u);
    sent.back().done(refused());
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(screen(), nullptr);
    // The refusal has released the visit, so the manager sends again.
    mgr().inFriendsOrchard(kFriend);
    EXPECT_EQ(sent.size(), 2u);
    sub.remove();
}

}  // namespace
