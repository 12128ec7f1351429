/*
 * Turns date texts into calendar fields and those into seconds of the wall clock, so that moments
 * can be compared by subtraction. Text passes through parseDateTime into a DateRecord and then
 * through localMoment, on which intervals, comparison and the server conversion rest. Unreadable
 * text travels up as an empty optional until compareTime turns it into false. Nothing is stored
 * here; results depend on the C library's zone and, for intervals and lists, on the engine's
 * clock.
 */
#include "app/tools/TimeHelpers.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <ctime>

#include "app/manager/BaseDataMgr.h"
#include "app/tools/Formatting.h"
#include "engine/base/Clock.h"

namespace fw::tools {

namespace {

// The pieces are views into `s`, so its characters must outlive them. An empty text still gives
// one empty piece, which is why parseDateTime may read pieces[0] unchecked.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (std::size_t at = s.find(sep); at != std::string_view::npos; at = s.find(sep, from)) {
        out.push_back(s.substr(from, at - from));
        from = at + 1;
    }
    out.push_back(s.substr(from));
    return out;
}

std::optional<int> field(const std::vector<std::string_view>& parts, std::size_t i) {
    if (i >= parts.size()) return std::nullopt;
    auto n = toNumber(parts[i]);
    // The bound keeps large numbers within the range of int before the cast.
    if (!n || std::fabs(*n) > 1e9) return std::nullopt;
    return static_cast<int>(std::floor(*n));
}

std::tm localNow() {
    auto now = static_cast<std::time_t>(std::floor(eng::clock().wall()));
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm;
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// `month` must be 1 to 12, as it indexes the table unchecked.
int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && isLeap(year) ? 1 : 0);
}

}  // namespace

std::optional<DateRecord> parseDateTime(std::string_view text) {
    auto pieces = split(text, ' ');
    auto date = split(pieces[0], '-');
    auto year = field(date, 0);
    auto month = field(date, 1);
    auto day = field(date, 2);
    if (!year || !month || !day) return std::nullopt;
    DateRecord r{*year, *month, *day, std::nullopt, std::nullopt, std::nullopt};
    // Time fields stay empty when absent: "2024-05-01 08" gives hour 8 and no minute or second,
    // and localMoment fills in the defaults.
    if (pieces.size() > 1) {
        auto time = split(pieces[1], ':');
        r.hour = field(time, 0);
        r.min = field(time, 1);
        r.sec = field(time, 2);
    }
    return r;
}

double localMoment(const DateRecord& d) {
    std::tm tm{};
    tm.tm_year = d.year - 1900;
    tm.tm_mon = d.month - 1;
    tm.tm_mday = d.day;
    tm.tm_hour = d.hour.value_or(12);
    tm.tm_min = d.min.value_or(0);
    tm.tm_sec = d.sec.value_or(0);
    // -1 lets mktime decide whether summer time applies on that date; 0 would move summer dates by
    // an hour.
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

std::optional<double> getTimeByString(std::string_view text) {
    auto d = parseDateTime(text);
    if (!d) return std::nullopt;
    return localMoment(*d);
}

std::optional<double> getIntervalTime(std::string_view text) {
    auto t = getTimeByString(text);
    if (!t) return std::nullopt;
    return std::floor(eng::clock().wall()) - *t;
}

bool compareTime(std::string_view start, std::string_view end) {
    auto sinceStart = getIntervalTime(start);
    auto sinceEnd = getIntervalTime(end);
    // Both values are now minus a moment, so a start already reached is >= 0 and an end not yet
    // passed is <= 0.
    return sinceStart && sinceEnd && *sinceStart >= 0 && *sinceEnd <= 0;
}

double timeZone() {
    std::time_t epoch = 0;
    std::tm tm{};
    localtime_r(&epoch, &tm);
    // West of GMT the epoch still falls on 31 December, so the hour counts back from midnight: at
    // GMT-5 the clock shows 19, and 19 - 24 = -5.
    int hour = tm.tm_mday != 1 ? tm.tm_hour - 24 : tm.tm_hour;
    return hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec;
}

double timeDiff(std::optional<bool> server) {
    // The server's zone is fixed when the base-record manager is made and never changes.
    double diff = -timeZone();
    if (server.value_or(true)) diff += BaseDataMgr::kServerTimeZone;
    return diff;
}

double swithDateToServerUtc(const DateRecord& date, std::optional<bool> server) {
    // With the device at GMT+1 and `server` false, timeDiff is -3600; noon read as local time is
    // 11:00 GMT, and subtracting -3600 makes it noon GMT.
    return localMoment(date) - timeDiff(server);
}

std::vector<DateYear> getDates(std::optional<int> firstYear, std::optional<int> lastYear,
                               bool isShow) {
    std::tm now = localNow();
    int currentYear = now.tm_year + 1900;
    int currentMonth = now.tm_mon + 1;
    int first = firstYear.value_or(1997);
    int last = lastYear.value_or(currentYear);
    if (!isShow && last > currentYear) last = currentYear;
    std::vector<DateYear> years;
    for (int y = last; y >= first; --y) {
        DateYear year{y, {}};
        // The current year ends with the current month, but that month still lists all its days.
        int months = !isShow && y == currentYear ? currentMonth : 12;
        for (int m = 1; m <= months; ++m) {
            DateMonth month{m, {}};
            for (int d = 1; d <= daysInMonth(y, m); ++d) month.ds.push_back(d);
            year.ms.push_back(std::move(month));
        }
        years.push_back(std::move(year));
    }
    return years;
}

// Takes the largest unit that fits and calls itself for the rest, so units with a zero count are
// left out: 86401 gives "1天1秒".
std::string formatTimeBySecond(double seconds) {
    struct Unit {
        double seconds;
        const char* word;
    };
    static constexpr std::array<Unit, 4> kUnits{
        {{365 * 86400.0, "年"}, {86400.0, "天"}, {3600.0, "小时"}, {60.0, "分钟"}}};
    for (const Unit& u : kUnits) {
        if (seconds < u.seconds) continue;
        double n = std::floor(seconds / u.seconds);
        double rest = seconds - n * u.seconds;
        std::string text = fmt::format("{:.0f}{}", n, u.word);
        if (rest > 0) text += formatTimeBySecond(rest);
        return text;
    }
    double whole = std::isfinite(seconds) ? std::floor(seconds) : 0;
    return fmt::format("{:.0f}秒", whole);
}

}  // namespace fw::tools
