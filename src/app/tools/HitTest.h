// Touches on the visible pixels of an irregular image: the host's hit tester of an image
// (`loadFile`) and two ways of putting it on a node. The node is expected to show the image
// unscaled in its own space, with the image's size as its content size; touch points are
// taken in the node's space with y counted from the node's top.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/ui/ImageHitTest.h"
#include "engine/ui/Widget.h"

namespace eng {
class Node;
}

namespace fw::HitTest {

using Tester = eng::HitTesterPtr;
using Phase = eng::Widget::TouchEventType;

// What loadFile is given: the image, then two values passed on as callers give them. The
// threshold is the alpha (0 to 255) a pixel must exceed to count as opaque; the second
// value is taken and not read (the one caller that passes it passes it empty).
struct ImageArgs {
    std::string image;
    std::string second;
    int threshold = 0;
};

// The hit tester of the image, or null when it cannot be loaded.
Tester loadFile(const ImageArgs& args);

// A swallowing touch listener on the node (scene-graph priority) that claims a touch that
// begins on an opaque pixel while the node and every ancestor are visible and enabled.
// Gives the hit tester (null when the image could not be loaded: nothing is claimed).
Tester imageHitTest(eng::Node& node, const ImageArgs& args);

// The same listener reporting to `callback` (node, phase, point, tester): its answer on
// BEGAN decides whether the touch is claimed (no callback: claimed); ENDED becomes CANCELED
// when the end point fails the test; CANCELED comes without a point.
using Callback = std::function<bool(eng::Node& node, Phase phase, std::optional<eng::Vec2> point,
                                    const Tester& tester)>;
Tester imageHitTestEx(eng::Node& node, Callback callback, const ImageArgs& args);

// A world point in the node's space with y counted from the node's top.
eng::Vec2 flippedPoint(const eng::Node& node, eng::Vec2 worldPoint);
// Whether the node can take the touch at the world point: it and its ancestors are visible
// and enabled, and the tester answers true at the flipped point.
bool passes(const eng::Node& node, const Tester& tester, eng::Vec2 worldPoint);

}  // namespace fw::HitTest
