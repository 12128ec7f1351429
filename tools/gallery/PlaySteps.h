// The checks a test makes while it plays the client in the window: the screen whole under a
// view, a tap that reaches what it means, and the next screen reached.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gallery/Road.h"

namespace gallery {

// A failure of the running test for each problem a player would find on the screen under
// `root` (else the view's own layout), each named by `name`.
void expectWhole(fw::ViewBase& view, const std::string& name, eng::Node* root = nullptr);

// A tap at the widget's middle through the window; a failure when there is no widget, or
// when the tap would reach another first (`what` names the widget).
void tapThrough(Road& road, eng::Node* target, const std::string& what);

// A tap through the window on the view's way out (its close or back control first, else the
// first of its other exits, ScreenChecks.h exitsOf), and frames until it has left the screen.
::testing::AssertionResult tapOut(Stage& stage, Mouse& mouse, eng::Node& view);

// Frames until `done`; a failure naming the step when it never comes.
::testing::AssertionResult reachesStep(Road& road, const std::string& what,
                                       const std::function<bool()>& done);

}  // namespace gallery
