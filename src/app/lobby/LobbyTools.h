// Small helpers of the lobby's screens and characters: delayed calls as actions of a node
// (they end with the node), timeline playback on a loaded layout node, skeleton figures
// that fall back to a placeholder, speech bubbles kept inside the window, and the light
// levels the guide shows.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/SkeletonAnimation.h"

namespace fw::lobby {

// Runs `fn` after `seconds` as an action of the node; returns the action (tag it to stop it).
eng::Action* delayCall(eng::Node& node, float seconds, std::function<void()> fn);
// Plays the node's timeline from frame 0, looping or once; false without a timeline.
bool playFromStart(eng::Node* node, bool loop);
// Plays the node's named animation; false without a timeline or without that animation.
bool playNamed(eng::Node* node, const std::string& animation, bool loop);
// Plays the first animation once, then the second looping; false without a timeline.
bool playThenLoop(eng::Node* node, const std::string& first, const std::string& then);
// The skeleton "<path>.json" at the scale, or a placeholder when the file is missing.
std::shared_ptr<eng::SkeletonAnimation> figure(const std::string& path, float scale = 1.f);

// A character of the lobby drawn in front of those higher on the screen.
class YSorted {
  public:
    virtual ~YSorted() = default;
    virtual float getY() const = 0;
};

// Lets a tint of the node reach everything under it as it stands now, so that what the
// code adds to the lobby dims with it.
void cascadeColour(eng::Node& node);

// Puts a speech bubble at `home` (in its parent's space) beside its speaker, then moves it
// just as far as keeps all it shows inside the window, `margin` points from the edges.
void keepInWindow(eng::Node& bubble, eng::Vec2 home, float margin = 6.f);

// Light levels: -1 dimmed, 1 full brightness whatever the containers show, 0 the look of
// the container again.
inline constexpr int kDim = -1, kContainer = 0, kLit = 1;
void setLight(eng::Node& node, int level);
int getLight(const eng::Node& node);

}  // namespace fw::lobby
