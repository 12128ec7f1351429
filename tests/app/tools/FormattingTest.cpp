/*
 * Pins down the text, number and colour helpers with tables of inputs and expected results. The
 * helpers are called directly and the cases don't build on each other, so a row can be added or
 * moved freely. Many rows sit right at a limit, where rounding, cutting and the step to the next
 * unit are easiest to change by accident.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/tools/Formatting.h"

namespace {

using namespace fw::tools;

// Seconds are rounded to a whole number before they are split, so 59.5 becomes 60 and shows
// 00:01:00, while 59.4 shows 59. Negative time counts as zero. The short form drops leading zero
// fields but keeps the seconds, and hours may grow past two digits.
TEST(Formatting, CountdownTextWithAndWithoutLeadingZeros) {
    struct Case {
        double seconds;
        const char* full;
        const char* short_;
    };
    const Case cases[] = {
        {0, "00:00:00", "00"},
        {5, "00:00:05", "05"},
        {65, "00:01:05", "01:05"},
        {3599, "00:59:59", "59:59"},
        {3600, "01:00:00", "01:00:00"},
        {86400, "24:00:00", "24:00:00"},
        {360000, "100:00:00", "100:00:00"},
        {59.5, "00:01:00", "01:00"},
        {59.4, "00:00:59", "59"},
        {-30, "00:00:00", "00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formateTimeStr(c.seconds), c.full) << c.seconds;
        EXPECT_EQ(formateTimeStr(c.seconds, true), c.short_) << c.seconds;
    }
    // The text form ignores blanks around the number and treats unreadable text as zero.
    EXPECT_EQ(formateTimeStr(std::string_view(" 65 ")), "00:01:05");
    EXPECT_EQ(formateTimeStr(std::string_view("soon")), "00:00:00");
}

// Numbers below 10000 and negative ones stay plain. Larger ones are cut, not rounded, to two
// decimals: 19999 is 19.999 thousand and shows 19.99K. Rounding at the fourth decimal comes first,
// so 12.34999 becomes 12.3500 and shows 12.35K. The next unit starts at 10000 of the current one,
// as 10000K shows 10.00M.
TEST(Formatting, CountTextUnitsRoundingAndTheAaRule) {
    struct Case {
        double number;
        const char* text;
        const char* whole;
    };
    const Case cases[] = {
        {9999, "9999", "9999"},           {9999.5, "9999.5", "9999.5"},
        {10000, "10.00K", "10K"},         {12345, "12.34K", "12K"},
        {12349.99, "12.35K", "12K"},  // rounded at the fourth decimal first
        {19999, "19.99K", "19K"},         {9999999, "9999.99K", "9999K"},
        {10000000, "10.00M", "10M"},      {1e13, "10.00T", "10T"},
        {1e15, "1000.00T", "1000T"},  // AA only strictly above 10^15
        {1e15 + 1, "1.00AA", "1AA"},      {1.5e15, "1.50AA", "1AA"},
        {1e18, "1.00BB", "1BB"},          {1e129, "1000.00TG", "1000TG"},
        {1e130, "10000.00TG", "10000TG"},  // never past the last unit
        {-20000, "-20000", "-20000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formateScoreStr(c.number), c.text) << c.number;
        EXPECT_EQ(formateScoreStr(c.number, true), c.whole) << c.number;
    }
    // This variant rounds instead of cutting: 12.345 shows 12.35K where formateScoreStr shows
    // 12.34K, and 999.999 becomes 1000.00K without moving to the next unit.
    EXPECT_EQ(formateScoreStr1(999999), "1000.00K");
    EXPECT_EQ(formateScoreStr1(12345), "12.35K");
    // Beyond the last unit it stays on TG instead of reading past the list.
    EXPECT_TRUE(formateScoreStr1(1e200).ends_with("TG"));
}

// The number is taken in the given unit, with grams for a missing or unknown one, and divided by
// 1000 until it is below 1000 or the last unit is reached. 1500 kg gives 1.50t, while 5e15 g stays
// at 5000.00mt. Decimals are cut, so 999999 g shows 999.99kg.
TEST(Formatting, WeightTextFromAStartUnit) {
    struct Case {
        double number;
        std::optional<std::string_view> unit;
        const char* text;
    };
    const Case cases[] = {
        {999, {}, "999g"},         {999.5, "g", "999.5g"},    {1000, {}, "1.00kg"},
        {1234, "g", "1.23kg"},     {999999, "g", "999.99kg"}, {1234567, {}, "1.23t"},
        {1e12, {}, "1.00mt"},      {5e15, "g", "5000.00mt"},  {1500, "kg", "1.50t"},
        {1500, "mt", "1500.00mt"}, {12, "stone", "12g"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formateWeightStr(c.number, c.unit), c.text) << c.number;
    }
}

// A one-byte character counts 0.5 and a Chinese one 1. Text that fits is returned whole; otherwise
// the dots take 1 from the limit. "ab你好cd" is 4 wide, so a limit of 3 leaves 2 for "ab你". Without
// dots the full limit is used.
TEST(Formatting, CutToADisplayWidth) {
    struct Case {
        const char* text;
        double limit;
        bool dots;
        const char* cut;
    };
    const Case cases[] = {
        {"abcdef", 2, true, "ab..."},     {"abcd", 2, true, "abcd"},
        {"你好世界", 2, true, "你..."},   {"你好", 2, true, "你好"},
        {"你好世界", 3, true, "你好..."}, {"ab你好cd", 3, true, "ab你..."},
        {"abc", 1, true, "..."},          {"abc", 0, true, "..."},
        {"abc", -3, true, "..."},         {"你好世界", 2, false, "你好"},
        {"abcdef", 2, false, "abcd"},     {"", 5, true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(subString(c.text, c.limit, c.dots), c.cut) << c.text << " " << c.limit;
    }
    // A one-byte width of 0.6: four letters already pass 2.
    EXPECT_EQ(subString("abcdef", 2, true, 0.6), "a...");
    // A broken lead byte counts by its value and never reads past the end.
    EXPECT_EQ(subString("ab\xE4", 5), "ab\xE4");
}

// A character is kept whole or dropped: each Chinese one takes 3 bytes, so 7 bytes hold two.
// Counting stops at a zero byte. The last literal is written in pieces because a hex escape would
// also swallow a following a or b.
TEST(Formatting, CutToAByteLengthAndCountCharacters) {
    EXPECT_EQ(subStringForByte("你好世界", 7), "你好");
    EXPECT_EQ(subStringForByte("ab你好", 4), "ab");
    EXPECT_EQ(subStringForByte("abc", 5), "abc");
    EXPECT_EQ(GetStringWordNum("a你b"), 3u);
    EXPECT_EQ(GetStringWordNum(std::string_view("ab\0cd", 5)), 2u);
    EXPECT_EQ(utf8StringSplit("a你"), (std::vector<std::string>{"a", "你"}));
    // Stray bytes are left out.
    EXPECT_EQ(utf8StringSplit("\x80"
                              "a\xC0"
                              "b"),
              (std::vector<std::string>{"a", "b"}));
}

TEST(Formatting, RoundingBitsAndColours) {
    const std::pair<double, double> rounds[] = {{0.5, 0},   {1.5, 2},    {2.5, 2}, {3.5, 4},
                                                {-2.5, -2}, {1.4999, 1}, {0, 0}};
    for (auto [in, out] : rounds) EXPECT_EQ(round46(in), out) << in;

    // The first part is rounded down and the second is what remains: 1000 = 3 * 256 + 232, and -1
    // = -1 * 256 + 255. A fraction stays in the remainder.
    EXPECT_EQ(splitBit(1000, 8), (std::pair<double, double>{3, 232}));
    EXPECT_EQ(splitBit(-1, 8), (std::pair<double, double>{-1, 255}));
    EXPECT_EQ(splitBit(10.5, 2), (std::pair<double, double>{2, 2.5}));

    std::vector<std::optional<int>> bits;
    for (int i = 1; i <= 4; ++i) bits.push_back(getNumberBitForIndex(6, i));
    // Index 1 is the lowest bit, so 6, binary 0110, reads 0, 1, 1, 0.
    EXPECT_EQ(bits, (std::vector<std::optional<int>>{0, 1, 1, 0}));
    EXPECT_EQ(getNumberBitForIndex(std::nullopt, 1), std::nullopt);

    // Bytes are alpha, red, green, blue from the top, so a colour written without the alpha byte
    // gets alpha 0.
    EXPECT_EQ(hexColor(0xFF10AE01), (Rgba{16, 174, 1, 255}));
    EXPECT_EQ(hexColor(0x10AE01).a, 0);
    EXPECT_EQ(hexColor(0x1FF10AE01), (Rgba{16, 174, 1, 255}));  // above alpha dropped
    EXPECT_EQ(hexColor(0xFF0000, [](int r, int g, int b, int) { return r + g + b; }), 255);

    ColorF c{100, 200, 50, {}};
    grayColor(c);
    EXPECT_DOUBLE_EQ(c.r, 0.2126 * 100 + 0.7152 * 200 + 0.0722 * 50);
    EXPECT_EQ(c.r, c.b);

    EXPECT_EQ(splitDateTime(90000), (std::pair<double, double>{1, 3600}));
    EXPECT_EQ(timeHMS(1, 2, 3), 3723);
}

TEST(Formatting, NumbersFromTexts) {
    EXPECT_EQ(toNumber(" 12.5 "), 12.5);
    EXPECT_EQ(toNumber("0x10"), 16);
    EXPECT_EQ(toNumber("1e3"), 1000);
    // The whole text must be one finite number. An empty result keeps bad text apart from a real
    // 0.
    for (const char* bad : {"", " ", "abc", "12a", "inf", "nan", "1 2"}) {
        EXPECT_EQ(toNumber(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(plainNumber(1234), "1234");
    EXPECT_EQ(plainNumber(0.1), "0.1");
    EXPECT_EQ(plainNumber(-5), "-5");
}

}  // namespace
