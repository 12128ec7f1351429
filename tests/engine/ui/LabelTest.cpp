/*
 * Checks how labels break text into lines, measure themselves and place their lines when drawn,
 * and how the Text widget takes its size from its label. The expected numbers rest on fixed font
 * metrics: at size 20 a Latin character is 10 wide, a Chinese one 20, and a line is 25 high.
 * Breaking is tested as a pure function, drawing through the texts that render() records.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"

namespace {

using eng::Label;
using Lines = std::vector<std::string>;

// With the fixed metrics a Latin character is half the font size wide, any other a whole.
TEST(LabelLines, BreakChineseAnywhereLatinAtSpacesAndAlwaysPlaceACharacter) {
    struct Case {
        const char* what;
        std::string text;
        float maxWidth;
        bool withoutSpace;
        Lines lines;
    };
    // In "金币100个" at width 60, the first two characters take 40 and "100" needs 30 more, so the
    // whole number moves down instead of being split. In the last case the invalid byte becomes
    // U+FFFD; its literals are split because the "b" would otherwise be read as part of the hex
    // escape.
    const Case cases[] = {
        {"no limit keeps line feeds", "ab\ncd", 0, false, {"ab", "cd"}},
        {"an empty paragraph stays", "ab\n\ncd", 0, false, {"ab", "", "cd"}},
        {"chinese breaks anywhere", "种地收菜", 40, false, {"种地", "收菜"}},
        {"latin breaks at spaces", "grow the farm", 50, false, {"grow", "the", "farm"}},
        {"without spaces latin breaks anywhere", "abcdef", 30, true, {"abc", "def"}},
        {"a word longer than the line is cut", "abcdefgh", 30, false, {"abc", "def", "gh"}},
        {"a character wider than the line still goes", "种", 5, false, {"种"}},
        {"a latin word moves to the next line whole", "金币100个", 60, false, {"金币", "100个"}},
        {"broken utf-8 does not stop the layout",
         std::string("a\xFF") + "b",
         0,
         false,
         {"a\xEF\xBF\xBD"
          "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Label::breakLines(c.text, "", 20, c.maxWidth, c.withoutSpace), c.lines) << c.what;
    }
}

TEST(LabelSize, MeasuredThroughTheFontMetricsWithOutlineAndBox) {
    auto label = Label::createWithTTF("收菜ab", "fonts/ziti.ttf", 20);
    EXPECT_EQ(label->getContentSize(), (eng::Size{60, 25}));
    label->enableOutline({0, 0, 0, 255}, 2);
    // The outline of 2 is added on every side, so each dimension grows by 4.
    EXPECT_EQ(label->getContentSize(), (eng::Size{64, 29}));
    label->disableEffect(eng::LabelEffect::OUTLINE);
    label->setMaxLineWidth(40);
    EXPECT_EQ(label->getStringNumLines(), 2);
    // 40 holds the two Chinese characters, so "ab" goes to a second line: 2 * 25 = 50 high.
    EXPECT_EQ(label->getContentSize(), (eng::Size{40, 50}));
    label->setDimensions(100, 80);
    EXPECT_EQ(label->getContentSize(), (eng::Size{100, 80}));
    EXPECT_EQ(label->getStringLength(), 4u);
}

class LabelDraw : public uitest::UiTest {};

TEST_F(LabelDraw, LinesAreAlignedInsideTheBoxFromItsTop) {
    auto label = Label::createWithSystemFont("ab\nabcd", "simhei", 20, {100, 100},
                                             eng::TextHAlignment::RIGHT, eng::TextVAlignment::TOP);
    label->setAnchorPoint({0, 0});
    label->setTextColor({255, 0, 0, 255});
    scene->addChild(label);
    auto r = render();
    ASSERT_EQ(r.texts.size(), 2u);
    // Right aligned in a box 100 wide: "ab" is 20 wide and starts at 80, "abcd" is 40 wide and
    // starts at 60. The first origin is at the box's top, the second one line height of 25 lower.
    EXPECT_EQ(r.texts[0].origin, (eng::Vec2{80, 100}));
    EXPECT_EQ(r.texts[1].origin, (eng::Vec2{60, 75}));
    EXPECT_EQ(r.texts[0].font, "simhei");
    EXPECT_EQ(r.texts[0].color, (eng::Color4B{255, 0, 0, 255}));
}

TEST_F(LabelDraw, TextWidgetFollowsItsTextUnlessGivenAnArea) {
    auto text = eng::Text::create("收菜", "fonts/ziti.ttf", 20);
    EXPECT_EQ(text->getContentSize(), (eng::Size{40, 25}));
    text->setString("收菜收菜");
    EXPECT_EQ(text->getContentSize(), (eng::Size{80, 25}));
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize({50, 60});
    text->setString("收菜收菜");
    EXPECT_EQ(text->getContentSize(), (eng::Size{50, 60}));
    // Width 50 holds two characters of 20 but not three, so the four wrap into two lines inside
    // the fixed area.
    EXPECT_EQ(text->getLabel()->getStringNumLines(), 2);
}

}  // namespace
