// The two notices: the two-line notice draws its lines as rich text (colour markup
// coloured, a missing line empty), and the reset notice shows its figure and confirms once.
#include "TaskScreenFixture.h"
#include "app/lobby/popui/popAdsNotice.h"
#include "app/lobby/popui/popNotice.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/Label.h"

namespace tasktest {
namespace {

// Keeps the opened popup in the inherited `view` and reads its text back by walking the label
// nodes.
class Notices : public TaskScreenFixture {
  protected:
    // `view` holds the notice, so the returned pointer must not be used after `view` is
    // reassigned. The half second lets the popup finish opening before a test looks at it.
    fw::popNotice* openNotice(const Json& lines) {
        view = fw::G::app().createView(fw::popNotice::kPath, fw::EventArgs::of(lines));
        scene->addChild(view);
        env.runFor(0.5f);
        return static_cast<fw::popNotice*>(view.get());
    }
    // The colours of the label's runs of text, in order.
    static std::vector<eng::Color3B> colours(eng::Node& label) {
        std::vector<eng::Color3B> out;
        std::function<void(eng::Node&)> walk = [&](eng::Node& n) {
            // Labels without text are skipped, so the size of the result counts visible runs and
            // an index into it means a position in the sentence.
            if (auto* l = dynamic_cast<eng::Label*>(&n); l && !l->getString().empty()) {
                const eng::Color4B c = l->getTextColor();
                out.push_back({c.r, c.g, c.b});
            }
            for (const auto& c : n.getChildren()) walk(*c);
        };
        walk(label);
        return out;
    }
    static std::string shownText(eng::Node& label) {
        std::string out;
        std::function<void(eng::Node&)> walk = [&](eng::Node& n) {
            if (auto* l = dynamic_cast<eng::Label*>(&n)) out += l->getString();
            for (const auto& c : n.getChildren()) walk(*c);
        };
        walk(label);
        return out;
    }
};

TEST_F(Notices, LinesAreRichTextAndAMissingLineIsEmpty) {
    auto* notice = openNotice(Json::array({"恭喜<color 255,0,0>鱼塘</color>成功升级到2级"}));
    eng::Node* frame = view->getResourceNode()->getChildByName("bgFrame");
    EXPECT_FALSE(frame->getChildByName("t1")->isVisible());
    EXPECT_FALSE(frame->getChildByName("t3")->isVisible());
    ASSERT_NE(notice->line(1), nullptr);
    EXPECT_EQ(shownText(*notice->line(1)), "恭喜鱼塘成功升级到2级");  // no raw tags
    const auto runs = colours(*notice->line(1));
    // The markup splits the sentence into three runs: 恭喜, the red 鱼塘, then the rest. The assertion
    // must stop the test here, because runs[1] is read next.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].r, 255);
    EXPECT_EQ(runs[1].g, 0);
    EXPECT_NE(runs[0].r, runs[1].r);
    // The rich line takes the place of the hidden t1, so it must stand where the layout put that
    // node.
    EXPECT_EQ(notice->line(1)->getPosition(), frame->getChildByName("t1")->getPosition());
    ASSERT_NE(notice->line(2), nullptr);
    EXPECT_EQ(shownText(*notice->line(2)), "");

    // Anything but a list is no lines.
    notice = openNotice(Json("两行"));
    EXPECT_EQ(shownText(*notice->line(1)), "");
    // The handler is called by its name, and the popup leaves its parent within the half second
    // that follows.
    view->callEventFunc("onClickClose");
    env.runFor(0.5f);
    EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(Notices, TheResetNoticeShowsItsFigureAndConfirmsOnce) {
    // With null data the figure falls back to 0, shown as "+0", and the empty callback must not be
    // called when the button is pressed.
    auto notice = fw::popAdsNotice::PopUi({}, Json());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getParent(), scene.get());
    EXPECT_EQ(notice->getLocalZOrder(), fw::popAdsNotice::kDepth);
    eng::Node* frame = notice->getResourceNode()->getChildByName("bgFrame");
    EXPECT_EQ(text(frame, "p2.t1"), "+0");
    EXPECT_EQ(text(frame, "Node.Text_tips"), fw::popAdsNotice::kBannerText);
    auto* confirm = static_cast<eng::Widget*>(frame->getChildByName("Button_1"));
    notice->doButton(confirm);  // without a callback it only goes
    EXPECT_EQ(notice->getParent(), nullptr);

    int confirmed = 0;
    // The figure is the first element of the list, so {3, 9} shows "+3".
    notice = fw::popAdsNotice::PopUi([&] { ++confirmed; }, Json::array({3, 9}));
    frame = notice->getResourceNode()->getChildByName("bgFrame");
    EXPECT_EQ(text(frame, "p2.t1"), "+3");
    click(frame->getChildByName("Button_1"));
    EXPECT_EQ(confirmed, 1);
    // No time is run after the click, so the notice has to detach itself within the button's
    // handler.
    EXPECT_EQ(notice->getParent(), nullptr);
}

}  // namespace
}  // namespace tasktest
