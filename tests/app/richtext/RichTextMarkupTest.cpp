/*
 * Feeds markup strings to the parsing and text-measuring functions and compares the values they
 * return, without a running engine. Several tests walk a table of inputs and print the failing
 * input. The chain under test is decodeBrackets, then parseData, which splits a text into items,
 * then an attribute parser for the item's kind; the helpers that count and cut characters are
 * checked on their own.
 */
#include <gtest/gtest.h>

#include "app/widgets/RichTextMarkup.h"
#include "app/widgets/RichTextMeasure.h"

namespace {

using namespace fw::richtext;
using T = E_ItemType;

struct ParseCase {
    std::string text;
    // Type, text and raw attributes: whatever stands between the tag's name and its closing
    // bracket, with a leading space or equals sign.
    std::vector<Item> items;
};

// Tags are matched by how they begin, in exact case: colorful counts as color with the attributes
// ful, while Color stays text. An element without its end tag is text as well, and an empty input
// gives one empty item, not none.
TEST(RichTextMarkup, ElementsSplitTheTextByPriorityAndNeverNest) {
    const ParseCase cases[] = {
        {"<color 255,0,0>红</color>尾",
         {{T::ColorText, "红", " 255,0,0"}, {T::NormalText, "尾", ""}}},
        // an image inside a colour run stays text of the run
        {"<color=1,2,3>a<image>x.png</image>b</color>",
         {{T::ColorText, "a<image>x.png</image>b", "=1,2,3"}}},
        // a colour run inside an image is found first; the image's tags become text
        {"<image>a<color 1,2,3>b</color>c</image>",
         {{T::NormalText, "<image>a", ""},
          {T::ColorText, "b", " 1,2,3"},
          {T::NormalText, "c</image>", ""}}},
        // text before an element may hold elements of lower priority
        {"<link>L</link><color 1,2,3>c</color><inpng 2>p.png</inpng>",
         {{T::LinkText, "L", ""}, {T::ColorText, "c", " 1,2,3"}, {T::BaseInpng, "p.png", " 2"}}},
        {"a<Outline 1,2,3,4,5,6,7,8,9>o</Outline>",
         {{T::NormalText, "a", ""}, {T::LineText, "o", " 1,2,3,4,5,6,7,8,9"}}},
        {"<color 1,2,3>no end", {{T::NormalText, "<color 1,2,3>no end", ""}}},
        {"<Color 1,2,3>x</Color>", {{T::NormalText, "<Color 1,2,3>x</Color>", ""}}},
        {"<colorful>x</color>", {{T::ColorText, "x", "ful"}}},
        {"<color>a</color><color>b</color>", {{T::ColorText, "a", ""}, {T::ColorText, "b", ""}}},
        {"", {{T::NormalText, "", ""}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseData(c.text), c.items) << c.text;
}

TEST(RichTextMarkup, DecodedBracketsFormTagsButEscapedTextNeverDoes) {
    EXPECT_EQ(parseData(decodeBrackets("&lt;color 255,0,0&gt;x&lt;/color&gt;")),
              parseData("<color 255,0,0>x</color>"));

    const std::string outside = "<color 255,0,0>&lt;link {eventName=\"ClickPrivacy\"}&gt;x";
    // Outside text is escaped before decodeBrackets sees the whole, so neither its real nor its
    // encoded brackets become tags. parseData returns it unescaped, which is why the item equals
    // the original.
    auto items = parseData(decodeBrackets("昵称：" + escape(outside)));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], (Item{T::NormalText, "昵称：" + outside, ""}));
    EXPECT_EQ(unescape(escape(outside)), outside);
}

TEST(RichTextMarkup, ALongTextOfElementsParsesWithoutDeepRecursion) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "<color 1,2,3>a</color>b";
    EXPECT_EQ(parseData(text).size(), 40000u);
}

TEST(RichTextMarkup, ColourAttributes) {
    const eng::Color3B def{10, 20, 30};
    struct Case {
        std::string attrs;
        TextColor want;
    };
    // A channel without digits counts as 0, but a missing third number gives up the colour
    // altogether. Colour and size are judged apart: #zz,30 falls back to the default colour and
    // keeps 30.
    const Case cases[] = {
        {" 255,0,0", {{255, 0, 0}, 24}},
        {"=47,255,238", {{47, 255, 238}, 24}},
        {"=#FFFFFF", {{255, 255, 255}, 24}},
        {" #ff8000,30", {{255, 128, 0}, 30}},
        {"#7F00FF00", {{0, 255, 0}, 24}},      // bits above blue, green and red are ignored
        {"#zz,30", {def, 30}},                 // not hexadecimal: default colour
        {"1,2", {def, 24}},                    // two numbers: the defaults
        {"r1g,x,b3,size28", {{1, 0, 3}, 28}},  // the first run of digits of each piece
        {"1,2,3,", {{1, 2, 3}, 24}},           // a size without digits is the label's
        {"999,1,2", {{255, 1, 2}, 24}},        // channels stop at 255
        {"", {def, 24}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseTextColor(c.attrs, def, 24), c.want) << c.attrs;
}

TEST(RichTextMarkup, LinkRecordsAreReadAsDataOnly) {
    struct Case {
        std::string attrs;
        LinkPragmas want;
    };
    // Unknown keys such as other are skipped, and a value of the wrong kind leaves its field
    // empty. A brace that is not closed, or text after it, voids the whole record, even where
    // eventName itself is well written.
    const Case cases[] = {
        {"{color=cc.c3b(255,0,0),eventName=\"ClickUserAgree\"}",
         {eng::Color3B{255, 0, 0}, std::nullopt, "ClickUserAgree"}},
        {" { fontSize = 30 , other = \"x\" , color = c3b( 1 , 2 , 3 ) } ",
         {eng::Color3B{1, 2, 3}, 30.0, std::nullopt}},
        {"{color=\"red\", fontSize=c(1,2,3), eventName=5}", {}},  // wrong kinds are absent
        {"{eventName=ClickPrivacy}", {}},                         // a bare name is no value
        {"{eventName=\"a\"", {}},
        {"{eventName=\"a\"} tail", {}},
        {"{}", {}},
        {"", {}},
        {"os.execute(\"x\")", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseLinkPragmas(c.attrs), c.want) << c.attrs;
}

TEST(RichTextMarkup, OutlineAndImageAttributes) {
    LineColor full = parseLineColor(" 1,2,3,28,5,6,7,8,2");
    EXPECT_EQ(full, (LineColor{{1, 2, 3}, 28.f, eng::Color4B{5, 6, 7, 8}, 2.f}));
    // Parts missing at the end stay empty, so a caller can tell a value that was not given from
    // zero.
    LineColor shortList = parseLineColor("1,2,3");
    EXPECT_EQ(shortList, (LineColor{{1, 2, 3}, std::nullopt, std::nullopt, std::nullopt}));

    EXPECT_EQ(parseImageScale(" 0.8 "), 0.8);
    EXPECT_EQ(parseImageScale(""), std::nullopt);
    EXPECT_EQ(parseImageScale("big"), std::nullopt);
    EXPECT_EQ(parseImageScale("-1"), std::nullopt);
}

TEST(RichTextMarkup, LinkEventsAndImageNamesComeFromFixedRules) {
    EXPECT_TRUE(isLinkEvent("ClickUserAgree"));
    EXPECT_TRUE(isLinkEvent("ClickPrivacy"));
    EXPECT_FALSE(isLinkEvent("reStartApp"));
    EXPECT_TRUE(looksLikeWebAddress("https://x"));
    EXPECT_FALSE(looksLikeWebAddress("ftp://x"));

    for (const char* ok : {"common/icon.png", "a.png", "图/金币.png"}) {
        EXPECT_TRUE(isResourceImageName(ok)) << ok;
    }
    for (const char* bad : {"", "/etc/passwd", "../up/x.png", "a/../../b.png", "a//b.png",
                            "http://host/x.png", "C:\\x.png", "a\nb.png"}) {
        EXPECT_FALSE(isResourceImageName(bad)) << bad;
    }
}

TEST(RichTextText, CharactersAreCountedAndCutByTheirFirstByte) {
    EXPECT_EQ(utfstrlen(""), 0u);
    EXPECT_EQ(utfstrlen("ab"), 2u);
    EXPECT_EQ(utfstrlen("中文a"), 3u);
    EXPECT_EQ(utfstrlen("\xe4\xb8"), 1u);      // cut short at the end
    EXPECT_EQ(utfstrlen("\x80\x80"), 2u);      // stray continuation bytes count alone
    EXPECT_EQ(utfstrlen("\xfc\x80\x80"), 1u);  // a six-byte lead

    // Gives the prefix and its length in bytes: two characters of three bytes each make 6. Asking
    // for more than there is returns the whole text.
    EXPECT_EQ(getString("中文a", 2), (Prefix{"中文", 6}));
    EXPECT_EQ(getString("ab", 5), (Prefix{"ab", 2}));
    EXPECT_EQ(getString("\xf0\x9f", 1), (Prefix{"\xf0\x9f", 2}));

    // The bounds are byte positions counted from 1. Byte 4 begins the second character, whose
    // bytes run to 6, so a cut there would split it and the end goes back to byte 3.
    EXPECT_EQ(truncateUTF8String("中文a", 1, 4), "中");  // byte 5 continues the second
    EXPECT_EQ(truncateUTF8String("中文a", 1, 7), "中文a");
    EXPECT_EQ(truncateUTF8String("ab", 1, 99), "ab");

    // 1.16 rounds up to 2, so the two single-byte characters take 20 together and the other one
    // 10.
    EXPECT_FLOAT_EQ(getFontWidth("ab中", 10), 10 * (2 + 1));  // ceil(0.58 * 2) + 1
}

}  // namespace
