// The steps of a test that plays the client by hand in the window: the views it finds on
// the running scene, the mouse taps it makes on them (each must reach what it means), the
// frames it waits for the next screen, and the numbered pictures it keeps of the way.
#pragma once

#include <functional>
#include <string>

#include "gallery/Mouse.h"

namespace eng {
class Node;
}
namespace fw {
class ViewBase;
}

namespace gallery {

class Stage;

class Road {
  public:
    // Frames a step may take to lead to the next screen (the stand-ins answer over loopback).
    static constexpr int kPatience = 1800;

    // Pictures go to `folder` (made when missing, emptied first on a stage with a window),
    // named "01-<name>.png" on.
    Road(Stage& stage, std::string folder);

    // The shown view of that name anywhere on the running scene, or nullptr.
    static fw::ViewBase* view(const std::string& name);
    // A part of a view's layout by its dotted path from the layout's root, or nullptr.
    static eng::Node* part(const fw::ViewBase* owner, const std::string& path);
    // What a tap at the node's middle would reach instead of the node ("nothing" when
    // nothing), or an empty text when the node takes it (an overlay that lets the press
    // through may come first).
    static std::string missedBy(const eng::Node& target);

    // A tap at the node's middle through the window.
    void tap(const eng::Node& target) { mouse_.tap(target); }
    Mouse& mouse() { return mouse_; }
    // Frames until `done` answers true; whether it did within the patience.
    bool reaches(const std::function<bool()>& done, int patience = kPatience);
    // One frame drawn and kept as the next numbered picture; whether it was saved.
    bool shoot(const std::string& name);

  private:
    Stage& stage_;
    Mouse mouse_;
    std::string folder_;
    int shot_ = 0;
};

}  // namespace gallery
