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
// - and, asked for a screen whose entries are fixed (the lobby), a widget binding a handler
//   that is none of them.
#pragma once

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

// The widgets under the root, views it holds left out, that bind a callback not among the
// handlers.
std::vector<std::string> checkBindings(eng::Node& root, const std::set<std::string>& handlers);

// All of the above but the bindings, for a view's layout root.
std::vector<std::string> checkScreen(eng::Node& root);

}  // namespace gallery
