// A layout's timeline: keyframed tracks that animate the properties of the layout's nodes,
// counted in frames at 60 per second, with named animations (frame ranges), named frame
// events and callbacks. It is an action: run it on the layout's root, then play a range or
// a named animation, looped or once.
//
// Playing goes frame by frame from the start frame to the end frame; every frame entered
// applies the tracks, sends the frame's events, then calls the callbacks added for that
// frame. On the end frame the last-frame callback is called; a looping playback then goes
// on from the start frame (the end of one pass is the start of the next), a single one
// stops there. Callbacks may change the playback; the change takes effect at once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/scene/Action.h"

namespace eng {

class Node;

struct TimelineKeyframe {
    int frame = 0;
    Json value;
    bool tween = true;  // false: the value holds until the next keyframe
    std::string ease;   // easing of the stretch that starts here ("" linear, "sineOut", ...)
};

// The properties a track can animate, as the track names them (Unknown: any other name).
enum class TimelineProperty : std::uint8_t {
    Position,
    X,
    Y,
    Scale,
    ScaleX,
    ScaleY,
    Rotation,
    Skew,
    Opacity,
    Color,
    Visible,
    Anchor,
    ZOrder,
    Image,
    Frame,
    Unknown,
};

// A keyframe's value as numbers: one number, or a list of up to three (what the numeric
// properties take); n is 0 for any other value.
struct TimelineNumbers {
    double v[3] = {};
    std::size_t n = 0;
    bool list = false;
};

struct TimelineTrack {
    std::string node;      // path of child names from the root, dots between; "" the root
    std::string property;  // position, x, y, scale, scaleX, scaleY, rotation, skew, opacity,
                           // color, visible, anchor, zOrder, image, frame
    std::vector<TimelineKeyframe> frames;  // by frame
};

struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

struct FrameEvent {
    std::string name;
    int frame = 0;
};

class Timeline : public Action {
  public:
    static constexpr float kFramesPerSecond = 60.f;

    static std::shared_ptr<Timeline> create() { return std::make_shared<Timeline>(); }

    // ---- what the timeline holds
    void setDuration(int frames) { duration_ = frames < 0 ? 0 : frames; }
    // Length in frames (at 60 per second).
    int getDuration() const { return duration_; }
    void addTrack(TimelineTrack track);
    const std::vector<TimelineTrack>& getTracks() const { return tracks_; }
    void addFrameEvent(int frame, std::string name);
    void addAnimationInfo(const AnimationInfo& info) { animations_[info.name] = info; }
    void removeAnimationInfo(const std::string& name) { animations_.erase(name); }
    bool IsAnimationInfoExists(const std::string& name) const {
        return animations_.count(name) != 0;
    }
    bool isAnimationInfoExists(const std::string& name) const {
        return IsAnimationInfoExists(name);
    }
    // The range of the animation; an empty one for an unknown name.
    AnimationInfo getAnimationInfo(const std::string& name) const;
    const std::map<std::string, AnimationInfo>& getAnimationInfos() const { return animations_; }

    // ---- playback
    void gotoFrameAndPlay(int startFrame, bool loop = true);
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    void gotoFrameAndPlay(int startFrame, int endFrame, int currentFrame, bool loop);
    void gotoFrameAndPause(int frame);
    // Plays a named animation; false (and nothing changes) for an unknown name.
    bool play(const std::string& animationName, bool loop);
    void pause() {
        playing_ = false;
        ++generation_;
    }
    void resume() {
        playing_ = true;
        ++generation_;
    }
    bool isPlaying() const { return playing_; }
    void setTimeSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }
    float getTimeSpeed() const { return speed_; }
    int getCurrentFrame() const { return current_; }
    // Jumps to the frame and shows it, without events.
    void setCurrentFrame(int frame);
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    bool isLoop() const { return loop_; }

    // ---- callbacks
    void setLastFrameCallFunc(std::function<void()> fn) { lastFrame_ = std::move(fn); }
    void clearLastFrameCallFunc() { lastFrame_ = nullptr; }
    void setFrameEventCallFunc(std::function<void(const FrameEvent&)> fn) {
        frameEvent_ = std::move(fn);
    }
    void clearFrameEventCallFunc() { frameEvent_ = nullptr; }
    void addFrameEndCallFunc(int frame, const std::string& key, std::function<void()> fn);
    void removeFrameEndCallFunc(int frame, const std::string& key);
    void removeFrameEndCallFuncs(int frame) { frameEnd_.erase(frame); }
    void clearFrameEndCallFuncs() { frameEnd_.clear(); }

    // ---- action
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    // The timeline a layout loader ran on a nested layout's root, if any.
    static std::shared_ptr<Timeline> of(Node& node);
    static void attach(Node& node, const std::shared_ptr<Timeline>& timeline);

  private:
    struct Bound {
        const TimelineTrack* track;
        std::weak_ptr<Node> node;
        TimelineProperty property;
        // Per keyframe: the easing curve of the stretch that starts there, and its value as
        // numbers.
        std::vector<float (*)(float)> curves;
        std::vector<TimelineNumbers> numbers;
    };

    void enterFrame(int frame, bool withEvents);
    void applyTracks(int frame);
    void reachEnd();
    void bind();

    int duration_ = 0;
    std::vector<TimelineTrack> tracks_;
    std::multimap<int, std::string> events_;
    std::map<std::string, AnimationInfo> animations_;

    std::vector<Bound> bound_;
    bool playing_ = false;
    bool loop_ = false;
    bool stopped_ = false;
    int start_ = 0;
    int end_ = 0;
    int current_ = 0;
    double position_ = 0;  // frames, with fractions
    float speed_ = 1.f;
    unsigned generation_ = 0;

    std::function<void()> lastFrame_;
    std::function<void(const FrameEvent&)> frameEvent_;
    std::map<int, std::map<std::string, std::function<void()>>> frameEnd_;
};

using TimelinePtr = std::shared_ptr<Timeline>;

}  // namespace eng
