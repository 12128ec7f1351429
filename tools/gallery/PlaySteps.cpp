/*
 * Turns what the screen checks and the road find into GoogleTest results. Two of the helpers
 * record failures in the running test themselves, and the other two return an AssertionResult that
 * the caller has to assert on. Waiting is done by running frames of the stage until a condition
 * holds or the patience runs out.
 */
#include "gallery/PlaySteps.h"

#include "engine/ui/ScreenFit.h"
#include "gallery/ScreenChecks.h"
#include "gallery/Stage.h"
#include "mvc/ViewBase.h"

namespace gallery {

void expectWhole(fw::ViewBase& view, const std::string& name, eng::Node* root) {
    if (!root) root = view.getResourceNode();
    if (!root) return;
    for (const std::string& p : checkScreen(*root)) ADD_FAILURE() << name << ": " << p;
}

void tapThrough(Road& road, eng::Node* target, const std::string& what) {
    // The assertion returns from this function alone: the calling test goes on, with its failure
    // recorded.
    ASSERT_NE(target, nullptr) << "no " << what << " to tap";
    const std::string missed = Road::missedBy(*target);
    // A missed target is recorded but still tapped.
    EXPECT_TRUE(missed.empty()) << "a tap on " << what << " would reach " << missed;
    road.tap(*target);
}

::testing::AssertionResult tapOut(Stage& stage, Mouse& mouse, eng::Node& view) {
    const eng::NodePtr keep = view.self();  // looked at after it has gone
    const std::vector<Exit> exits = exitsOf(view, eng::visibleWindow());
    if (exits.empty()) return ::testing::AssertionFailure() << "no way out to tap";
    // The stored point is pressed rather than a widget, since an exit may be a bare point at the
    // window's edge.
    mouse.press(exits.front().at);
    mouse.release(exits.front().at);
    if (stage.runUntil([&view] { return leftScreen(view); }, Road::kPatience))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a tap on " << exits.front().name << " left it open";
}

::testing::AssertionResult reachesStep(Road& road, const std::string& what,
                                       const std::function<bool()>& done) {
    if (road.reaches(done)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "never reached: " << what;
}

}  // namespace gallery
