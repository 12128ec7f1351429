/*
 * Checks duration texts, date parsing, time zone offsets and calendar lists. Expected instants
 * come from utc(), which does not depend on the device zone, while TzScope switches that zone for
 * the code under test. Where the current time matters, the test environment's wall clock is set
 * first, so results do not depend on the day of the run.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "TzScope.h"
#include "app/tools/TimeHelpers.h"
#include "support/TestEnv.h"

namespace {

using namespace fw::tools;

// timegm reads the fields as GMT whatever TZ says. Years count from 1900 and months from 0 in
// std::tm, hence the two subtractions.
double utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return static_cast<double>(timegm(&tm));
}

TEST(TimeHelpers, DurationInWords) {
    // Zero units are left out: 86405 is a day and 5 seconds with no hours or minutes. 60.5 does
    // show 0秒, because half a second remains after the minute, while 60 leaves nothing.
    const std::pair<double, const char*> cases[] = {
        {0, "0秒"},
        {59.9, "59秒"},
        {60, "1分钟"},
        {3600, "1小时"},
        {3661, "1小时1分钟1秒"},
        {86405, "1天5秒"},
        {90061, "1天1小时1分钟1秒"},
        {31536000, "1年"},
        {31536001, "1年1秒"},
        {60.5, "1分钟0秒"},
    };
    for (auto [s, text] : cases) EXPECT_EQ(formatTimeBySecond(s), text) << s;
}

TEST(TimeHelpers, DateTextsAreDeviceLocalTime) {
    // POSIX zone signs run backwards: CST-8 is eight hours ahead of GMT.
    fwtest::TzScope tz("CST-8");
    EXPECT_EQ(getTimeByString("2020-08-01"), utc(2020, 8, 1, 4));  // noon at GMT+8
    EXPECT_EQ(getTimeByString("2020-8-1 9:05:00"), utc(2020, 8, 1, 1, 5));
    EXPECT_EQ(getTimeByString("2020-08-01 10:30"), utc(2020, 8, 1, 2, 30));
    // Month 13 becomes January 2021, whose local midnight is 16:00 GMT on 31 December.
    EXPECT_EQ(getTimeByString("2020-13-01 00:00:00"), utc(2020, 12, 31, 16));  // carries over
    EXPECT_EQ(getTimeByString("2020-08"), std::nullopt);
    EXPECT_EQ(getTimeByString("soon"), std::nullopt);
}

TEST(TimeHelpers, CompareTimeAgainstTheDeviceClock) {
    fwtest::TzScope tz("UTC");
    fwtest::TestEnv env;
    env.clock().setWall(utc(2021, 5, 1, 12));
    // Both ends of the range count as inside.
    EXPECT_TRUE(compareTime("2021-05-01 12:00:00", "2021-05-01 12:00:00"));
    EXPECT_TRUE(compareTime("2021-04-01", "2021-06-01"));
    EXPECT_FALSE(compareTime("2021-06-01", "2021-04-01"));  // reversed
    EXPECT_FALSE(compareTime("2021-05-02", "2021-06-01"));
    EXPECT_FALSE(compareTime("bad", "2021-06-01"));
    EXPECT_EQ(getIntervalTime("2021-05-01 11:59:00"), 60);
}

TEST(TimeHelpers, ZonesAndServerDates) {
    struct Case {
        const char* tz;
        double offset;
    };
    // NST3:30 lies behind GMT by 3 * 3600 + 30 * 60 = 12600 seconds.
    for (const Case& c : {Case{"CST-8", 28800}, Case{"EST5", -18000}, Case{"NST3:30", -12600}}) {
        fwtest::TzScope tz(c.tz);
        EXPECT_EQ(timeZone(), c.offset) << c.tz;
        // The server's 2020-08-01 00:00 is 16:00 GMT the day before, on every device.
        EXPECT_EQ(swithDateToServerUtc({2020, 8, 1, 0, 0, 0}), utc(2020, 7, 31, 16)) << c.tz;
        EXPECT_EQ(swithDateToServerUtc({2020, 8, 1, 0, 0, 0}, false), utc(2020, 8, 1)) << c.tz;
    }
    fwtest::TzScope tz("CST-8");
    EXPECT_EQ(timeDiff(), 0);
    EXPECT_EQ(timeDiff(false), -28800);
}

TEST(TimeHelpers, CalendarLists) {
    fwtest::TzScope tz("UTC");
    fwtest::TestEnv env;
    auto y2000 = getDates(2000, 2000, true);
    ASSERT_EQ(y2000.size(), 1u);
    ASSERT_EQ(y2000[0].ms.size(), 12u);
    EXPECT_EQ(y2000[0].ms[1].ds.size(), 29u);
    EXPECT_EQ(y2000[0].ms[3].ds.size(), 30u);
    EXPECT_EQ(y2000[0].ms[1].ds.back(), 29);
    // 1900 divides by 100 but not by 400, so it is no leap year, unlike 2000.
    EXPECT_EQ(getDates(1900, 1900, true)[0].ms[1].ds.size(), 28u);
    EXPECT_TRUE(getDates(2001, 2000, true).empty());

    env.clock().setWall(utc(2021, 3, 10, 12));
    auto all = getDates();
    ASSERT_EQ(all.size(), 2021u - 1997 + 1);
    EXPECT_EQ(all.front().y, 2021);
    // The current year stops at the current month, here March; earlier years have twelve.
    EXPECT_EQ(all.front().ms.size(), 3u);
    EXPECT_EQ(all[1].ms.size(), 12u);
    EXPECT_EQ(all.back().y, 1997);
    EXPECT_EQ(getDates(2020, 2030).front().y, 2021);  // capped at this year
    EXPECT_EQ(getDates(2020, 2030, true).front().y, 2030);
}

}  // namespace
