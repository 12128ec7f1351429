/*
 * Exercises the scroller that plays a farm owner's messages as bullets moving along lanes. A
 * message list arrives by bus event or through InitMessageData, waits in the queue, enters the
 * lanes frame by frame, and its bullets end in a pool. The highest message id played is kept in
 * the local settings under the owner's id, and a later list is filtered against it. The fixture
 * fixes the random source and records fetches instead of sending them, so runs are repeatable.
 */
#include <gtest/gtest.h>

#include <vector>

#include "G.h"
#include "app/friends/FlyMessage.h"
#include "app/friends/FriendVisitEvents.h"
#include "app/manager/LocalSettings.h"
#include "app/network/NetEvents.h"
#include "app/widgets/RichTextFormat.h"
#include "mvc/Bus.h"
#include "support/FrameFixture.h"

namespace {

using eng::Json;
using fw::FlyMessage;

constexpr std::int64_t kOwner = 777;

Json msg(std::int64_t id, const std::string& text = "你好") {
    return {{"msgid", id}, {"msg", text}, {"head", ""}};
}
Json reply(const Json& list) {
    return {{"code", 0}, {"data", {{"MessageList", list}}}};
}

// An entry without a msgid shows up as -1 in the result, which keeps such a message visible in a
// failed comparison.
std::vector<std::int64_t> ids(const FlyMessage& fly) {
    std::vector<std::int64_t> out;
    for (const Json& m : fly.queue()) out.push_back(m.value("msgid", -1));
    return out;
}

class FlyMessageTest : public fwtest::FrameFixture {
  protected:
    FlyMessageTest() : FrameFixture("res/") { env.runFrames(1); }

    FlyMessage& make(bool friendMode = true, std::int64_t owner = kOwner) {
        fly = FlyMessage::create(owner, friendMode);
        // Picking the lower bound each time takes chance out of the scroller's random choices.
        fly->setRandom([](int lo, int) { return lo; });
        fly->setFetch([this](std::int64_t who) { fetched.push_back(who); });
        scene->addChild(fly);
        return *fly;
    }
    // The two events have the same arguments and differ only in whose list they carry; own selects
    // the one for the player's own messages.
    void answer(const Json& list, std::int64_t owner = kOwner, bool own = false) {
        fw::bus::notify(own ? fw::kLeaveMsgList : fw::kOtherLeaveMsgList, true, reply(list), owner);
    }
    // Reads the entry of kOwner even after the scroller has moved to another owner, which the
    // owner switch test relies on.
    std::int64_t stored() { return fw::G::LocalData().getLeaveMsgID(kOwner); }
    // Frames until every bullet has ended.

    std::shared_ptr<FlyMessage> fly;
    std::vector<std::int64_t> fetched;
};

TEST_F(FlyMessageTest, OnlyMessagesNewerThanTheLastPlayedAreQueuedInIdOrder) {
    fw::G::LocalData().setLeaveMsgID(kOwner, 12);
    auto& f = make();
    EXPECT_EQ(fetched, std::vector<std::int64_t>{kOwner});
    // With 12 stored, 10 and 11 count as played and are dropped, leaving 13 and 15.
    answer(Json::array({msg(10), msg(13), msg(11), msg(15)}));
    EXPECT_EQ(ids(f), (std::vector<std::int64_t>{13, 15}));
}

TEST_F(FlyMessageTest, RepliesForAnotherOwnerOrTheOwnListOfAFriendScrollerAreIgnored) {
    auto& f = make();
    answer(Json::array({msg(1)}), kOwner + 1);
    EXPECT_TRUE(f.queue().empty());
    auto& own = make(false);
    answer(Json::array({msg(2)}), kOwner);  // "otherLeaveMsgList" to a scroller of own messages
    EXPECT_TRUE(own.queue().empty());
    answer(Json::array({msg(3)}), kOwner, true);
    EXPECT_EQ(ids(own), std::vector<std::int64_t>{3});
}

TEST_F(FlyMessageTest, LanesFillFromTheTopOneAFrameAndAFourthWaitsForAFullyEnteredBullet) {
    auto& f = make();
    f.InitMessageData(Json::array({msg(1), msg(2), msg(3), msg(4)}));
    for (int lane = 1; lane <= 3; ++lane) {
        env.runFrames(1);
        EXPECT_EQ(f.lane(lane).size(), 1u) << lane;
    }
    env.runFrames(1);
    // The fourth frame starts nothing: each lane's bullet is still entering, so message 4 stays
    // queued.
    EXPECT_EQ(f.queue().size(), 1u);
    // The limit of 1000 steps, 50 seconds of frame time, turns a stuck queue into a failed check
    // instead of an endless loop.
    for (int i = 0; i < 1000 && !f.queue().empty(); ++i) env.runFrames(1, 0.05f);
    ASSERT_TRUE(f.queue().empty());
    // The first bullet is still under way when message 4 joins it, so a lane can hold more than
    // one.
    EXPECT_EQ(f.lane(1).size(), 2u);
    EXPECT_EQ(f.lane(1)[1].msgid, 4);
}

TEST_F(FlyMessageTest, TheStoredIdIsTheHighestPlayedEvenWhenLanesEndOutOfOrder) {
    auto& f = make();
    // The long text with id 15 takes lane 1 and the single character with id 20 takes lane 2, so
    // that 15 can end last. Storing whichever id ended last would then leave 15 instead of 20.
    f.InitMessageData(Json::array({msg(15, std::string(60, 'x')), msg(20, "短")}));
    env.runFrames(2);
    ASSERT_EQ(f.lane(2).size(), 1u);
    for (int i = 0; i < 4000 && f.pooled() < 2; ++i) env.runFrames(1, 0.1f);
    ASSERT_EQ(f.pooled(), 2u);
    EXPECT_EQ(stored(), 20);
}

TEST_F(FlyMessageTest, AnOwnMessageJoinsTheEndKeepsItsPlaceOverAListAndStoresNothing) {
    fw::G::LocalData().setLeaveMsgID(kOwner, 5);
    auto& f = make();
    fw::bus::notify(fw::kInserrtMsgData, Json{{"head", ""}, {"msg", "我来了</7>"}}, true);
    fw::bus::notify(fw::kInserrtMsgData, Json{{"head", ""}, {"msg", "not mine"}}, false);
    // The list arrives after the inserted message, yet 6 is placed ahead of it.
    answer(Json::array({msg(6)}));
    ASSERT_EQ(f.queue().size(), 2u);
    EXPECT_EQ(f.queue()[0].value("msgid", -1), 6);
    EXPECT_EQ(f.queue()[1].value("msg", ""), "我来了</7>");
    env.runFrames(2);
    // The face shows inline as an image of the table.
    EXPECT_NE(f.lane(2)[0].label->getData().find("bq_hj.png"), std::string::npos);
    for (int i = 0; i < 4000 && f.pooled() < 2; ++i) env.runFrames(1, 0.1f);
    // The inserted message was given no id, so after both bullets have ended the stored value is
    // that of message 6.
    EXPECT_EQ(stored(), 6);
}

TEST_F(FlyMessageTest, SwitchingOwnerStopsTheBulletsWithoutStoringTheirIds) {
    auto& f = make();
    f.InitMessageData(Json::array({msg(8, "a\nb"), msg(9)}));
    env.runFrames(2);
    EXPECT_EQ(f.lane(1)[0].label->getData(), "ab");
    f.resetUser(kOwner + 5);
    EXPECT_EQ(f.owner(), kOwner + 5);
    EXPECT_TRUE(f.lane(1).empty());
    EXPECT_TRUE(f.queue().empty());
    // Both moving bullets go back to the pool at once instead of finishing their run.
    EXPECT_EQ(f.pooled(), 2u);
    // Sixty seconds would be time for a leftover movement to end and store 8 or 9; -1 shows that
    // none did.
    env.runFrames(600, 0.1f);
    EXPECT_EQ(stored(), -1);
    EXPECT_EQ(fetched.back(), kOwner + 5);
}

}  // namespace
