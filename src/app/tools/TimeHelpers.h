// Date-time texts read and compared with the device clock, calendar dates converted
// between the device's zone, GMT and the game server's zone, calendar lists, and
// durations in Chinese units. The device clock is the engine's wall clock; the device's
// zone is the C library's local time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw::tools {

// Calendar fields. A missing hour counts as 12, a missing minute or second as 0; fields
// outside their ranges carry over as the C library's local-time conversion does.
struct DateRecord {
    int year = 1970;
    int month = 1;
    int day = 1;
    std::optional<int> hour;
    std::optional<int> min;
    std::optional<int> sec;
};

// "YYYY-MM-DD hh:mm:ss" (fields of any width; the time or its later fields may be left
// out) as calendar fields; nothing when the year, month or day is missing or no number.
std::optional<DateRecord> parseDateTime(std::string_view text);
// The moment at which the device's local clock shows the date.
double localMoment(const DateRecord& date);

// The moment at which the device's local clock shows the text; nothing for a text without
// a readable date.
std::optional<double> getTimeByString(std::string_view text);
// Now minus the moment of the text, in seconds.
std::optional<double> getIntervalTime(std::string_view text);
// Whether start <= now <= end; false when either text cannot be read.
bool compareTime(std::string_view start, std::string_view end);
// The device's zone offset east of GMT, as it stood on 1 January 1970.
double timeZone();
// Seconds between the server's zone (GMT when `server` is false) and the device's zone.
double timeDiff(std::optional<bool> server = std::nullopt);
// The moment at which the server's clock (or GMT, with `server` false) shows the date.
double swithDateToServerUtc(const DateRecord& date, std::optional<bool> server = std::nullopt);

struct DateMonth {
    int m = 0;
    std::vector<int> ds;
};
struct DateYear {
    int y = 0;
    std::vector<DateMonth> ms;
};
// Years from the last down to the first, each with its months and days. Unless `isShow`,
// the list stops at the current year and month.
std::vector<DateYear> getDates(std::optional<int> firstYear = std::nullopt,
                               std::optional<int> lastYear = std::nullopt, bool isShow = false);

// A duration in years (365 days), days, hours, minutes and seconds: "1天1小时1分钟1秒".
std::string formatTimeBySecond(double seconds);

}  // namespace fw::tools
