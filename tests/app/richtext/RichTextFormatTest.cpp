/*
 * Lays marked-up text out with fixed font metrics and checks the lines, sizes, colours and touch
 * behaviour that result. A test passes markup to setData and reads the root's children back
 * through pieces and sprites, so expectations are plain numbers: positions are centres, the text
 * starts at the root's origin and y falls from line to line. RichTextLinkTest adds a started app
 * and a fake bridge, so that a tap on a laid-out link shows up as an event heard or an address
 * opened.
 */
#include <gtest/gtest.h>

#include "G.h"
#include "app/tools/BadWords.h"
#include "app/widgets/RichTextFormat.h"
#include "app/widgets/RichTextMeasure.h"
#include "app/widgets/WidgetEvents.h"
#include "engine/platform/NativeBridge.h"
#include "engine/scene/FontMetrics.h"
#include "engine/scene/Scene.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"
#include "support/TestEnv.h"
#include "support/TestImages.h"

namespace {

using fw::RichTextFormat;

// What a laid-out text piece shows and where (its centre, relative to the label's corner).
struct Piece {
    std::string text;
    eng::Color3B color;
    eng::Vec2 centre;
    float width = 0.f;
    // Owned by the root's child list, so the format must outlive any use of it.
    eng::Label* label = nullptr;
};

std::vector<Piece> pieces(const RichTextFormat& rt) {
    std::vector<Piece> out;
    for (const auto& c : rt.getRoot()->getChildren()) {
        if (auto* l = dynamic_cast<eng::Label*>(c.get())) {
            eng::Color4B col = l->getTextColor();
            out.push_back({l->getString(),
                           {col.r, col.g, col.b},
                           l->getPosition(),
                           l->getContentSize().width,
                           l});
        }
    }
    return out;
}

std::vector<eng::Sprite*> sprites(const RichTextFormat& rt) {
    std::vector<eng::Sprite*> out;
    for (const auto& c : rt.getRoot()->getChildren()) {
        if (auto* s = dynamic_cast<eng::Sprite*>(c.get())) out.push_back(s);
    }
    return out;
}

// Every character 9 units wide, whatever the size.
class NineUnits final : public eng::FontMetrics {
  public:
    // Counts characters and not bytes, and ignores font and size, so that the measured width and
    // the character limit of a line can disagree.
    float lineWidth(std::string_view text, const std::string&, float) override {
        return 9.f * static_cast<float>(fw::richtext::utfstrlen(text));
    }
    float lineHeight(const std::string&, float size) override { return size; }
};

class RichTextFormatTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set on the class and not on one object, so it is put back before each test.
        RichTextFormat::setFont("");
        env.files().setSearchPaths({env.writable(), "res/"});
        fwtest::writePng(env.writable(), "wide.png", 200, 40);
        fwtest::writePng(env.writable(), "icon.png", 40, 20);
    }

    fwtest::TestEnv env;
};

// Fixed metrics of the headless host: a single-byte character is half the size wide, any
// other the whole size.
TEST_F(RichTextFormatTest, AColourRunAndUntaggedTextShareALine) {
    auto rt = RichTextFormat::create(20, 750, 0, std::nullopt, std::nullopt, eng::Color3B{1, 2, 3});
    // At size 20 a single-byte character is 10 wide: ab spans 0 to 20 and cd 20 to 40, which puts
    // the centres at 10 and 30, half a line of 20 below the top.
    rt->setData("<color 255,0,0>ab</color>cd");
    auto p = pieces(*rt);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].text, "ab");
    EXPECT_EQ(p[0].color, (eng::Color3B{255, 0, 0}));
    EXPECT_EQ(p[0].centre, (eng::Vec2{10, -10}));
    EXPECT_EQ(p[1].text, "cd");
    EXPECT_EQ(p[1].color, (eng::Color3B{1, 2, 3}));
    EXPECT_EQ(p[1].centre, (eng::Vec2{30, -10}));
    EXPECT_EQ(rt->getRaleW(), 40);
    EXPECT_EQ(rt->getH(), 20);
    EXPECT_EQ(rt->getRowNum(), 1);
    EXPECT_EQ(rt->getLastLinePos(), (eng::Vec2{40, 0}));
    EXPECT_EQ(rt->getData(), "<color 255,0,0>ab</color>cd");
}

TEST_F(RichTextFormatTest, ALineFeedStepsBySectionHeightAWrapByLineHeightAndCountsARow) {
    auto rt = RichTextFormat::create(20, 100, 0, 30, 50);
    rt->setData("ab\ncd");
    auto p = pieces(*rt);
    ASSERT_EQ(p.size(), 2u);
    // The line feed moves the top down by the section height of 50, and the centre lies half the
    // line height of 30 below that. The total height is 50 + 30 = 80.
    EXPECT_EQ(p[1].centre, (eng::Vec2{10, -50 - 15}));
    EXPECT_EQ(rt->getRowNum(), 1);
    EXPECT_EQ(rt->getH(), 80);

    rt->setData("abcdefghijkl");  // 120 units: ten characters, then a wrap
    p = pieces(*rt);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].text, "abcdefghij");
    EXPECT_EQ(p[1].text, "kl");
    EXPECT_EQ(p[1].centre, (eng::Vec2{10, -30 - 15}));
    EXPECT_EQ(rt->getRowNum(), 2);  // rows count from creation

    // Two characters are 20 wide and wrap at 15 while one fits, so a wrap and a line feed can be
    // compared: both step by 20.
    auto plain = RichTextFormat::create(20, 15);  // no line or section height: the font size
    plain->setData("a\nb");
    plain->setData("ab");
    EXPECT_EQ(pieces(*plain)[1].centre.y, -20 - 10);
    plain->setData("a\nb");
    EXPECT_EQ(pieces(*plain)[1].centre.y, -20 - 10);
}

TEST_F(RichTextFormatTest, TheWidthIsTheSumOfAllPiecesCappedAtTheMaximum) {
    struct Case {
        float maxWidth;
        float want;
    };
    // The two lines are 20 wide each, yet both count: 20 + 20 = 40, cut to 30 in the second case.
    for (const Case& c : {Case{750, 40}, Case{30, 30}}) {
        auto rt = RichTextFormat::create(20, c.maxWidth);
        rt->setData("ab\ncd");
        EXPECT_EQ(rt->getRaleW(), c.want) << c.maxWidth;
    }
    auto empty = RichTextFormat::create(20);
    empty->setData("");
    EXPECT_EQ(empty->getH(), 0);
    EXPECT_EQ(empty->getRaleW(), 0);
}

TEST_F(RichTextFormatTest, ALineNeverHoldsMoreCharactersThanTwiceTheWidthOverTheSize) {
    NineUnits metrics;
    // The metrics object lives on this stack frame but is installed globally, so the previous one
    // is restored before the first assertion that can return early.
    eng::FontMetrics* previous = eng::FontMetrics::set(&metrics);
    auto rt = RichTextFormat::create(20, 100);
    // Twice 100 over 20 gives ten characters, although 11 * 9 = 99 would fit by measure.
    rt->setData("abcdefghijk");  // 99 units, but at most ten characters fit a line
    auto p = pieces(*rt);
    eng::FontMetrics::set(previous);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].text, "abcdefghij");
    EXPECT_EQ(p[1].text, "k");
    EXPECT_EQ(rt->getRowNum(), 2);
}

TEST_F(RichTextFormatTest, AVeryLargeWidthNeverWraps) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "字";
    auto rt = RichTextFormat::create(30, 99999999);
    rt->setData(text);
    EXPECT_EQ(pieces(*rt).size(), 1u);
    EXPECT_EQ(rt->getRaleW(), 6000);
    EXPECT_EQ(rt->getRowNum(), 1);
}

TEST_F(RichTextFormatTest, ACharacterWiderThanTheWholeLineStillTakesALineOfItsOwn) {
    // A line takes at least one character even when none fits, zero and negative widths included;
    // otherwise the text would never be used up.
    for (float maxWidth : {10.f, 0.f, -5.f}) {
        auto rt = RichTextFormat::create(40, maxWidth);
        rt->setData("中文字");
        auto p = pieces(*rt);
        ASSERT_EQ(p.size(), 3u) << maxWidth;
        EXPECT_EQ(p[2].text, "字");
        EXPECT_EQ(p[2].centre.y, -80 - 20);
        EXPECT_EQ(rt->getRowNum(), 3);
    }
}

TEST_F(RichTextFormatTest, ImagesAreScaledPlacedWholeAndOnlyFromThePackage) {
    auto rt = RichTextFormat::create(20, 100, 0, 40);
    rt->setData("<inpng>wide.png</inpng>ab");
    auto s = sprites(*rt);
    ASSERT_EQ(s.size(), 1u);
    // The image is 200 wide on a line of 100, so it leaves the current line and starts 40 down,
    // with its centre another 20 below.
    EXPECT_EQ(s[0]->getPosition(), (eng::Vec2{100, -40 - 20}));  // a new line first
    auto p = pieces(*rt);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].centre, (eng::Vec2{10, -80 - 20}));  // nothing fits after the image
    EXPECT_EQ(rt->getRowNum(), 3);

    rt->setData("<image>icon.png</image><image 0.5>icon.png</image><image>none.png</image>");
    s = sprites(*rt);
    ASSERT_EQ(s.size(), 2u);  // a line-height image that did not load is left out
    // Without a number the 20 high icon is scaled to the line height, 40 / 20 = 2, and becomes 80
    // wide. The next one keeps its given 0.5 and adds 20, for 100 in all.
    EXPECT_EQ(s[0]->getScale(), 2.f);
    EXPECT_EQ(s[0]->getPosition(), (eng::Vec2{40, -20}));
    EXPECT_EQ(s[1]->getScale(), 0.5f);
    EXPECT_EQ(rt->getRaleW(), 100);

    std::string refused;
    for (const char* name : {"/etc/hostname", "../wide.png", "http://example.com/a.png", ""}) {
        refused += "<inpng>" + std::string(name) + "</inpng>";
    }
    rt->setData(refused);
    EXPECT_TRUE(sprites(*rt).empty());
}

TEST_F(RichTextFormatTest, TheAnchorIsTakenAgainstTheLaidOutText) {
    auto rt = RichTextFormat::create(20);
    rt->setData("abcd");  // 40 x 20
    rt->setAnchorPoint({0.5f, 0.5f});
    rt->setPosition(100, 200);
    // The text hangs down from the node's origin, so the node moves left by half the width and up
    // by half the height: 100 - 20 and 200 + 10. getPosition still gives what was set.
    EXPECT_EQ(rt->Node::getPosition(), (eng::Vec2{80, 210}));
    EXPECT_EQ(rt->getPosition(), (eng::Vec2{100, 200}));
    rt->setLineHeight(40);  // laid out again at once
    EXPECT_EQ(rt->getH(), 40);
    EXPECT_EQ(rt->Node::getPosition(), (eng::Vec2{80, 220}));
}

TEST_F(RichTextFormatTest, InScrollModeTheContentGrowsAndTheViewportShowsItsTop) {
    auto rt = RichTextFormat::create(20, 100, 50);
    rt->setData("a\nb\nc\nd");  // 80 high in a 50 high viewport
    eng::ScrollView* view = rt->getScrollView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getInnerContainerSize().height, 80);
    // The root sits at the top of the content because text runs down from it. The container is
    // then shifted down by the 30 that do not fit, which brings that top into view.
    EXPECT_EQ(rt->getRoot()->getPositionY(), 80);
    EXPECT_EQ(view->getInnerContainerPosition().y, 50 - 80);
    EXPECT_EQ(rt->Node::getPosition().y, 50);  // placed by the viewport's height

    rt->setData("x");  // a new text starts at the top again
    EXPECT_EQ(view->getInnerContainerSize().height, 50);
    EXPECT_EQ(view->getInnerContainerPosition().y, 0);
}

TEST_F(RichTextFormatTest, OutlinesAndBadWordsApplyToTheirRuns) {
    fw::tools::loadLexicon();
    auto rt = RichTextFormat::create(20);
    rt->enableOutline({0, 0, 0, 255}, 2);
    rt->setConvertBadWords(true);
    rt->setData(
        "笨蛋<color 1,2,3>笨蛋</color><link>笨蛋</link><Outline "
        "1,2,3,20,9,9,9,255,3>笨蛋</Outline>");
    auto p = pieces(*rt);
    ASSERT_EQ(p.size(), 4u);
    // Untagged and colour runs are replaced, two characters giving three stars, while link and
    // outline runs keep their text.
    EXPECT_EQ(p[0].text, "***");
    EXPECT_EQ(p[1].text, "***");
    EXPECT_EQ(p[2].text, "笨蛋");
    EXPECT_EQ(p[3].text, "笨蛋");
    EXPECT_EQ(p[0].label->getOutlineSize(), 2);
    // The run's own values win over the 2 set for the whole label: 1,2,3 is the text colour, 20
    // the size, 9,9,9,255 the outline colour and 3 its width.
    EXPECT_EQ(p[3].label->getOutlineSize(), 3);
    EXPECT_EQ(p[3].label->getOutlineColor(), (eng::Color4B{9, 9, 9, 255}));
}

class RichTextLinkTest : public RichTextFormatTest {
  protected:
    void SetUp() override {
        RichTextFormatTest::SetUp();
        // App state is process-wide, so it is reset here and in TearDown to keep tests apart.
        // tapFirst needs a running scene, hence the start and one frame.
        fw::G::resetProcessForTests();
        fw::G::startFrame();
        env.runFrames(1);
    }
    void TearDown() override { fw::G::resetProcessForTests(); }

    // Lays the markup out on the running scene and taps the middle of its first piece.
    std::vector<Piece> tapFirst(const std::string& markup) {
        auto rt = RichTextFormat::create(20, 700);
        rt->setData(markup);
        rt->setPosition(0, 600);
        env.director().getRunningScene()->addChild(rt);
        auto p = pieces(*rt);
        // at throws if nothing was laid out. The middle is given in the label's own coordinates
        // and has to be converted, as the dispatcher is handed world coordinates.
        eng::Vec2 at = p.at(0).label->convertToWorldSpace(
            {p[0].width / 2, p[0].label->getContentSize().height / 2});
        env.director().getEventDispatcher().touchBegan(0, at);
        env.director().getEventDispatcher().touchEnded(0, at);
        rt->removeFromParent();
        // Keeps the removed format alive, because the returned pieces hold bare label pointers
        // into it.
        kept.push_back(rt);
        return p;
    }
    bool underlined(const Piece& p) {
        for (const auto& c : p.label->getChildren()) {
            if (dynamic_cast<eng::DrawNode*>(c.get())) return true;
        }
        return false;
    }

    eng::FakeBridge bridge;
    eng::BridgeScope scope{bridge};
    std::vector<fw::RichTextFormatPtr> kept;
};

TEST_F(RichTextLinkTest, LinksEmitListedEventsOrOpenWellFormedAddresses) {
    std::vector<std::string> heard;
    auto s1 = fw::G::app().on(fw::kClickUserAgree, [&] { heard.push_back("u"); });
    // Not a link event: heard by its name, as nothing may raise it.
    auto s2 =
        fw::G::app().signals.on("reStartApp", [&](const fw::Payload&) { heard.push_back("r"); });

    auto p = tapFirst("<link>plain</link>");
    EXPECT_TRUE(underlined(p[0]));
    EXPECT_EQ(p[0].color, eng::Color3B::white());

    p = tapFirst("<link>https://example.com/rules</link>");
    EXPECT_EQ(p[0].color, (eng::Color3B{0, 0, 255}));
    EXPECT_EQ(bridge.opened, std::vector<std::string>{"https://example.com/rules"});

    p = tapFirst(
        "<link {color=cc.c3b(255,0,0),eventName=\"ClickUserAgree\"}>https://example.com</link>");
    EXPECT_EQ(p[0].color, (eng::Color3B{255, 0, 0}));
    EXPECT_EQ(heard, std::vector<std::string>{"u"});
    EXPECT_EQ(bridge.opened.size(), 1u);  // the event instead of the address

    // A listener for this name is in place, so an event raised here would add r to heard.
    tapFirst("<link {eventName=\"reStartApp\"}>x</link>");  // not an event of the client's texts
    tapFirst("<link>https://a b</link>");                   // not a well-formed address
    EXPECT_EQ(heard, std::vector<std::string>{"u"});
    EXPECT_EQ(bridge.opened.size(), 1u);
}

}  // namespace
