// The left mouse button played through the window's own events, as a person plays the
// client: a tap at the middle of a widget, and a drag from one point to another. Every
// press, move and release takes one frame of the stage. On a stage drawn in memory (no
// window) they are handed to the touch dispatcher as one finger.
#pragma once

#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

namespace gallery {

class Stage;

class Mouse {
  public:
    explicit Mouse(Stage& stage) : stage_(stage) {}

    // The middle of the node's box, in design points.
    static eng::Vec2 middleOf(const eng::Node& node);

    void press(eng::Vec2 designPoint);
    void moveTo(eng::Vec2 designPoint);
    void release(eng::Vec2 designPoint);
    // A press and a release at the node's middle.
    void tap(const eng::Node& node);
    // A press at `from`, moves to `to` in `steps` frames, and the release there.
    void drag(eng::Vec2 from, eng::Vec2 to, int steps = 8);

  private:
    void button(bool down, eng::Vec2 designPoint);

    Stage& stage_;
};

}  // namespace gallery
