/*
 * Opens message boxes through their static show functions and checks layout, placement, answers to
 * presses and the request for a native advert. The plain box and the rich text box share the panel
 * rules: a short text gets a fixed smallest panel, a taller one a panel of its own height, and
 * beyond a limit the panel scrolls. The advert tests depend on static flags and on global advert
 * marks, both of which outlive a single box, so they are set or cleared before the boxes they
 * decide.
 */
#include <optional>
#include <string>

#include "BoxFixture.h"
#include "app/tools/MessageBox.h"
#include "app/tools/ToolEvents.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "mvc/AppBase.h"

namespace {

using fw::MessageBox;
using fw::MessageBoxEx;

// The piece may be a character of several bytes, which the fill constructor of std::string could
// not repeat. Zero or negative times give an empty string.
std::string repeated(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

class MessageBoxTest : public boxtest::BoxFixture {
  protected:
    // The flags are static and would carry over into the next test, whose boxes would then ask for
    // adverts unexpectedly.
    ~MessageBoxTest() override {
        MessageBox::advState = false;
        MessageBoxEx::advState = false;
    }
    // Gives null when the text node is not a plain label, so it does not serve for the rich text
    // box.
    eng::Label* label(const MessageBox& box) {
        return dynamic_cast<eng::Label*>(box.getTextNode());
    }
};

TEST_F(MessageBoxTest, AOneLineTextSitsAtTheCentreOfAPanelOf594By200) {
    // No buttons, size or width are given, so this also pins the defaults: a 594 wide panel at
    // least 200 high, with the text at its middle, 594 / 2 = 297 and 200 / 2 = 100.
    auto box = MessageBox::show({}, nullptr, "网络状态异常，请重新登录");
    ASSERT_NE(box, nullptr);
    auto* inner = box->getInnerPanel();
    EXPECT_EQ(inner->getContentSize(), (eng::Size{594, 200}));
    EXPECT_EQ(dynamic_cast<eng::ScrollView*>(inner), nullptr);
    ASSERT_EQ(inner->getChildren().size(), 1u);
    auto* text = label(*box);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(inner->getChildren()[0].get(), text);
    EXPECT_EQ(text->getString(), "网络状态异常，请重新登录");
    EXPECT_EQ(text->getTextColor(), (eng::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(text->getPosition(), (eng::Vec2{297, 100}));
    EXPECT_EQ(text->getAnchorPoint(), (eng::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(box->getViewName(), "dlgbox");
    EXPECT_NE(box->getOkayButton(), nullptr);  // OK only without a style
    EXPECT_EQ(box->getCancelButton(), nullptr);
}

TEST_F(MessageBoxTest, OnlyATextTallerThanTheScreenAllowsScrollsInAPanelExactlyThatHigh) {
    const float most = MessageBox::maxVisibleHeight();
    // The limit is the 1334 high screen less 500, which gives 834.
    EXPECT_EQ(most, 1334.f - 500.f);
    // 18 characters of 32 make a line of the 594 panel; each line is 40 high.
    for (int lines : {20, 34}) {
        SCOPED_TRACE(lines);
        // 20 lines make 20 * 40 = 800, which fits below 834 and needs no scrolling. 34 lines make
        // 1360, so the panel stops at 834 and the inner container keeps the full height.
        auto box = MessageBox::show({}, nullptr, repeated("字", 18 * lines), {}, fw::BtnOkCancel);
        const float height = label(*box)->getContentSize().height;
        auto* scroll = dynamic_cast<eng::ScrollView*>(box->getInnerPanel());
        if (height <= most) {
            EXPECT_EQ(scroll, nullptr);
            EXPECT_EQ(box->getInnerPanel()->getContentSize(), (eng::Size{594, height}));
        } else {
            ASSERT_NE(scroll, nullptr);
            EXPECT_EQ(scroll->getContentSize(), (eng::Size{594, most}));
            EXPECT_EQ(scroll->getInnerContainerSize(), (eng::Size{594, height}));
        }
        // Takes the box off the scene so that the next round starts without it.
        box->removeFromParent();
    }
}

TEST_F(MessageBoxTest, ATextWithoutBreaksIsHeldToThePanelWidth) {
    for (float width : {594.f, 300.f}) {
        // 200 letters without a space offer no place to break between words, so the label has to
        // break inside the run to stay within the width. The narrower 300 shows that the width
        // argument is followed and not just the default.
        auto box = MessageBox::show({}, nullptr, repeated("a", 200), {}, {}, 24.f, width);
        const eng::Size size = label(*box)->getContentSize();
        EXPECT_LE(size.width, width);
        EXPECT_GT(label(*box)->getStringNumLines(), 1);
        EXPECT_EQ(box->getInnerPanel()->getContentSize().width, width);
        box->removeFromParent();
    }
}

TEST_F(MessageBoxTest, WithoutAParentTheBoxIs80AboveTheCentreOnTheSceneWithOneAtItsOrigin) {
    auto alone = MessageBox::show({}, nullptr, "a");
    EXPECT_EQ(alone->getParent(), scene.get());
    EXPECT_EQ(alone->getLocalZOrder(), 9999);
    // The centre of the 750 by 1334 screen is (375, 667), so the box stands at a height of 747.
    EXPECT_EQ(alone->getPosition(), (eng::Vec2{375, 667 + 80}));

    auto parent = eng::Node::create();
    parent->setPosition(100, 200);
    scene->addChild(parent);
    auto inside = MessageBox::show({}, parent.get(), "b");
    EXPECT_EQ(inside->getParent(), parent.get());
    EXPECT_EQ(inside->getLocalZOrder(), 666);
    // The position is relative to the parent, so the box appears at the parent's own (100, 200).
    EXPECT_EQ(inside->getPosition(), (eng::Vec2{0, 0}));
    // The box placed inside a parent was shown later, yet it does not replace the one on the scene
    // as the current box.
    EXPECT_EQ(MessageBox::current(), alone.get());
}

TEST_F(MessageBoxTest, ShowingEmitsHideInfoAndTheCallbackAnswersThePress) {
    int hideInfo = 0;
    auto sub = fw::G::app().on(fw::kHideInfo, [&] { ++hideInfo; });
    // Starts as false, so that finding it empty after the first tap proves the callback ran and
    // did not merely leave it alone.
    std::optional<bool> answer = false;
    auto box = MessageBox::show(
        [&](std::optional<bool> r) {
            answer = r;
            // This asks whether there is an answer at all, not whether it is true. A tap beside
            // the box gives no value, so the result is true and the box stays; OK gives a value,
            // so the result is false and the box closes.
            return !r;  // only OK goes on
        },
        nullptr, "text", {}, fw::BtnOkCancel);
    EXPECT_EQ(hideInfo, 1);
    env.runFor(0.5f);
    tap({5, 5});
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_FALSE(box->isClosing());
    tapNode(*box->getOkayButton());
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(box->isClosing());
}

TEST_F(MessageBoxTest, WithTheFlagSetABoxAsksForANativeAdvertOnlyWhenNoneIsOnScreen) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*mark)(fw::tools::AdMarks&);
        bool asks;
    };
    const Case cases[] = {
        {"nothing on screen", [](fw::tools::AdMarks&) {}, true},
        {"native", [](fw::tools::AdMarks& m) { m.nativeAdsTime = 1.0; }, false},
        {"banner", [](fw::tools::AdMarks& m) { m.bannerAdsTime = 1.0; }, false},
        {"interstitial", [](fw::tools::AdMarks& m) { m.isHaveInnerAds = true; }, false},
    };
    MessageBox::advState = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marks are global, so each case starts from empty ones; otherwise a mark from the
        // round before could decide the result.
        fw::tools::adMarks() = {};
        c.mark(fw::tools::adMarks());
        auto box = MessageBox::show({}, nullptr, "a");
        // In the interstitial case the mark is set beforehand and cleared afterwards, yet the box
        // does not ask. The box therefore has to look at the mark before it is cleared.
        EXPECT_EQ(box->isShowNative, c.asks);
        EXPECT_FALSE(fw::tools::adMarks().isHaveInnerAds);  // cleared by the view base
        box->removeFromParent();
    }
}

TEST_F(MessageBoxTest, TheFlagStaysForEveryLaterBoxOfItsClassAndEachClassHasItsOwn) {
    EXPECT_FALSE(MessageBox::show({}, nullptr, "a")->isShowNative);
    MessageBox::advState = true;
    EXPECT_TRUE(MessageBox::show({}, nullptr, "b")->isShowNative);
    fw::tools::closeAds();  // the advert of the box before has gone
    EXPECT_TRUE(MessageBox::show({}, nullptr, "c")->isShowNative);
    EXPECT_FALSE(MessageBoxEx::show({}, nullptr, "d")->isShowNative);
    MessageBox::advState = false;
    MessageBoxEx::advState = true;
    // Clears the marks once more, so that the result for the last box comes from its own class's
    // flag and not from an advert still noted.
    fw::tools::closeAds();
    EXPECT_FALSE(MessageBox::show({}, nullptr, "e")->isShowNative);
    EXPECT_TRUE(MessageBoxEx::show({}, nullptr, "f")->isShowNative);
}

TEST_F(MessageBoxTest, TheRichTextBoxLaysItsMarkupOutInThePanel) {
    auto box = MessageBoxEx::show({}, nullptr, "一行字", std::string("标题"));
    ASSERT_NE(box, nullptr);
    auto* rich = dynamic_cast<fw::RichTextFormat*>(box->getTextNode());
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->getParent(), box->getInnerPanel());
    EXPECT_EQ(rich->getData(), "一行字");
    // No width or line height is passed, so 594 and 37 are the defaults of this box.
    EXPECT_EQ(rich->getMaxWidth(), 594.f);
    EXPECT_EQ(rich->getLineHeight(), 37.f);
    EXPECT_EQ(box->getInnerPanel()->getContentSize(), (eng::Size{594, 200}));
    EXPECT_EQ(MessageBoxEx::current(), box.get());

    // At 18 characters to a line this is 30 lines of 37, or 1110, which is over the limit of 834.
    // The rich text box uses the same limit as the plain one.
    auto tall = MessageBoxEx::show({}, nullptr, repeated("字", 18 * 30));
    auto* scroll = dynamic_cast<eng::ScrollView*>(tall->getInnerPanel());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getContentSize().height, MessageBox::maxVisibleHeight());
}

}  // namespace
