/*
 * Turns numbers into short display texts and cuts or splits UTF-8 texts. The score and weight
 * formatters work alike: small numbers are printed plainly, larger ones are divided by 1000 while
 * an index steps along a table of units, and what remains is printed with the unit's name. The
 * cutting functions walk whole characters through utf8text, so they do not end inside one. Nothing
 * is kept between calls.
 */
#include "app/tools/Formatting.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/tools/Utf8Text.h"

namespace fw::tools {

namespace {

constexpr std::array<std::string_view, 42> kScoreUnits{
    "K",  "M",  "G",  "T",  "AA", "BB", "CC", "DD", "EE", "FF", "GG", "KK", "MM", "TT",
    "KA", "KB", "KC", "KD", "KE", "KF", "KG", "MA", "MB", "MC", "MD", "ME", "MF", "MG",
    "GA", "GB", "GC", "GD", "GE", "GF", "BG", "TA", "TB", "TC", "TD", "TE", "TF", "TG"};
// Must follow AA's place in the table: formateScoreStr starts there for numbers above 1e15, which
// is 1000 to the fifth.
constexpr std::size_t kAA = 4;  // index of AA
constexpr std::array<std::string_view, 5> kWeightUnits{"g", "kg", "t", "kt", "mt"};

bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Whole-number text of an integral double, however large.
std::string wholeText(double v) {
    return fmt::format("{:.0f}", v);
}

// The value rounded at the fourth decimal, then cut to two decimals.
std::string twoDecimals(double v) {
    // Rounding first absorbs binary noise: 1.15 * 100 comes out just under 115 and would be cut to
    // 1.14, while 1.15 * 10000 rounds to 11500 and gives 1.15. Real digits are still cut: 12.34567
    // gives 123457, then 1234, then 12.34.
    double hundredths = std::floor(round46(v * 10000) / 100);
    bool negative = hundredths < 0;
    double mag = std::fabs(hundredths);
    double whole = std::floor(mag / 100);
    double cents = mag - whole * 100;
    return fmt::format("{}{}.{:02.0f}", negative ? "-" : "", wholeText(whole), cents);
}

}  // namespace

std::optional<double> toNumber(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    if (b == e) return std::nullopt;
    std::string s(text.substr(b, e - b));
    // Only decimal and 0x forms: no "inf", "nan" or hex floats with exponents of 'p'.
    for (char c : s) {
        bool ok = std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                  c == '+' || c == 'x' || c == 'X';
        if (!ok) return std::nullopt;
    }
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The whole text must be used up, so "12-3" fails, and 1e999 fails as infinite.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string plainNumber(double value) {
    return fmt::format("{:.14g}", value);
}

double round46(double value) {
    // Near this number doubles lie exactly 1 apart, so the addition rounds the fraction away: 2.5
    // gives 2 and 3.5 gives 4. This holds for sizes up to 2^51, about 2.25e15.
    constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
    // Volatile forces each step to be carried out and stored as a double, so the add and subtract
    // cannot cancel out.
    volatile double v = value;
    if (value > 0) {
        v = v + kMagic;
        return v - kMagic;
    }
    if (value < 0) {
        v = v - kMagic;
        return v + kMagic;
    }
    return value;
}

std::pair<double, double> splitBit(double n, int k) {
    double unit = std::ldexp(1.0, k);
    // 13 with k = 2 gives a high part of 3 and a rest of 1. The floor keeps the rest from going
    // negative: -1 gives -1 and 3.
    double hi = std::floor(n / unit);
    return {hi, n - hi * unit};
}

std::optional<int> getNumberBitForIndex(std::optional<double> n, std::optional<double> index) {
    if (!n || !index) return std::nullopt;
    // Shifts the wanted bit to the ones place, then takes the remainder by 2: for 6 and index 2, 6
    // * 2^-1 = 3 and the remainder is 1.
    double v = *n * std::pow(2.0, 1.0 - *index);
    double m = v - std::floor(v / 2) * 2;
    return static_cast<int>(std::floor(m));
}

Rgba hexColor(std::int64_t argb) {
    auto byte = [argb](int shift) { return static_cast<int>((argb >> shift) & 0xFF); };
    return {byte(16), byte(8), byte(0), byte(24)};
}

ColorF& grayColor(ColorF& c, std::optional<double> saturation) {
    // The weights add up to 1, so white stays white. Worked out before a channel changes, since
    // all three need the same gray.
    double gray = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    if (!saturation) {
        c.r = c.g = c.b = gray;
        return c;
    }
    double s = *saturation;
    for (double* ch : {&c.r, &c.g, &c.b}) *ch = (*ch - gray) * s + gray;
    return c;
}

std::pair<double, double> splitDateTime(double t) {
    // A time before 0 falls in the previous day: -1 gives day -1 and second 86399.
    double day = std::floor(t / 86400);
    return {day, t - 86400 * day};
}

double timeHMS(double hours, double minutes, double seconds) {
    return hours * 3600 + minutes * 60 + seconds;
}

std::string formateTimeStr(double seconds, bool dropLeadingZeros) {
    double rest = std::isfinite(seconds) ? std::floor(seconds + 0.5) : 0;
    if (rest < 0) rest = 0;
    std::string out;
    bool writing = !dropLeadingZeros;
    for (double unit : {3600.0, 60.0, 1.0}) {
        double count = std::floor(rest / unit);
        // Once a part is written the smaller ones follow even when zero, so 3605 gives 01:00:05.
        // The seconds are written in any case, so 0 still gives 00 with the zeros dropped.
        if (count != 0 || unit == 1) writing = true;
        if (writing) {
            if (!out.empty()) out += ':';
            out += fmt::format("{:02.0f}", count);
        }
        rest -= count * unit;
    }
    return out;
}

std::string formateTimeStr(std::string_view seconds, bool dropLeadingZeros) {
    return formateTimeStr(toNumber(seconds).value_or(0), dropLeadingZeros);
}

std::string formateScoreStr(double number, bool noDecimals) {
    if (number < 10000) return plainNumber(number);
    double v = number;
    std::size_t unit = 0;
    if (number > 1e15) {
        v = number / 1e15;
        unit = kAA;
        while (v >= 1000 && unit + 1 < kScoreUnits.size()) {
            v /= 1000;
            ++unit;
        }
    } else {
        v /= 1000;
        // Up to four digits stay in front of the point: 9999999 gives 9999.99K, 12345678 gives
        // 12.34M. The table's end needs no check, as 1e15 is the most that comes here and it stops
        // at 1000 T.
        while (v >= 10000) {
            v /= 1000;
            ++unit;
        }
    }
    std::string_view name = kScoreUnits[unit];
    if (noDecimals) return plainNumber(std::floor(v)) + std::string(name);
    return twoDecimals(v) + std::string(name);
}

std::string formateScoreStr1(double number) {
    if (number < 10000) return plainNumber(number);
    double v = number / 1000;
    std::size_t unit = 0;
    // Steps on at 1000, and the format below rounds instead of cutting, so 9999999 gives 10.00M
    // here.
    while (v >= 1000 && unit + 1 < kScoreUnits.size()) {
        v /= 1000;
        ++unit;
    }
    return fmt::format("{:.2f}{}", v, kScoreUnits[unit]);
}

std::string formateWeightStr(double number, std::optional<std::string_view> startUnit) {
    std::size_t unit = 0;
    for (std::size_t i = 0; startUnit && i < kWeightUnits.size(); ++i) {
        if (kWeightUnits[i] == *startUnit) unit = i;
    }
    if (number < 1000) return plainNumber(number) + std::string(kWeightUnits[unit]);
    double v = number;
    // 1500 starting from kg gives 1.50t. The last unit takes whatever is left, so the number can
    // pass 1000 there.
    while (v >= 1000 && unit + 1 < kWeightUnits.size()) {
        v /= 1000;
        ++unit;
    }
    return twoDecimals(v) + std::string(kWeightUnits[unit]);
}

std::string subString(std::string_view text, double limit, bool addDots, double oneByteWidth) {
    struct Kept {
        std::size_t bytes;
        double width;
    };
    std::vector<Kept> kept;
    double width = 0;
    std::size_t bytes = 0;
    bool stopped = false;
    utf8text::forEachChar(text, [&](std::string_view ch) {
        double w = ch.size() >= 2 ? 1.0 : oneByteWidth;
        width += w;
        bytes += ch.size();
        kept.push_back({ch.size(), w});
        stopped = width >= limit || width + oneByteWidth > limit;
        return !stopped;
    });
    if (!stopped) return std::string(text);
    if (width > limit || bytes < text.size()) {
        // The dots are charged a width of 1. With limit 2 and 0.5 per byte, "abcdef" stops after
        // "abcd", is taken back to width 1 and gives "ab...", while "abcd" fits and is returned
        // whole.
        if (addDots) limit -= 1;
        while (!kept.empty() && width > limit) {
            width -= kept.back().width;
            bytes -= kept.back().bytes;
            kept.pop_back();
        }
    }
    std::string out(text.substr(0, bytes));
    if (addDots && bytes < text.size()) out += "...";
    return out;
}

std::string subStringForByte(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t taken = 0;
    utf8text::forEachChar(text, [&](std::string_view ch) {
        // With limit 4, two three-byte characters give the first alone, since 3 + 3 passes 4.
        if (taken + ch.size() > limit) return false;
        taken += ch.size();
        return true;
    });
    return std::string(text.substr(0, taken));
}

std::size_t GetStringWordNum(std::string_view text) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b == 0 || b >= 248) break;
        // The lead byte alone decides the step and the bytes skipped are not checked; a character
        // cut off at the end still counts as one.
        i += b < 128 ? 1 : b < 224 ? 2 : b < 240 ? 3 : 4;
        ++count;
    }
    return count;
}

std::vector<std::string> utf8StringSplit(std::string_view text) {
    std::vector<std::string> out;
    if (utf8text::isValid(text)) {
        for (auto ch : utf8text::chars(text)) out.emplace_back(ch);
        return out;
    }
    // Broken text: a lead byte (0-127 or 194-244) with every continuation byte after it;
    // bytes that can be neither are left out.
    auto isContinuation = [](unsigned char b) { return b >= 128 && b <= 191; };
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t j = i + 1;
        while (j < text.size() && isContinuation(static_cast<unsigned char>(text[j]))) ++j;
        if (lead < 128 || (lead >= 194 && lead <= 244)) {
            out.emplace_back(text.substr(i, j - i));
            i = j;
        } else {
            // Moves by one byte only; continuation bytes after it fail the same test and are
            // dropped in turn.
            ++i;
        }
    }
    return out;
}

}  // namespace fw::tools
