/*
 * Checks the hint box whose mark lets the player choose not to be prompted again: how it grows
 * with its text, and how the choice reaches its owner. Each box is created by path through the
 * application and given a close function that stores the choice in `closedWith`. That stays empty
 * until the closing animation is over, so the tests can tell "not called yet" from a choice of
 * false.
 */
#include <optional>
#include <string>

#include "BoxFixture.h"
#include "app/public/HintBoxNoLongerPrompt.h"
#include "app/tools/NodeTools.h"
#include "mvc/AppBase.h"

namespace {

using fw::HintBoxNoLongerPrompt;

class HintBoxTest : public boxtest::BoxFixture {
  protected:
    std::shared_ptr<HintBoxNoLongerPrompt> open(const std::string& text) {
        // Going through createView also exercises the view's registration under its path. The cast
        // gives null if another type of view comes back.
        auto box = std::dynamic_pointer_cast<HintBoxNoLongerPrompt>(
            fw::G::app().createView(HintBoxNoLongerPrompt::kPath,
                                    fw::EventArgs::of(HintBoxNoLongerPrompt::Options{
                                        text, [this](bool noLonger) { closedWith = noLonger; }})));
        EXPECT_NE(box, nullptr);
        box->setPosition(375, 667);
        scene->addChild(box);
        env.runFor(0.5f);
        return box;
    }
    eng::Node* child(HintBoxNoLongerPrompt& box, const char* name) {
        return fw::tools::seekChild(box.getResourceNode(), name);
    }
    std::optional<bool> closedWith;
};

TEST_F(HintBoxTest, ATallTextGrowsTheBackgroundAndMovesTheTitleAndTheText) {
    auto shortBox = open("一行");
    const eng::Size bgSize = child(*shortBox, "bg")->getContentSize();
    const float textY = shortBox->getContent()->getPositionY();
    EXPECT_LE(shortBox->getContent()->getContentSize().height, 129.f);
    EXPECT_LE(shortBox->getContent()->getContentSize().width, 542.f);

    std::string many;
    // At most 18 such characters fit in the width of 542, as 18 times 30 is 540, so 102 of them
    // need six lines.
    for (int i = 0; i < 17 * 6; ++i) many += "字";  // six lines of 30-point characters
    auto tall = open(many);
    const float h = tall->getContent()->getContentSize().height;
    ASSERT_GT(h, 129.f);
    eng::Node* bg = child(*tall, "bg");
    // With a text 180 high, the background becomes 446 high, the title sits at 403 and the text
    // moves up by 25.5, half of what exceeds 129.
    EXPECT_EQ(bg->getContentSize(), (eng::Size{bgSize.width, h + 266}));
    EXPECT_EQ(child(*tall, "fontTitle")->getPositionY(), h + 266 - 43);
    EXPECT_FLOAT_EQ(tall->getContent()->getPositionY(), textY + (h - 129) / 2);
}

TEST_F(HintBoxTest, TheMarkTogglesAndTheCloseFunctionGetsTheChoiceAfterTheAnimation) {
    auto box = open("提示");
    EXPECT_TRUE(child(*box, "iconHint1")->isVisible());
    EXPECT_FALSE(child(*box, "iconHint2")->isVisible());
    tapNode(*child(*box, "btnHint"));
    EXPECT_TRUE(box->isTicked());
    EXPECT_FALSE(child(*box, "iconHint1")->isVisible());
    EXPECT_TRUE(child(*box, "iconHint2")->isVisible());
    tapNode(*child(*box, "btnHint"));
    // Two more taps clear the mark and set it again, so the choice handed over is true.
    tapNode(*child(*box, "btnHint"));

    tapNode(*child(*box, "btnOk"));
    EXPECT_FALSE(closedWith.has_value());  // not before the closing animation
    EXPECT_FALSE(static_cast<eng::Widget*>(child(*box, "btnOk"))->isTouchEnabled());
    env.runFor(0.5f);
    EXPECT_EQ(closedWith, std::optional<bool>{true});
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(HintBoxTest, ATapOnTheBackdropClosesTheBoxWithTheChoice) {
    auto box = open("提示");
    tap({5, 5});
    env.runFor(0.5f);
    // The mark was not touched, so closing by the backdrop reports false; it still calls the close
    // function.
    EXPECT_EQ(closedWith, std::optional<bool>{false});
    EXPECT_EQ(box->getParent(), nullptr);
}

}  // namespace
