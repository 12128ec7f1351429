// Small helpers over nodes: walking a node and everything below it, global depths,
// converting points between nodes, a value counting up over time, one-shot timers, grey
// looks, a radial progress, a screen shake, image names of sprites, a clipped progress and
// a point-in-polygon test.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Scheduler.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/SpriteFrame.h"

namespace fw::tools {

// Calls `fn` on the node, then on every child in child order, recursively, then on the
// widget's own look (its renderer) when that is another node.
void ForEachChild(eng::Node* node, const std::function<void(eng::Node&)>& fn);
void setGlobalZOrder(eng::Node* node, float z);
// A point of node A's space in node B's space.
eng::Vec2 transformPos(const eng::Node* a, eng::Vec2 p, const eng::Node* b);

// Counts from `from` to `to` over the seconds, on the node's per-frame update. The callback
// gets the value with `finished` (absent for the first call, made at once); returning true
// ends the count. The node's "stopFunc" (a std::function<void()>) ends it at once with
// (to, true).
using CountCallback = std::function<bool(double value, std::optional<bool> finished)>;
void numberGO(eng::Node* node, double from, double to, double seconds, CountCallback callback);
constexpr const char* kStopFunc = "stopFunc";

// One-shot timers on the engine's scheduler.
eng::Scheduler::Id startScheduleTask(float seconds, std::function<void()> callback);
void stopScheduleTask(std::optional<eng::Scheduler::Id> entry);

// Greys a node out, or back, by its kind: sprites take the grey program, nine slices their
// grey state, image views pass it on, buttons are disabled; other kinds stay as they are.
void setSpriteGray(eng::Node* node, bool gray);
// A radial progress over the image (a sprite-frame name, else a file), running backwards.
eng::ProgressTimerPtr createRotaProgress(const std::string& image);
// Shakes the target up and down by up to 10 points for the seconds.
void shakeScreen(eng::Node* target, float seconds);

// The image a node shows: a sheet frame's name when the node shows one of a sheet beside
// its texture, else the texture's path (below "res/"); empty for a node without an image.
std::string getFileNameByNodeInPlist(eng::Node* node);
// The name under which the sheet lists that frame; empty when none does.
std::string getFileNameBySpriteFrame(const std::string& sheet, const eng::SpriteFramePtr& frame);

// A left-to-right progress made of a sprite: the sprite moves into a clipping node whose
// stencil widens with the percentage.
class ProgressClip : public eng::ClippingNode {
  public:
    void setPercent(float percent);
    float getPercent() const { return percent_; }

  private:
    friend std::shared_ptr<ProgressClip> toProgressEx(const eng::SpritePtr& sprite);
    eng::Scale9SpritePtr stencil_;
    float width_ = 0.f;
    float percent_ = 100.f;
};
std::shared_ptr<ProgressClip> toProgressEx(const eng::SpritePtr& sprite);

// Whether the point lies inside the polygon (an odd number of crossing edges).
bool inPolygon(const std::vector<eng::Vec2>& vertices, eng::Vec2 point);

}  // namespace fw::tools
