// Numbers into the short texts the screens show (counts with letter units, weights,
// countdowns), names cut to a display width or a byte length, colours, timestamps and bit
// fields split, and rounding. Pure functions of their arguments. Every format used here
// is the module's own: values are formatted, never outside texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw::tools {

// A text read as a number (blanks around it allowed; decimal, exponent or 0x hex);
// nothing for anything else, infinities and NaN included.
std::optional<double> toNumber(std::string_view text);
// General notation with at most 14 significant digits and no trailing zeros.
std::string plainNumber(double value);

// The nearest whole number, halves to the even neighbour.
double round46(double value);
// floor(n / 2^k) and n minus that times 2^k.
std::pair<double, double> splitBit(double n, int k);
// The bit at `index` (1 = lowest) of the number; nothing when either is absent.
std::optional<int> getNumberBitForIndex(std::optional<double> n, std::optional<double> index);

struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
    bool operator==(const Rgba&) const = default;
};
// 0xAARRGGBB split into its channels; bits above the alpha byte are dropped.
Rgba hexColor(std::int64_t argb);
template <class Maker>
auto hexColor(std::int64_t argb, Maker&& make) {
    Rgba c = hexColor(argb);
    return make(c.r, c.g, c.b, c.a);
}

// A colour with components that are not rounded; alpha is optional.
struct ColorF {
    double r = 0;
    double g = 0;
    double b = 0;
    std::optional<double> a;
};
// Towards gray: all channels to the gray value, or with a saturation s each channel c to
// (c - gray) * s + gray. Changes the colour and gives it back.
ColorF& grayColor(ColorF& color, std::optional<double> saturation = std::nullopt);

// Day number and seconds within that day.
std::pair<double, double> splitDateTime(double t);
double timeHMS(double hours, double minutes, double seconds);

// Countdown text HH:MM:SS; with `dropLeadingZeros` the leading zero hours and minutes are
// left out. Negative seconds count as 0.
std::string formateTimeStr(double seconds, bool dropLeadingZeros = false);
// A text is read as a number; anything that is not one counts as 0.
std::string formateTimeStr(std::string_view seconds, bool dropLeadingZeros = false);
// Count text with a letter unit (K, M, G, T, AA ... TG).
std::string formateScoreStr(double number, bool noDecimals = false);
// The count text without the AA rule.
std::string formateScoreStr1(double number);
// Weight text in g, kg, t, kt or mt, starting from `startUnit` (g unless it names one).
std::string formateWeightStr(double number, std::optional<std::string_view> startUnit = {});

// The text cut to a display width: characters of two bytes or more are 1 wide, one-byte
// characters `oneByteWidth` wide; "..." is added to a cut text when `addDots`.
std::string subString(std::string_view text, double limit, bool addDots = true,
                      double oneByteWidth = 0.5);
// The text cut to whole characters within a byte count.
std::string subStringForByte(std::string_view text, std::size_t limit);
// Characters counted; a byte 0 or 248 and above ends the count.
std::size_t GetStringWordNum(std::string_view text);
// The characters of the text; bytes that start no character are left out.
std::vector<std::string> utf8StringSplit(std::string_view text);

}  // namespace fw::tools
