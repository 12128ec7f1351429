/*
 * Opens dialog boxes on a running scene, touches them as a player would, and checks which buttons
 * they build, what they report and whether they leave. The fixture's open makes the box, hands it
 * its callback and waits out the opening animation, so a test starts from a settled box. Results
 * travel from the box through the recording callback into `results`: true for OK, false for Cancel
 * and an empty optional for a tap outside. The callback's answer decides what follows, since true
 * keeps the box open and false lets it close after its animation.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "BoxFixture.h"
#include "app/tools/DialogBox.h"
#include "app/widgets/LightButton.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Program.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"

namespace {

using fw::DialogBox;
using Result = std::optional<bool>;

class DialogBoxTest : public boxtest::BoxFixture {
  protected:
    std::shared_ptr<DialogBox> open(std::optional<int> style, DialogBox::Callback callback = {},
                                    int kind = DialogBox::kPanel, DialogBox::Title title = {},
                                    eng::Node* parent = nullptr) {
        // make has already run onCreate when it returns, so the callback and the position are set
        // on a built box that is not yet on the scene.
        auto box = fw::ViewBase::make<DialogBox>(
            DialogBox::kViewName, "app.tools.DialogBox",
            fw::EventArgs::of(DialogBox::Options{std::move(title), kind, style}));
        box->callback = std::move(callback);
        box->setPosition(375, 667);
        (parent ? parent : scene.get())->addChild(box);
        env.runFor(0.5f);  // past the opening animation
        return box;
    }
    // A callback that records every result and keeps the box open for those in `keep`.
    DialogBox::Callback recording(std::vector<Result> keep) {
        // `keep` is copied into the callback because the parameter is gone by the time a tap
        // arrives. `this` is only borrowed, so the callback must not run after the fixture is
        // destroyed.
        return [this, keep](Result r) {
            results.push_back(r);
            return std::find(keep.begin(), keep.end(), r) != keep.end();
        };
    }
    // The caller's shared pointer keeps the box alive after its removal, which is why its parent
    // can still be read here; a null parent means it has left the scene.
    bool closesAfterAnimation(const DialogBox& box) {
        env.runFor(0.5f);
        return box.getParent() == nullptr;
    }
    eng::Node* bg(const DialogBox& box) { return box.getResourceNode()->getChildByName("bg"); }
    // A point inside the background that hits no button.
    eng::Vec2 insideBg(const DialogBox& box) {
        // Measured from the background's own top left corner, 40 in and 40 down, then turned into
        // window coordinates because taps are given in those.
        return bg(box)->convertToWorldSpace({40, bg(box)->getContentSize().height - 40});
    }

    // Filled in the order of the taps. A test that checks several boxes in turn clears it between
    // them.
    std::vector<Result> results;
};

TEST_F(DialogBoxTest, ButtonsFollowTheStyleEvenOkOnlyOddWithCancelTwoOrMoreTheSecondImages) {
    struct Case {
        std::optional<int> style;
        const char* okHolder;  // nullptr: no buttons at all
        const char* okImage;
        const char* cancelImage;  // nullptr: no Cancel
    };
    // Two rules cross here: the style's parity decides the layout and its being 2 or more decides
    // the pictures. Style 3 is odd, so OK moves to "btnLeft" beside a Cancel, and it is at least
    // 2, so both use the second images. Styles 4 and 5 show that the rules continue past 3.
    const Case cases[] = {
        {0, "btnMid", "denglu/dlgbox/btn_okay.png", nullptr},
        {1, "btnLeft", "denglu/dlgbox/btn_okay.png", "denglu/dlgbox/btn_cancel.png"},
        {2, "btnMid", "denglu/dlgbox/btn_okay2.png", nullptr},
        {3, "btnLeft", "denglu/dlgbox/btn_okay2.png", "denglu/dlgbox/btn_cancel2.png"},
        {4, "btnMid", "denglu/dlgbox/btn_okay2.png", nullptr},
        {5, "btnLeft", "denglu/dlgbox/btn_okay2.png", "denglu/dlgbox/btn_cancel2.png"},
        {std::nullopt, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style ? std::to_string(*c.style) : "no style");
        auto box = open(c.style);
        auto* ok = dynamic_cast<eng::ImageView*>(box->getOkayButton());
        auto* cancel = dynamic_cast<eng::ImageView*>(box->getCancelButton());
        if (!c.okHolder) {
            EXPECT_EQ(box->getOkayButton(), nullptr);
            EXPECT_EQ(box->getCancelButton(), nullptr);
            continue;
        }
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->getParent()->getName(), c.okHolder);
        EXPECT_EQ(ok->getTextureFile(), c.okImage);
        ASSERT_NE(fw::LightButton::of(*ok), nullptr);
        // The two buttons differ on purpose in the expectations: OK does not zoom when pressed,
        // while Cancel zooms by 0.08.
        EXPECT_EQ(fw::LightButton::of(*ok)->getZoomScale(), 0.f);
        if (!c.cancelImage) {
            EXPECT_EQ(cancel, nullptr);
            continue;
        }
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->getParent()->getName(), "btnRight");
        EXPECT_EQ(cancel->getTextureFile(), c.cancelImage);
        EXPECT_FLOAT_EQ(fw::LightButton::of(*cancel)->getZoomScale(), 0.08f);
        box->removeFromParent();
    }
}

TEST_F(DialogBoxTest, WithoutTheColourProgramTheButtonsAreEngineButtonsWithTheirPressedLook) {
    // The first folder wins, so its empty colour program hides the real one, while pictures are
    // still found in the later folders.
    env.files().setSearchPaths({"tests/app/boxes/noshader/", "tests/app/boxes/res/", "res/"});
    // A program cached earlier would be used without looking at the files, so it has to go before
    // the box is opened.
    eng::ProgramCache::getInstance().removeProgram(DialogBox::kButtonShader);
    std::vector<Result> got;
    // Answering true keeps the box open after OK, so that the second tap can still reach Cancel.
    auto box = open(1, [&](Result r) {
        got.push_back(r);
        return true;
    });
    auto* ok = dynamic_cast<eng::Button*>(box->getOkayButton());
    auto* cancel = dynamic_cast<eng::Button*>(box->getCancelButton());
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->getNormalFile(), "denglu/dlgbox/btn_okay.png");
    EXPECT_EQ(ok->getPressedFile(), "denglu/dlgbox/btn_okay-.png");
    // The pressed name is the normal one with "-" before the extension. It is expected for Cancel
    // too, although the test folder holds only OK's pressed picture.
    EXPECT_EQ(cancel->getPressedFile(), "denglu/dlgbox/btn_cancel-.png");
    tapNode(*ok);
    tapNode(*cancel);
    EXPECT_EQ(got, (std::vector<Result>{true, false}));
}

TEST_F(DialogBoxTest, EachWayOfEndingGivesItsResultAndClosesWithTheClickSound) {
    struct Case {
        const char* name;
        Result expected;
    };
    for (const Case& c : {Case{"ok", true}, Case{"cancel", false}, Case{"outside", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        results.clear();
        // Sounds add up over the three rounds, so each round compares with the count it started
        // from.
        const std::size_t sounds = clickSounds();
        auto box = open(1, recording({}));
        if (c.expected == Result{true}) tapNode(*box->getOkayButton());
        if (c.expected == Result{false}) tapNode(*box->getCancelButton());
        // This asks whether the result is absent, not whether it is false: Result{false} holds a
        // value, so the Cancel round skips this tap. The point lies near the window's corner,
        // outside the background.
        if (!c.expected) tap({5, 5});
        EXPECT_EQ(results, std::vector<Result>{c.expected});
        EXPECT_EQ(clickSounds(), sounds + 1);
        EXPECT_TRUE(box->isClosing());
        EXPECT_TRUE(closesAfterAnimation(*box));
    }
}

TEST_F(DialogBoxTest, WithoutACallbackAnyPressClosesButATapInsideTheBackgroundDoesNothing) {
    auto box = open(0);
    // The tap inside is followed by the full closing time, so a box that had wrongly begun to
    // close would be gone by the next check.
    tap(insideBg(*box));
    env.runFor(0.5f);
    EXPECT_EQ(box->getParent(), scene.get());
    EXPECT_EQ(clickSounds(), 0u);
    tap({5, 5});
    EXPECT_TRUE(closesAfterAnimation(*box));
    EXPECT_EQ(clickSounds(), 1u);
}

TEST_F(DialogBoxTest, ATrueAnswerKeepsTheBoxOpenWithoutASound) {
    // Only OK closes a box whose callback keeps it for Cancel and outside.
    auto box = open(1, recording({false, std::nullopt}));
    // Cancel and the outside tap are both in `keep`, so the callback answers true to each and the
    // box goes on taking taps.
    tapNode(*box->getCancelButton());
    tap({5, 5});
    env.runFor(0.5f);
    EXPECT_EQ(box->getParent(), scene.get());
    EXPECT_FALSE(box->isClosing());
    EXPECT_EQ(clickSounds(), 0u);
    tapNode(*box->getOkayButton());
    // All three taps were reported in order, so the callback is asked even when its answer keeps
    // the box open.
    EXPECT_EQ(results, (std::vector<Result>{false, std::nullopt, true}));
    EXPECT_TRUE(closesAfterAnimation(*box));

    // One that keeps it for everything is closed only by its owner.
    results.clear();
    auto held = open(1, recording({true, false, std::nullopt}));
    tapNode(*held->getOkayButton());
    tapNode(*held->getCancelButton());
    tap({5, 5});
    EXPECT_EQ(results.size(), 3u);
    EXPECT_FALSE(held->isClosing());
    // This callback would refuse every result, yet the box closes: closeView does not depend on
    // its consent.
    held->closeView();
    EXPECT_TRUE(closesAfterAnimation(*held));
}

TEST_F(DialogBoxTest, OnceClosingFurtherTapsDoNothingAndTheCallbackIsNotCalledAgain) {
    auto box = open(1, recording({}));
    tapNode(*box->getOkayButton());
    // A tenth of a second is well short of the half second allowed for closing, so the following
    // taps come while the animation is still running.
    env.runFor(0.1f);
    tapNode(*box->getCancelButton());
    tapNode(*box->getOkayButton());
    tap({5, 5});
    EXPECT_EQ(results, std::vector<Result>{true});
    EXPECT_EQ(clickSounds(), 1u);
    EXPECT_TRUE(closesAfterAnimation(*box));
}

TEST_F(DialogBoxTest, WhileAnAncestorIsDisabledATapInsideTheBackgroundCountsAsOutside) {
    auto holder = eng::Layout::create();
    holder->setContentSize({750, 1334});
    scene->addChild(holder);
    // Without a style the box has no buttons, so a tap on it can only count as inside or outside
    // the background.
    auto box = open(std::nullopt, recording({std::nullopt}), DialogBox::kPanel, {}, holder.get());
    tap(insideBg(*box));
    EXPECT_TRUE(results.empty());
    holder->setEnabled(false);
    // The same point as before, so only the holder's disabled state can account for the different
    // result.
    tap(insideBg(*box));
    EXPECT_EQ(results, std::vector<Result>{std::nullopt});
}

TEST_F(DialogBoxTest, TheBoxIsModalNothingBeneathItReceivesATouch) {
    int beneath = 0;
    counter({60, 60}, beneath);
    // The callback keeps the box open for outside taps, so it still covers the counter after the
    // first tap, and closeView is needed to uncover it.
    auto box = open(0, recording({std::nullopt}));
    tap({60, 60});
    EXPECT_EQ(beneath, 0);
    EXPECT_EQ(results, std::vector<Result>{std::nullopt});
    box->closeView();
    env.runFor(0.5f);
    // The counter must work once the box is gone; otherwise the zero above could simply mean that
    // the tap missed it.
    tap({60, 60});
    EXPECT_EQ(beneath, 1);
}

TEST_F(DialogBoxTest, TheInnerPanelIsOfTheKindAskedClipsAndIsExactlyTheSizeGiven) {
    auto panel = open(0);
    auto* inner = panel->getInnerPanel();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getName(), "content");
    EXPECT_TRUE(inner->isClippingEnabled());
    EXPECT_EQ(inner->getContentSize(), (eng::Size{594, 200}));  // the placeholder less 6
    // Read once before the loop, so each size is checked against the original layout and not
    // against the size set in the round before.
    const eng::Size root = panel->getResourceNode()->getContentSize();
    for (eng::Size want : {eng::Size{594, 200}, eng::Size{300, 700}, eng::Size{594, 834}}) {
        panel->setInnerSize(want.width, want.height);
        EXPECT_EQ(inner->getContentSize(), want);
        // The root changes by as much as the panel differs from 594 by 200. For 300 by 700 it
        // becomes 294 narrower and 500 taller than at first.
        EXPECT_EQ(panel->getResourceNode()->getContentSize(),
                  (eng::Size{want.width + root.width - 594, want.height + root.height - 200}));
    }
    EXPECT_NE(dynamic_cast<eng::ScrollView*>(open(0, {}, DialogBox::kScroll)->getInnerPanel()),
              nullptr);
    EXPECT_NE(dynamic_cast<eng::ListView*>(open(0, {}, DialogBox::kList)->getInnerPanel()),
              nullptr);
    EXPECT_NE(dynamic_cast<eng::PageView*>(open(0, {}, DialogBox::kPage)->getInnerPanel()),
              nullptr);
}

TEST_F(DialogBoxTest, ATextTitleIsALabelInTheTitleFontAndNoTitleIsTheTitlePicture) {
    auto text = open(0, {}, DialogBox::kPanel, std::string("提示"));
    auto* holder = text->getResourceNode()->getChildByName("title");
    // Exactly one child means that the text replaces the title picture instead of being laid over
    // it.
    ASSERT_EQ(holder->getChildren().size(), 1u);
    auto* label = dynamic_cast<eng::Label*>(holder->getChildren()[0].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "提示");

    auto picture = open(0);
    holder = picture->getResourceNode()->getChildByName("title");
    ASSERT_EQ(holder->getChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<eng::Sprite*>(holder->getChildren()[0].get()), nullptr);
}

}  // namespace
