/*
 * Shows toasts and the log list through fw::G::app() and inspects the nodes they leave in the
 * running scene. The toast tests share a fixture that resets the process state, starts the first
 * frame and writes a 300 by 80 background picture; the log test does its own reset. Tests advance
 * time with env.runFor and then check opacity, position and callbacks at that moment. Toasts are
 * found by their tag, the log's nodes by their z-order.
 */
#include <gtest/gtest.h>

#include "G.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/TableView.h"
#include "mvc/AppBase.h"
#include "mvc/AppEvents.h"
#include "mvc/Toast.h"
#include "support/TestEnv.h"
#include "support/TestImages.h"

namespace {

using fw::EventArgs;

class ToastTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fw::G::resetProcessForTests();
        fw::G::startFrame();
        // The helpers dereference the running scene unchecked, so one frame runs here before a
        // test asks for it.
        env.runFrames(1);
        background = env.writable() + "toastbg.png";
        fwtest::writePng(env.writable(), "toastbg.png", 300, 80);
    }
    void TearDown() override { fw::G::resetProcessForTests(); }

    eng::Node* toast() { return env.director().getRunningScene()->getChildByTag(fw::Toast::kTag); }
    eng::Scale9Sprite* backgroundOf(eng::Node* holder) {
        for (const auto& c : holder->getChildren()) {
            if (auto* s = dynamic_cast<eng::Scale9Sprite*>(c.get())) return s;
        }
        return nullptr;
    }

    fwtest::TestEnv env;
    std::string background;
};

TEST_F(ToastTest, AToastFadesInStaysThenRisesFadesAndCallsBack) {
    bool done = false;
    fw::G::app().showFadeOnTop("收获成功", std::nullopt, background, [&] { done = true; });
    eng::Node* holder = toast();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getLocalZOrder(), fw::Toast::kDepth);
    eng::Vec2 centre{env.director().getVisibleSize().width / 2,
                     env.director().getVisibleSize().height / 2};
    EXPECT_EQ(holder->getPosition(), centre);
    EXPECT_EQ(holder->getOpacity(), 0);

    // The times add up: fully opaque by 0.55 s, still so at 2.45 s, partly faded at 3.05 s, gone
    // with its callback run by 3.65 s.
    env.runFor(0.55f);
    EXPECT_EQ(holder->getOpacity(), 255);
    env.runFor(1.9f);  // still holding at 2.45 s
    EXPECT_EQ(holder->getOpacity(), 255);
    EXPECT_EQ(holder->getPosition(), centre);
    env.runFor(0.6f);  // rising and fading
    EXPECT_LT(holder->getOpacity(), 255);
    EXPECT_GT(holder->getPositionY(), centre.y);
    EXPECT_FALSE(done);
    env.runFor(0.6f);
    EXPECT_TRUE(done);
    EXPECT_EQ(toast(), nullptr);
}

TEST_F(ToastTest, TheBackgroundKeepsItsOwnSizeForShortTextsAndGrowsForLongOnes) {
    fw::G::app().showFadeOnTop("好", 2.f, background);
    auto* shortBg = backgroundOf(toast());
    ASSERT_NE(shortBg, nullptr);
    EXPECT_EQ(shortBg->getContentSize(), (eng::Size{300, 80}));
    // Both toasts carry the same tag, so the first must go before toast() can be relied on to find
    // the second.
    toast()->removeFromParent();

    std::string longText;
    for (int i = 0; i < 20; ++i) longText += "长";
    fw::G::app().showFadeOnTop(longText, 2.f, background);
    eng::Node* holder = toast();
    float labelWidth = 0;
    for (const auto& c : holder->getChildren()) {
        if (auto* l = dynamic_cast<fw::RichTextFormat*>(c.get())) labelWidth = l->getRaleW();
    }
    // The picture is 300 wide and the toast adds 150 to the text, so only a text wider than 150
    // makes it grow. Twenty characters of 32 come to 640 if they fit on one line, which asks for
    // 790.
    ASSERT_GT(labelWidth, 300.f - 150.f);
    EXPECT_FLOAT_EQ(backgroundOf(holder)->getContentSize().width, labelWidth + 150.f);
}

TEST_F(ToastTest, TheTextIsLaidOutAsMarkupCentredOnTheToast) {
    fw::G::app().showFadeOnTop("<color 255,0,0>红</color>字", 2.f, background);
    fw::RichTextFormat* label = nullptr;
    for (const auto& c : toast()->getChildren()) {
        if (auto* l = dynamic_cast<fw::RichTextFormat*>(c.get())) label = l;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontSize(), 32);
    EXPECT_EQ(label->getLineHeight(), 40);
    EXPECT_EQ(label->getMaxWidth(), env.director().getVisibleSize().width);
    EXPECT_EQ(fw::RichTextFormat::getFont(), fw::Toast::kFont);
    EXPECT_EQ(label->getRaleW(), 64);
    // Two 32-wide characters make 64, the tag taking no width, so the node sits 64 / 2 to the left
    // and 40 / 2 up.
    EXPECT_EQ(label->Node::getPosition(), (eng::Vec2{-32, 20}));  // the text's centre at 0, 0
    auto* first = dynamic_cast<eng::Label*>(label->getRoot()->getChildren().at(0).get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTextColor(), (eng::Color4B{255, 0, 0, 255}));
}

TEST_F(ToastTest, TwoToastsRunTheirWholeTimeTheLaterAboveTheEarlier) {
    int done = 0;
    fw::G::app().showFadeOnTop("一", 2.f, background, [&] { ++done; });
    env.runFor(1.f);
    fw::G::app().showFadeOnTop("二", 2.f, background, [&] { ++done; });
    const auto& children = env.director().getRunningScene()->getChildren();
    ASSERT_GE(children.size(), 2u);
    EXPECT_EQ(children.back()->getTag(), fw::Toast::kTag);
    // Now 3.6 s into the first toast but only 2.6 s into the second, so just one callback has run;
    // the last second brings the other to 3.6 s.
    env.runFor(2.6f);
    EXPECT_EQ(done, 1);
    env.runFor(1.f);
    EXPECT_EQ(done, 2);
}

TEST_F(ToastTest, ABlankToastShowsNothingAndEmitsNothing) {
    int covers = 0;
    auto s = fw::G::app().on(fw::kCloseNetCover, [&] { ++covers; });
    fw::G::app().showFadeOnTop("   ");
    fw::G::app().showFadeOnTop(nullptr);
    EXPECT_EQ(toast(), nullptr);
    EXPECT_EQ(covers, 0);
    // A number is taken as a notice code, and showing it emits kCloseNetCover once, unlike the two
    // blank calls above.
    fw::G::app().showFadeOnTop(17);
    EXPECT_EQ(covers, 1);
    EXPECT_NE(toast(), nullptr);
}

}  // namespace

namespace {

TEST(LogView, ShowsACopyOfTheLogAndATapBesideItHidesIt) {
    fwtest::TestEnv env;
    fw::G::resetProcessForTests();
    fw::G::startFrame();
    env.runFrames(1);
    auto& app = fw::G::app();
    app.insertLogStr("first");
    app.insertLogStr("second");
    app.showLogContent();
    env.runFrames(1);
    eng::Scene* scene = env.director().getRunningScene();
    eng::Node* holder = nullptr;
    eng::Node* closer = nullptr;
    for (const auto& c : scene->getChildren()) {
        if (c->getLocalZOrder() == 50000) holder = c.get();
        if (c->getLocalZOrder() == 65534) closer = c.get();
    }
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(closer, nullptr);
    app.insertLogStr("third");  // after the showing: not listed until the next one
    auto* list = [&]() -> eng::TableView* {
        for (const auto& c : holder->getChildren()) {
            if (auto* t = dynamic_cast<eng::TableView*>(c.get())) return t;
        }
        return nullptr;
    }();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->dataSource().numberOfCells(*list), 2u);

    eng::Size screen = env.director().getVisibleSize();
    // A press and release at one point, 20 below the top edge and so beside the list, count as the
    // tap that hides both nodes.
    env.director().getEventDispatcher().touchBegan(0, {screen.width / 2, screen.height - 20});
    env.director().getEventDispatcher().touchEnded(0, {screen.width / 2, screen.height - 20});
    EXPECT_FALSE(holder->isVisible());
    EXPECT_FALSE(closer->isVisible());

    // The holder and list pointers from the first showing are still used, so hiding must not
    // destroy these nodes; showing again refreshes the copy from 2 entries to 3.
    app.showLogContent();
    EXPECT_TRUE(holder->isVisible());
    EXPECT_EQ(list->dataSource().numberOfCells(*list), 3u);
    fw::G::resetProcessForTests();
}

}  // namespace
