#include "DataFixture.h"
#include "app/manager/DataEvents.h"
#include "app/manager/DayChange.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "support/BaseRecords.h"

namespace {

using eng::Json;

// A UTC midnight: the server's clock at 16:00 UTC of this day is midnight of the game's day
// kDay + 1.
constexpr double kDay = 19675;
constexpr double kMidnightUtc = kDay * 86400;

class DayChangeTest : public fwtest::DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        change.emplace(*base, tasks, fw::G::LocalData(), manor);
    }
    // Syncs the game's clock so that its (shifted) time is `gameTime` now, as a base record
    // does (to the fraction of a second: the record's whole seconds arrive at any moment).
    void syncAt(double gameTime) { base->setServerTime(gameTime); }
    double midnight(double day) const { return day * 86400; }
    bool tick(double seconds) {
        env.clock().advance(seconds);
        return change->check();
    }

    fw::TaskDataMgr tasks;
    fw::ManorDataMgr manor;
    std::optional<fw::DayChange> change;
};

TEST_F(DayChangeTest, WithoutASyncTheDeviceClocksMidnightChangesTheDay) {
    // Store-review mode never syncs: the device's clock counts UTC days.
    env.clock().setWall(kMidnightUtc - 0.5);
    EXPECT_DOUBLE_EQ(base->getServerTime(), kMidnightUtc - 0.5);
    EXPECT_FALSE(base->curDay);
    EXPECT_FALSE(tick(0));
    base->todayWatchVideoAcc = 4;
    env.clock().setWall(kMidnightUtc + 0.5);
    EXPECT_TRUE(tick(0));
    EXPECT_EQ(base->todayWatchVideoAcc, 0);
    EXPECT_EQ(base->curDay, kDay);
    env.clock().setWall(kMidnightUtc + 1.5);
    EXPECT_FALSE(tick(0));
    // A day held: the next day counts even when no tick falls in its first second.
    env.clock().setWall(kMidnightUtc + 86400 + 200);
    EXPECT_TRUE(tick(0));
    EXPECT_EQ(base->curDay, kDay + 1);
}

TEST_F(DayChangeTest, FourPmUtcIsTheFirstSecondOfTheGamesNextDay) {
    base->updateBaseData(fwtest::makeBaseRecord({{"server_uct", kMidnightUtc + 16 * 3600}}));
    EXPECT_DOUBLE_EQ(base->getServerTime(), midnight(kDay + 1));
    EXPECT_EQ(base->today(), kDay + 1);
    EXPECT_EQ(fw::ServerClock::secondsOfDay(base->getServerTime()), 0);
    EXPECT_TRUE(base->isDayChange());
}

TEST_F(DayChangeTest, EachMidnightCountsOnceAndASyncThatMovesTheDayBackCountsAgain) {
    struct Step {
        const char* what;
        std::function<void()> before;
        double advance;
        bool counts;
    };
    const double d1 = midnight(kDay + 1);
    const double d2 = midnight(kDay + 2);
    const std::vector<Step> steps = {
        {"a second and a half before midnight", [&] { syncAt(d1 - 1.5); }, 1.0, false},
        {"half a second after midnight", {}, 1.0, true},
        {"one and a half seconds after", {}, 1.0, false},
        {"away in the background over midnight, back at 00:03:10", [&] { syncAt(d2 - 600); }, 790.0,
         true},
        {"a login within the first second of a day", [&] { syncAt(d2 + 86400 + 0.2); }, 0.0, true},
        {"the refreshed record still lies in the old day", [&] { syncAt(d2 + 86400 - 0.3); }, 0.0,
         false},
        {"the synced clock passes midnight again", {}, 0.5, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.before) s.before();
        EXPECT_EQ(tick(s.advance), s.counts);
        EXPECT_EQ(base->curDay, base->today());
    }
}

TEST_F(DayChangeTest, AChangeClearsTheDaysCountsAsksForTheRecordAndTellsTheScreens) {
    syncAt(midnight(kDay + 1) - 0.5);
    base->updateRedPackConfig({{"day_video_progress_acc", {{"molecule", 5}, {"denominator", 5}}},
                               {"day_video_progress_mac", {{"molecule", 7}, {"denominator", 9}}}});
    base->setLimitAdvConfig(fwtest::storedReply({{"advCfg", {{"3", 4}}}}));
    base->setadvWatchNumConfig(fwtest::absentReply());
    base->addAdvWatchNum(3);
    base->signInTipCount = 12;
    EXPECT_FALSE(base->TimesOnline());
    sent.clear();

    std::size_t requestsWhenHeard = 0;
    subs.emplace_back(
        fw::G::app().on(fw::kNeedZeroRefresh, [&] { requestsWhenHeard = sent.size(); }));
    EXPECT_TRUE(tick(1));

    EXPECT_EQ(base->todayWatchVideoAcc + base->todayWatchVideoMac, 0);
    EXPECT_EQ(base->dayTotalVideoMac, 9);  // the allowances stay
    EXPECT_TRUE(base->TimesOnline());
    EXPECT_EQ(base->getadvWatchNum(3), 0);
    EXPECT_TRUE(uploadsOf("advWatchNum").empty());  // zeroed without an upload
    EXPECT_FALSE(base->signInTipCount);
    EXPECT_EQ(fw::G::LocalData().get()["date"], kDay + 1);
    ASSERT_EQ(requestsWhenHeard, 1u);
    EXPECT_EQ(sent[0].cmd, "update");
}

}  // namespace
