// How a layout's root sits on the visible window. A layout file says it with its top-level
// "screen" key: "fill" (scenes and full-screen popups: the root takes the window's size and
// lays its children out again by their placement against its edges) or "center" (framed
// popups: the root keeps its size). Either way the node holding the root (a view) stands at
// the window's centre, as seen from wherever it was added, and the root is anchored at its
// centre at the holder's origin; so whatever is added to the holder at (0, 0) is centred on
// the window too. A root without the key is placed by whoever adds it (parts of screens:
// plots, labels, bars).
#pragma once

#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace eng {

enum class ScreenFit { Fill, Center };

// The fit named by a layout ("fill", "center"); nothing for any other text.
std::optional<ScreenFit> screenFitNamed(const std::string& name);

void setScreenFit(Node& root, ScreenFit fit);
std::optional<ScreenFit> getScreenFit(Node& root);

// The visible window in world coordinates (design points).
Rect visibleWindow();

// The window's centre in world coordinates.
Vec2 visibleCentre();

// Puts the holder and the root, its child, where the root's fit says; nothing for a root
// without one.
void fitToScreen(Node& holder, Node& root);

}  // namespace eng
