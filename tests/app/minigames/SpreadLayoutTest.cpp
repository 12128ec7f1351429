// The seven-reel slot and the wishing well lay their parts out over the window in
// proportion to its size, from where the design of 750 × 1334 puts them.
#include "MiniGameFixture.h"
#include "app/lobby/popui/SlotView.h"
#include "app/lobby/popui/YaoQianView.h"

namespace minigametest {
namespace {

class SpreadLayout : public MiniGameFixture {};

TEST_F(SpreadLayout, PartsStandAtTheirDesignPlacesScaledByTheWindow) {
    // A window wider and taller than the design: 1000 × 1500 points.
    env.director().setFrameSize({1000, 1500});
    env.director().setDesignResolutionSize(1000, 1500, eng::ResolutionPolicy::ExactFit);
    const float sx = 1000.f / 750, sy = 1500.f / 1334;
    struct Case {
        const char* path;
        fw::EventArgs args;
        const char* part;
        eng::Vec2 design;
    };
    const Case cases[] = {
        {fw::SlotView::kPath,
         fw::EventArgs::of(1280000, std::function<void()>{}),
         "plank",
         {375, 760}},
        {fw::SlotView::kPath,
         fw::EventArgs::of(1280000, std::function<void()>{}),
         "closeNode",
         {375, 470}},
        {fw::YaoQianView::kPath, {}, "bg", {375, 667}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.part);
        auto* view = openInLobby<fw::ViewBase>(c.path, c.args);
        ASSERT_NE(view, nullptr);
        eng::Node* root = view->getResourceNode();
        eng::Node* part = root->getChildByName(c.part);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getPosition(), (eng::Vec2{c.design.x * sx, c.design.y * sy}));
        EXPECT_EQ(root->getContentSize(), (eng::Size{1000, 1500})) << "the layout fills the window";
        view->removeFromParent();
    }
}

}  // namespace
}  // namespace minigametest
