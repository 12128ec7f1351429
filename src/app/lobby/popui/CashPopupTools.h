// What the money popups share: amounts in yuan cut to the cent, the intro-then-loop
// timeline playback, the dark backdrop behind a popup, rolling money labels, the wobble of
// a claimable label, and the few advert calls they make.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace eng {
class Node;
}

namespace fw {

class ViewBase;

namespace cashpopup {

// An amount of 10000 units to the yuan as "%.2f" yuan, cut (never rounded) to the cent.
std::string yuanText(double units);

// Plays `first` once on the node's timeline, then loops `loop`. False without a timeline
// or without the first animation.
bool playThenLoop(eng::Node* node, const std::string& first = "animation0",
                  const std::string& loop = "animation1");
// Runs a top-level layout's own timeline on its root (nested layouts get theirs when
// loaded), so that the calls above find it.
void runOwnTimeline(eng::Node* root, const std::string& layout);
// Loops one animation of the node's timeline.
bool loop(eng::Node* node, const std::string& animation);
// The node of an animation layout with its timeline, paused at its first frame and found
// again with eng::Timeline::of; nullptr (the reason in the log) when it cannot be made.
std::shared_ptr<eng::Node> animationNode(const std::string& layout);

// The row of a table cell: the cell's child "item", made once from a copy of the row
// template (shown, anchored and placed at the cell's corner).
eng::Node* cellItem(eng::Node& cell, const eng::Node& rowTemplate);

// Puts a touch-swallowing dark backdrop (opacity 180) behind the view's layout.
void putBackdrop(ViewBase& view);

// Shows balance units on a text label in yuan with two decimals, cut to the fen. Rolling,
// the label runs linearly from the value it showed last (0 at first) to the new one over
// half a second, frame by frame, and ends exactly on it; otherwise it is set at once.
inline constexpr float kRollSeconds = 0.5f;
void showYuan(eng::Node* label, std::int64_t units, bool roll);

// The wobble of a claimable label: to +degrees in 0.3 s, -degrees in 0.6 s, +degrees in 0.6 s,
// -degrees in 0.6 s, back in 0.3 s, a rest of 0.9 s, for ever. Starting a running wobble
// does nothing; stopping puts the node upright.
void wobble(eng::Node* node, float degrees);
void stopWobble(eng::Node* node);
bool wobbling(eng::Node* node);

// The advert calls of the money popups, by default those of the advert tools; a rewarded
// video answers at once that none was played until the advert flow offers one. Tests
// replace them.
struct Adverts {
    // True when no native, banner or interstitial advert is on screen.
    std::function<bool()> canShow;
    // One step of the interstitial counter; true when an interstitial started.
    std::function<bool()> playInner;
    // Asks for the half-screen native advert with certainty.
    std::function<void()> playNative;
    std::function<void()> closeNative;
    // How long the banner has been on screen, in seconds; nothing without one.
    std::function<std::optional<double>()> bannerAge;
    std::function<void()> closeBanner;
    // Plays a rewarded video for the ad role; `answered` gets whether it played.
    std::function<void(int uiType, std::function<void(bool played)> answered)> playRewarded;

    static Adverts defaults();
};

}  // namespace cashpopup
}  // namespace fw
