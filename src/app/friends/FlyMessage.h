// The messages left at a farm as bullet comments: each message, with its writer's avatar,
// slides from beyond the right edge of the screen to beyond the left along one of three
// lanes, at most one launch a frame. The scroller fetches the owner's list, plays what this
// device has not played for that owner yet, and takes the visitor's own new message at once.
// Its origin is the left edge of the screen; the lanes lie below it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/Json.h"
#include "engine/scene/Node.h"
#include "mvc/HasSignals.h"

namespace fw {

class RichTextFormat;

class FlyMessage : public eng::Node {
  public:
    static constexpr const char* kLayout = "common/danmu/Node.csb";
    static constexpr const char* kHeadMask = "common/danmu/danmu_touxing_bg.png";
    static constexpr int kMaxLanes = 3;
    static constexpr float kLaneHeights[kMaxLanes] = {50.f, 130.f, 210.f};
    static constexpr float kSpeed = 100.f;
    static constexpr float kBackgroundExtra = 78.f;

    // A whole number from lo to hi, both included.
    using RandomFn = std::function<int(int lo, int hi)>;

    struct Bullet {
        eng::NodePtr node;
        std::shared_ptr<RichTextFormat> label;
        float length = 0.f;  // the background's length
        std::optional<std::int64_t> msgid;
    };

    // Owner: the player's own id when none is given.
    static std::shared_ptr<FlyMessage> create(std::optional<std::int64_t> owner = std::nullopt,
                                              bool friendMode = false, int lanes = kMaxLanes);
    // A scroller of the player's own messages on the node, at the position (the screen's
    // top-left corner seen from its centre when none is given).
    static std::shared_ptr<FlyMessage> addTo(eng::Node& node,
                                             std::optional<eng::Vec2> position = std::nullopt,
                                             int lanes = kMaxLanes);

    FlyMessage(std::optional<std::int64_t> owner, bool friendMode, int lanes);
    std::string_view getDescription() const override { return "FlyMessage"; }

    // Another owner: the queue is emptied, the bullets on screen stop and go back to the
    // pool without their ids being kept, and the new owner's list is asked for.
    void resetUser(std::optional<std::int64_t> owner = std::nullopt);
    // Replaces the queue with the list sorted by msgid (the own messages not yet launched
    // stay at its end); a list that is not an array changes nothing.
    void InitMessageData(const eng::Json& list);
    // Appends a message, or each message of a list, to the queue.
    void InsertMessageData(const eng::Json& messages);

    std::int64_t owner() const { return owner_; }
    bool friendMode() const { return friendMode_; }
    int laneCount() const { return lanes_; }
    const std::deque<eng::Json>& queue() const { return queue_; }
    const std::vector<Bullet>& lane(int number) const { return lanesOf_.at(number - 1); }
    std::size_t pooled() const { return pool_.size(); }
    void setRandom(RandomFn random) { random_ = std::move(random); }
    // Asks for the owner's list (the web request by default).
    void setFetch(std::function<void(std::int64_t owner)> fetch) { fetch_ = std::move(fetch); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

  private:
    void takeList(bool ok, const eng::Json& reply, std::int64_t owner);
    void requestList();
    // The lane that takes the next bullet (1..lanes), if any.
    std::optional<int> chooseLane() const;
    float startX(int lane);
    void launch(int lane, eng::Json message);
    Bullet takeNode();
    void landed(int lane);
    float screenWidth() const;

    std::int64_t owner_;
    bool friendMode_;
    int lanes_;
    std::deque<eng::Json> queue_;
    std::vector<std::vector<Bullet>> lanesOf_;
    std::vector<Bullet> pool_;
    std::vector<ScopedSubscription> subs_;
    RandomFn random_;
    std::function<void(std::int64_t)> fetch_;
};

using FlyMessagePtr = std::shared_ptr<FlyMessage>;

}  // namespace fw
