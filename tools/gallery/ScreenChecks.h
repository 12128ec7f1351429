// What a player would find wrong with a view on screen, each a line of text:
// - its layout root not wholly inside the window;
// - a visible widget with a tap handler that takes no touches;
// - a visible, enabled button or touchable widget whose centre lies outside the window, or
//   where a tap at its centre reaches another widget first (other than one covering the
//   whole of it, as a lock covers what it locks);
// - an image it names that no file gives (every node, shown or not, with the images of
//   every state of its buttons);
// - a text cut by its box: a text area or a label box too small for its lines, or a text
//   standing on a button, image or panel that holds it and running out of it;
// - an avatar (a player's clipped head in its icon node) in a node without a size of its
//   own, or drawn as a sliver of its node (less than half of it either way);
// - asked for a screen whose entries are fixed (the lobby), a widget binding a handler
//   that is none of them;
// - a view that takes the presses meant for the screen beneath it and that no tap leads
//   out of (checkWayOut).
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace gallery {

// The node's names from below the root (or from the scene) down to it: "\"bg.btnOk\"".
std::string nodeName(const eng::Node& node, const eng::Node* root = nullptr);

// The node's content box in world coordinates.
eng::Rect worldBox(const eng::Node& node);

// What the node shows, in world coordinates: its box, or for a node without a size the
// boxes of what it draws (backdrops left out).
eng::Rect contentBox(eng::Node& node);

// The widgets a player can tap under the node: visible (or only transparent), enabled with
// every ancestor, touch enabled, and not scrolled out of a clipping container; backdrops
// and scrolling containers (reached through what they hold) excepted.
std::vector<eng::Node*> tappables(eng::Node& root);

// The nodes a tap at the point reaches, front-most first: those whose listeners take the
// press (an overlay that lets it through comes first). The tap is cancelled afterwards,
// so no click handler runs.
std::vector<eng::Node*> tapClaimants(eng::Vec2 worldPoint);
// The first of them, or nullptr.
eng::Node* tapTarget(eng::Vec2 worldPoint);

std::vector<std::string> checkPlacement(eng::Node& root, const eng::Rect& window);
std::vector<std::string> checkTaps(eng::Node& root, const eng::Rect& window);
std::vector<std::string> checkImages(eng::Node& root);
std::vector<std::string> checkTexts(eng::Node& root);
std::vector<std::string> checkHeads(eng::Node& root);

// The widgets under the root, views it holds left out, that bind a callback not among the
// handlers.
std::vector<std::string> checkBindings(eng::Node& root, const std::set<std::string>& handlers);

// All of the above but the bindings, for a view's layout root.
std::vector<std::string> checkScreen(eng::Node& root);

// ---- a way out

// Points along the window's edges, where no popup's frame reaches.
std::vector<eng::Vec2> edgePoints(const eng::Rect& window);
// The edge points where a press is taken by the view (the node itself or what it holds) and
// reaches nothing beneath it: none when the view leaves the screen beneath to the player.
std::vector<eng::Vec2> blockedPoints(eng::Node& view, const eng::Rect& window);
// Whether the view is no longer shown on the running scene.
bool leftScreen(const eng::Node& view);

// A tap that may lead out of a view.
struct Exit {
    std::string name;  // the control, or "a tap at (x, y)" on what blocks
    eng::Vec2 at;
};
// The view's controls that a tap reaches, those named as a way out (close, back, OK ...)
// first, and a tap on what blocks the window's edge; never the log-out button.
std::vector<Exit> exitsOf(eng::Node& view, const eng::Rect& window);

// Opens the view anew for the next try; nullptr when it cannot be.
using Reopen = std::function<eng::Node*()>;
// Taps at the window point and lets the screen answer it.
using TapAt = std::function<void(eng::Vec2)>;
// A view that blocks the screen beneath must have a way out: a tap on one of its exits after
// which it has left the screen (a press that closes it counts). Each exit is tried on a fresh
// view (the first on the one open), at most `tries` of them.
std::vector<std::string> checkWayOut(eng::Node& view, const eng::Rect& window, const Reopen& reopen,
                                     const TapAt& tap, std::size_t tries = 10);

}  // namespace gallery
