// A turn of the mouse wheel, played as the finger drag that scrolls what lies under the
// pointer: a press there, one move by the wheel's distance and a cancel, so the scroll view
// moves as it does under a finger, and what the press landed on (a button in a list) sees a
// drag that ends without a tap. Where no scroll view under the pointer can move that way,
// the turn does nothing: nothing else hears a press.
#pragma once

#include "engine/base/Geometry.h"

namespace eng {

class Director;
class Node;
class ScrollView;

namespace wheel {

// Design points the content moves for one notch of the wheel.
inline constexpr float kStep = 80.f;

// `notches`: x positive to the right, y positive away from the user. A vertical turn over a
// list that only scrolls sideways moves it sideways (away from the user is to the left).
// True when a drag was played.
bool turn(Director& director, Vec2 designPoint, Vec2 notches);

// The front-most scroll view under the point (world coordinates) that can scroll along the
// turn's way: shown, enabled with its ancestors, taking touches, inside every clipping
// ancestor, and with more content than it shows along that way.
ScrollView* scrollViewAt(Node& root, Vec2 worldPoint, Vec2 notches);

// The finger's move for the turn over that scroll view, in design points.
Vec2 dragFor(const ScrollView& view, Vec2 notches);

}  // namespace wheel
}  // namespace eng
