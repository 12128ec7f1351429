// Operations on nodes that screens and widgets share: searching, visibility and hit tests,
// and the flying-coin effect.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

namespace fw::tools {

// The first node of that name below the root: its direct children first, then each
// child's subtree in order.
eng::Node* seekChild(eng::Node* root, std::string_view name);
// The node and every ancestor are visible.
bool isAncestorsVisible(const eng::Node* node);
// Whether a world point lies on the node (its content rectangle, edges included).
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

}  // namespace fw::tools
