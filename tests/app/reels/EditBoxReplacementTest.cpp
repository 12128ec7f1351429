/*
 * Checks how a text field is swapped for an edit box. Most tests use temptToEditBox1, whose box
 * has zero opacity while a label held in its ConText draws the text, the placeholder and the
 * caret; the last uses temptToEditBox, whose box stays opaque. The fixture puts fields on a screen
 * layout inside a running scene. Tests then act as the player through openKeyboard, insertText and
 * closeKeyboard, move time with the environment, and read the drawn state back through
 * editBoxExtras.
 */
#include <gtest/gtest.h>

#include "G.h"
#include "app/tools/EditBoxReplacement.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "support/TestEnv.h"

namespace {

using fw::tools::editBoxExtras;
using fw::tools::EditBoxRecord;

class DrawnEditBox : public ::testing::Test {
  protected:
    DrawnEditBox() { env.director().runWithScene(scene); }

    std::shared_ptr<eng::TextField> field(eng::Size size, float fontSize = 24) {
        auto f = eng::TextField::create();
        f->setFontSize(fontSize);
        f->ignoreContentAdaptWithSize(false);
        f->setContentSize(size);
        f->setAnchorPoint({0.5f, 0.5f});
        // With the anchor in the middle, a 300 × 40 field at (200, 100) has its lower left corner
        // at (50, 80); the first test counts on these numbers.
        f->setPosition(200, 100);
        f->setPlaceHolder("请输入手机号");
        f->setTextColor({10, 20, 30, 255});
        f->setMaxLength(11);
        screen->addChild(f);
        return f;
    }

    // Dereferences the extras and their conText without a check, so it fits only boxes that have
    // both.
    static fw::tools::ConText& con(eng::EditBox& box) { return *editBoxExtras(box)->conText; }
    // Joins the strings of the labels directly under the drawn label's root. Children of another
    // kind add nothing, so a picture made from markup would be missing from the result.
    static std::string shown(eng::EditBox& box) {
        std::string text;
        for (const auto& c : con(box).label->getRoot()->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(c.get())) text += l->getString();
        return text;
    }
    static eng::Color3B colour(eng::EditBox& box) { return con(box).label->getDefaultColor(); }

    // Members are built in this order: the environment before any engine object, and the scene
    // before the screen, whose initialiser adds itself to it. They are destroyed in reverse, so
    // the environment goes last.
    fwtest::TestEnv env;
    eng::ScenePtr scene = eng::Scene::create();
    eng::NodePtr screen = [this] {
        auto n = eng::Layout::create();
        scene->addChild(n);
        return n;
    }();
};

TEST_F(DrawnEditBox, TheFieldGivesWayToAHiddenBoxAndADrawnPlaceholder) {
    auto f = field({300, 40});
    auto box = fw::tools::temptToEditBox1({f});
    ASSERT_TRUE(box);
    EXPECT_EQ(f->getParent(), nullptr);
    EXPECT_EQ(box->getParent(), screen.get());
    EXPECT_EQ(box->getPosition(), (eng::Vec2{200, 100}));
    EXPECT_EQ(box->getMaxLength(), 11);
    // The box is hidden by opacity alone and still counts as visible.
    EXPECT_EQ(box->getOpacity(), 0);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(shown(*box), "请输入手机号");
    EXPECT_EQ(colour(*box), (eng::Color3B{0xE5, 0xE5, 0xE5}));
    EXPECT_EQ(con(*box).label->getOpacity(), 125);
    // A single line is centred vertically in the field, whose corner holds the panel.
    EXPECT_EQ(con(*box).origin, (eng::Vec2{0, 40 + (24 - 40) / 2.f}));
    // Corner of the field: 200 - 300 / 2 = 50 and 100 - 40 / 2 = 80.
    EXPECT_EQ(con(*box).label->getParent()->getPosition(), (eng::Vec2{50, 80}));

    // A record without a field gives null instead of a box.
    EXPECT_EQ(fw::tools::temptToEditBox1({}), nullptr);
}

TEST_F(DrawnEditBox, TypingShowsTheTextAndEndingEmptyBringsThePlaceholderBack) {
    EditBoxRecord record{field({300, 40})};
    // Replaces the placeholder opacity of 125 that the first test sees without this setting.
    record.holderOpacity = 90;
    auto box = fw::tools::temptToEditBox1(record);
    EXPECT_EQ(con(*box).label->getOpacity(), 90);
    auto shelter = scene->getChildByName(fw::tools::kEditShelterName);
    ASSERT_NE(shelter, nullptr);
    EXPECT_FALSE(shelter->isVisible());

    box->openKeyboard();
    EXPECT_TRUE(editBoxExtras(*box)->editing);
    EXPECT_TRUE(shelter->isVisible());
    auto& caret = *con(*box).cursor;
    EXPECT_FALSE(caret.isVisible());
    // The caret starts hidden and switches every half second. The samples lie 0.05 s before or
    // after a switch, so that a frame's rounding can't change the result.
    env.runFor(0.45f);
    EXPECT_FALSE(caret.isVisible());
    env.runFor(0.1f);  // 0.55 s
    EXPECT_TRUE(caret.isVisible());
    env.runFor(0.5f);  // 1.05 s
    EXPECT_FALSE(caret.isVisible());
    env.runFor(0.5f);  // 1.55 s
    EXPECT_TRUE(caret.isVisible());

    box->insertText("138");
    EXPECT_EQ(shown(*box), "138");
    EXPECT_EQ(colour(*box), (eng::Color3B{10, 20, 30}));
    EXPECT_EQ(con(*box).label->getOpacity(), 255);
    // The caret stands 2 to the right of the text's end.
    const float w = con(*box).label->getRaleW();
    EXPECT_NEAR(caret.getPositionX(), w + 2, 0.01);

    // One deletion for each of the three typed digits.
    box->deleteBackward();
    box->deleteBackward();
    box->deleteBackward();
    EXPECT_EQ(shown(*box), "");  // still editing: the empty text, not the placeholder
    box->closeKeyboard(true);
    EXPECT_FALSE(editBoxExtras(*box)->editing);
    EXPECT_EQ(shown(*box), "请输入手机号");
    EXPECT_FALSE(caret.isVisible());
    // Two seconds span four blink switches, so a blink still running after the end of editing
    // would have had time to show the caret.
    env.runFor(2);
    EXPECT_FALSE(caret.isVisible());
    EXPECT_FALSE(shelter->isVisible());
}

TEST_F(DrawnEditBox, ALongLineKeepsItsEndInView) {
    auto box = fw::tools::temptToEditBox1({field({120, 40})});
    box->openKeyboard();
    box->insertText("一二三四五六七八九十一二三四五六七八九十");
    auto& label = *con(*box).label;
    const float w = label.getRaleW();
    // The expected position holds only for text wider than the 116 left by the margin of 4, so a
    // font that draws narrower has to fail here first.
    ASSERT_GT(w, 116);
    // The label moves left until its right end lies 4 inside the field. Text 480 wide would start
    // at 120 - 4 - 480 = -364 and end at 116, with the caret at 118.
    EXPECT_FLOAT_EQ(label.getPositionX(), 120 - 4 - w);
    EXPECT_NEAR(con(*box).cursor->getPositionX(), 120 - 4 + 2, 0.01);
}

TEST_F(DrawnEditBox, AFieldOfTwoLinesIsMultiLineAndNeverCentred) {
    EditBoxRecord record{field({200, 58})};  // 2 × (24 + 5)
    record.bCenter = true;
    auto box = fw::tools::temptToEditBox1(record);
    EXPECT_TRUE(editBoxExtras(*box)->multiLine);
    EXPECT_EQ(con(*box).label->getAnchorPoint(), (eng::Vec2{0, 1}));
    EXPECT_EQ(con(*box).origin, (eng::Vec2{0, 58}));
    // The wrapping width is the field's 200 less 2.
    EXPECT_EQ(con(*box).label->getMaxWidth(), 198);
    fw::tools::setTextEx(*box, std::string(60, 'w'));  // several lines: the last stays in view
    auto& label = *con(*box).label;
    ASSERT_GT(label.getH(), 58);
    // The label hangs from its top edge, so with its top at its own height H its bottom lies at 0,
    // the lower edge of the field. The first lines are pushed out above.
    EXPECT_FLOAT_EQ(label.getPositionY(), 58 + label.getH() - 58);

    // One unit below the limit of 2 × (24 + 5) = 58, so this field counts as a single line and
    // bCenter takes effect: the anchor is in the middle and the origin at 200 / 2 = 100.
    EditBoxRecord single{field({200, 57})};
    single.bCenter = true;
    auto centred = fw::tools::temptToEditBox1(single);
    EXPECT_FALSE(editBoxExtras(*centred)->multiLine);
    EXPECT_EQ(con(*centred).label->getAnchorPoint(), (eng::Vec2{0.5f, 1}));
    EXPECT_EQ(con(*centred).origin.x, 100);
}

TEST_F(DrawnEditBox, TwoBoxesShareOneShelterWhichLeavesWithTheLabel) {
    auto one = fw::tools::temptToEditBox1({field({300, 40})});
    auto two = fw::tools::temptToEditBox1({field({300, 40})});
    EXPECT_EQ(con(*one).lay.lock(), con(*two).lay.lock());
    int shelters = 0;
    // Counts by adding the comparison's result, 1 for each child with the shelter's name.
    for (const auto& c : scene->getChildren()) shelters += c->getName() == "editShelterLay";
    EXPECT_EQ(shelters, 1);
    // The shelter is a child of the scene, not of the screen, so it doesn't go with the screen by
    // itself; it has to be removed when the boxes' labels leave.
    screen->removeFromParent();
    EXPECT_EQ(scene->getChildByName(fw::tools::kEditShelterName), nullptr);
}

TEST_F(DrawnEditBox, TheScreensHandlerRunsFirstAndMayFilterTheText) {
    auto box = fw::tools::temptToEditBox1({field({300, 40})});
    std::vector<std::string> events;
    // The handler changes the text while the change is being reported. "1a2" becomes "12", and the
    // label must show the filtered text. The setTextEx call inside must not report a second
    // "changed", as the list of events below shows.
    EXPECT_TRUE(fw::tools::bindEditBoxHandler(*box, [&](const std::string& ev, eng::EditBox& b) {
        events.push_back(ev);
        if (ev == "changed") {
            std::string digits;
            for (char ch : b.getText())
                if (ch >= '0' && ch <= '9') digits += ch;
            fw::tools::setTextEx(b, digits);
        }
    }));
    box->openKeyboard();
    // While editing, the box's own placeholder is empty; the last test shows it coming back on
    // return.
    EXPECT_EQ(box->getPlaceHolder(), "");
    box->insertText("1a2");
    EXPECT_EQ(box->getText(), "12");
    EXPECT_EQ(shown(*box), "12");
    box->closeKeyboard(true);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "changed", "ended", "return"}));

    // Without binding the label changes only through setTextEx.
    EditBoxRecord unbound{field({300, 40})};
    unbound.bind = false;
    auto quiet = fw::tools::temptToEditBox1(unbound);
    // Returns false, as there is no binding to hang the handler on.
    EXPECT_FALSE(fw::tools::bindEditBoxHandler(*quiet, [](const std::string&, eng::EditBox&) {}));
    quiet->openKeyboard();
    quiet->insertText("99");
    EXPECT_EQ(shown(*quiet), "请输入手机号");
    fw::tools::setTextEx(*quiet, "77");
    EXPECT_EQ(shown(*quiet), "77");
}

TEST_F(DrawnEditBox, TypedTextIsShownAsTextAndPasswordsAsDots) {
    EditBoxRecord record{field({300, 40})};
    record.inputFlag = eng::EditBox::InputFlag::PASSWORD;
    auto box = fw::tools::temptToEditBox1(record);
    fw::tools::setTextEx(*box, "密码12");
    // One dot for each character, not each byte: the text has four characters but eight bytes,
    // since each of the two Chinese ones takes three in UTF-8.
    EXPECT_EQ(shown(*box), "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F");

    auto plain = fw::tools::temptToEditBox1({field({300, 40})});
    fw::tools::setTextEx(*plain, "<image>x.png</image>");  // markup typed in stays text
    EXPECT_EQ(shown(*plain), "<image>x.png</image>");
}

TEST_F(DrawnEditBox, TheVisibleReplacementRestoresItsPlaceholderOnReturn) {
    auto f = field({300, 40});
    auto box = fw::tools::temptToEditBox(f, "bg.png");
    EXPECT_EQ(box->getOpacity(), 255);
    int heard = 0;
    fw::tools::bindEditBoxHandler(*box, [&](const std::string&, eng::EditBox&) { ++heard; });
    box->openKeyboard();
    EXPECT_EQ(box->getPlaceHolder(), "");
    box->closeKeyboard(true);
    EXPECT_EQ(box->getPlaceHolder(), "请输入手机号");
    // Nothing was typed, so there is no "changed": only the events of opening and closing arrive.
    EXPECT_EQ(heard, 3);
}

}  // namespace
