/*
 * Checks which system notice is shown at a given time. The store keeps notices by id, drops those
 * whose end has passed and lets the current ones take turns on successive pops. Most tests pass
 * the time in directly; the last goes through MarqueeData, which takes it from the running server
 * clock.
 */
#include <gtest/gtest.h>

#include "DataFixture.h"
#include "app/manager/MarqueeData.h"
#include "app/manager/SystemNoticeStore.h"
#include "support/BaseRecords.h"

namespace {

using eng::Json;
using fw::SystemNoticeStore;

// The member names, spelled as they are here, are the ones the store reads.
Json notice(std::uint64_t id, double start, double end, const std::string& msg) {
    return {{"noticId", id}, {"tm_strart", start}, {"tm_end", end}, {"msg", msg}};
}

TEST(SystemNoticeStoreTest, ANoticePushedAgainUnderItsIdReplacesTheHeldOne) {
    SystemNoticeStore store;
    EXPECT_FALSE(store.popSystemMsg(100).has_value());
    store.addSystemMsg(Json::array({notice(7, 0, 500, "old")}));
    store.addSystemMsg(Json::array({notice(7, 0, 500, "new")}));
    store.addSystemMsg(Json::array());
    EXPECT_EQ(store.size(), 1u);
    auto got = store.popSystemMsg(100);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->content, "new");
    // The notice named no type; the store gives it 999.
    EXPECT_EQ(got->msgType, 999);
}

TEST(SystemNoticeStoreTest, ANoticeIsShownFromItsStartToItsEndInclusive) {
    SystemNoticeStore store;
    store.addSystemMsg(Json::array({notice(1, 100, 200, "window")}));
    EXPECT_FALSE(store.popSystemMsg(99.5).has_value());  // held, not yet shown
    EXPECT_EQ(store.size(), 1u);
    // Showing a notice does not remove it, so the same one comes back at 200.
    EXPECT_TRUE(store.popSystemMsg(100).has_value());
    EXPECT_TRUE(store.popSystemMsg(200).has_value());  // the end itself still shows
    EXPECT_FALSE(store.popSystemMsg(200.5).has_value());
    EXPECT_EQ(store.size(), 0u);  // dropped once its end has passed
}

TEST(SystemNoticeStoreTest, CurrentNoticesTakeTurnsInIdOrder) {
    SystemNoticeStore store;
    // The notices are added out of order, and the one with id 20 has not started at time 100, so
    // it is skipped without losing its place.
    store.addSystemMsg(Json::array(
        {notice(30, 0, 1000, "c"), notice(10, 0, 1000, "a"), notice(20, 500, 1000, "later")}));
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) shown.push_back(store.popSystemMsg(100)->content);
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "c", "a", "c"}));
    shown.clear();
    // The last one shown was id 30, so the turn wraps to 10, then takes in 20, which has started
    // by 600, and ends at 30.
    for (int i = 0; i < 3; ++i) shown.push_back(store.popSystemMsg(600)->content);
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "later", "c"}));
}

}  // namespace

namespace {

class NoticeClockTest : public fwtest::DataFixture {};

// The synced server time moves only at a login or the daily refresh; notices follow the
// running clock instead, so they start and end on time.
TEST_F(NoticeClockTest, NoticesFollowTheRunningServerClock) {
    const double synced = 19675.0 * 86400 + 3600;  // game time at the sync
    // The record's time is 8 hours behind game time, so the offset is taken off here.
    base->updateBaseData(fwtest::makeBaseRecord({{"server_uct", synced - 8 * 3600}}));
    fw::MarqueeData::addSystemMsg(Json::array({notice(5, synced + 100, synced + 200, "维护通知")}));
    EXPECT_FALSE(fw::MarqueeData::popSystemMsg());
    // 150 seconds after the sync lies inside the window of 100 to 200; the further 100 below makes
    // 250, past its end.
    env.clock().advance(150);
    auto shown = fw::MarqueeData::popSystemMsg();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->content, "维护通知");
    env.clock().advance(100);
    EXPECT_FALSE(fw::MarqueeData::popSystemMsg());
    EXPECT_EQ(fw::MarqueeData::systemNotices().size(), 0u);
}

}  // namespace
