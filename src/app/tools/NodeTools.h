// Operations on nodes that screens and widgets share: searching, visibility, enabled state
// and hit tests, the flying-coin effect, a progress bar that glides to a value, and
// skeletal animations from their files.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"

namespace eng {
class LoadingBar;
class Node;
class SkeletonAnimation;
}  // namespace eng

namespace fw::tools {

// The first node of that name below the root: its direct children first, then each
// child's subtree in order.
eng::Node* seekChild(eng::Node* root, std::string_view name);
// The node and every ancestor are visible.
bool isAncestorsVisible(const eng::Node* node);
// The node and every ancestor are visible and, where they are widgets, enabled.
bool isAncestorsEnabled(const eng::Node* node);
// Whether a world point lies on the node: a widget answers by its own hit test, any other
// node by its content rectangle (edges included).
bool hitTestNode(const eng::Node* node, eng::Vec2 worldPoint);

// The screen's centre in world space.
eng::Vec2 screenCentre();

// Copies of the end node pop up around the screen's centre, grow, wait and fly to the end
// node one after the other; with `pulseEnd` the end node pulses once per coin. The
// per-coin callback gets (count, i); the end callback runs after the last coin.
struct FlyGold {
    eng::Node* runNode = nullptr;  // the running scene when absent
    int count = 20;
    bool pulseEnd = false;
    std::function<void()> onEnd;
    std::function<void(int count, int i)> onCoin;
};
void playFlyGold(eng::Node& endNode, const FlyGold& options = {});

// Glides the bar from the percentage it shows to `percent` over `seconds`, then calls
// `onEnd`. A second call starts from what the bar shows at that moment.
void runFadeProgress(eng::LoadingBar& bar, float percent, float seconds,
                     std::function<void()> onEnd = {});

// A skeletal animation from `path` + ".json" and `path` + ".atlas"; null when the files
// cannot be read.
std::shared_ptr<eng::SkeletonAnimation> createSkeletonAnimation(const std::string& path,
                                                                float scale = 1.f);

}  // namespace fw::tools
