// What the farm's views share: their managers, the looping bubbles, the growth
// sparkle, the countdown text and the rising "+N" tip of a harvest.
#pragma once

#include <string>

#include "G.h"
#include "app/models/MainGame.h"
#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

namespace fw::farm {

template <class M>
M& mgr() {
    return G::MainGame().get<M>();
}

void toast(const std::string& text);
void playSound(const std::string& file);
// The new-player guide runs.
bool guideRuns();
// The farm was not read in this login: true, after the toast that says so.
bool refusedAsReadOnly();
// Rewarded videos of the role left today.
double videosLeft(int role);

// Shows a bubble and restarts its timeline from frame 0, looping, when it was hidden; hides
// it and pauses its timeline. A bubble already showing keeps playing.
void showBubble(eng::Node* bubble, bool visible);
// The sparkle: shows, plays its timeline once from frame 0 and restarts its particles;
// hides again at the timeline's last frame.
void playEffect(eng::Node* effect);
// The minutes within the hour and the seconds of a countdown, "%02d:%02d".
std::string countdownText(double seconds);
// The tip shows the ingredient's picture and "+n" at its home position, rises 50 points
// over 0.5 s, stays 0.5 s and hides.
void playHarvestTip(eng::Node* tip, eng::Vec2 home, int foodId, int n);
// A whole number from lo to hi, both included (hi below lo gives lo).
int randomCount(int lo, int hi);

}  // namespace fw::farm
