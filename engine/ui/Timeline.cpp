/*
 * Plays keyframed tracks on a node tree and reports the frames it enters. bind() resolves each
 * track's node path and parses its property, curves and numbers once, so that applyTracks() only
 * has to find the keyframes around a frame and blend them. step() turns time into a fractional
 * frame position and enters the due frames one by one through enterFrame(), which applies the
 * tracks before any callback runs. Callbacks may restart, pause or stop the playback: such calls
 * raise generation_, and step() and enterFrame() return as soon as they see that it changed.
 */
#include "engine/ui/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/ErrorTrap.h"
#include "engine/base/Log.h"
#include "engine/scene/Easing.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Sprite.h"

namespace eng {

namespace {

// Bounds the loop in step(). Frames still due when the budget runs out are not lost: position_
// stays ahead of current_ and the next step goes on from there.
constexpr int kMaxFramesPerStep = 100000;
// Frame times add up in floating point; a frame is due a hair before its exact time.
constexpr double kFrameSlack = 1e-4;
constexpr const char* kTimelineProp = "layoutTimeline";

using Curve = float (*)(float);

// An empty or unknown name gives the linear curve, so a misspelt ease still animates.
Curve curveNamed(const std::string& name) {
    static const std::map<std::string, Curve> curves = {
        {"sineIn", easing::sineIn},
        {"sineOut", easing::sineOut},
        {"sineInOut", easing::sineInOut},
        {"quadIn", easing::quadIn},
        {"quadOut", easing::quadOut},
        {"quadInOut", easing::quadInOut},
        {"cubicIn", easing::cubicIn},
        {"cubicOut", easing::cubicOut},
        {"cubicInOut", easing::cubicInOut},
        {"expoIn", easing::expoIn},
        {"expoOut", easing::expoOut},
        {"expoInOut", easing::expoInOut},
        {"backIn", easing::backIn},
        {"backOut", easing::backOut},
        {"backInOut", easing::backInOut},
        {"bounceIn", easing::bounceIn},
        {"bounceOut", easing::bounceOut},
        {"bounceInOut", easing::bounceInOut},
        {"elasticIn", [](float t) { return easing::elasticIn(t); }},
        {"elasticOut", [](float t) { return easing::elasticOut(t); }},
        {"elasticInOut", [](float t) { return easing::elasticInOut(t); }},
    };
    auto it = curves.find(name);
    return it == curves.end() ? easing::linear : it->second;
}

using Numbers = TimelineNumbers;

// A number and a list of one number both have n = 1 and differ in `list`, which keeps them from
// being blended with each other. When a list holds something other than numbers, n stays 0,
// although v may already be partly filled.
bool numbersOf(const Json& j, Numbers& out) {
    out.n = 0;
    if (j.is_number()) {
        out.v[0] = j.get<double>();
        out.n = 1;
        out.list = false;
        return true;
    }
    if (!j.is_array() || j.empty() || j.size() > 3) return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out.v[i] = j[i].get<double>();
    }
    out.n = j.size();
    out.list = true;
    return true;
}

// Curves such as backOut overshoot their end values, so the result is clamped after rounding:
// 254.6 gives 255, 270 gives 255 and -8 gives 0.
std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The node's type decides which setter takes the image; a button gets it as its normal state only.
// Other nodes are left as they are.
void setImage(Node& node, const std::string& file, bool frame) {
    auto type = frame ? Widget::TextureResType::PLIST : Widget::TextureResType::LOCAL;
    if (auto* image = dynamic_cast<ImageView*>(&node)) {
        image->loadTexture(file, type);
    } else if (auto* button = dynamic_cast<Button*>(&node)) {
        button->loadTextureNormal(file, type);
    } else if (auto* sprite = dynamic_cast<Sprite*>(&node)) {
        if (frame)
            sprite->setSpriteFrame(file);
        else
            sprite->setTexture(file);
    }
}

// A value is applied only when its count of numbers suits the property; otherwise the node keeps
// what it has. A two-number value on X, for example, does nothing.
void applyNumbers(Node& node, TimelineProperty property, const Numbers& x) {
    const float f[3] = {static_cast<float>(x.v[0]), static_cast<float>(x.v[1]),
                        static_cast<float>(x.v[2])};
    const bool one = x.n == 1, two = x.n == 2;
    switch (property) {
        case TimelineProperty::Position:
            if (two) node.setPosition(f[0], f[1]);
            break;
        case TimelineProperty::X:
            if (one) node.setPositionX(f[0]);
            break;
        case TimelineProperty::Y:
            if (one) node.setPositionY(f[0]);
            break;
        case TimelineProperty::Scale:
            // One number scales both axes alike, two set x and y apart.
            if (one) node.setScale(f[0]);
            if (two) node.setScale(f[0], f[1]);
            break;
        case TimelineProperty::ScaleX:
            if (one) node.setScaleX(f[0]);
            break;
        case TimelineProperty::ScaleY:
            if (one) node.setScaleY(f[0]);
            break;
        case TimelineProperty::Rotation:
            if (one) node.setRotation(f[0]);
            break;
        case TimelineProperty::Skew:
            if (two) {
                node.setSkewX(f[0]);
                node.setSkewY(f[1]);
            }
            break;
        case TimelineProperty::Opacity:
            if (one) node.setOpacity(byte(f[0]));
            break;
        case TimelineProperty::Color:
            if (x.n == 3) node.setColor({byte(f[0]), byte(f[1]), byte(f[2])});
            break;
        case TimelineProperty::Anchor:
            if (two) node.setAnchorPoint({f[0], f[1]});
            break;
        case TimelineProperty::ZOrder:
            // The cast drops the fraction, so a blend from 1 to 3 shows order 1 until it reaches
            // 2.
            if (one) node.setLocalZOrder(static_cast<int>(f[0]));
            break;
        default:
            break;
    }
}

// A keyframe's value: its numbers when it is numbers, else the value itself.
void applyValue(Node& node, TimelineProperty property, const Json& v, const Numbers& x) {
    if (x.n) return applyNumbers(node, property, x);
    if (property == TimelineProperty::Visible && v.is_boolean()) {
        node.setVisible(v.get<bool>());
    } else if ((property == TimelineProperty::Image || property == TimelineProperty::Frame) &&
               v.is_string()) {
        setImage(node, v.get_ref<const std::string&>(), property == TimelineProperty::Frame);
    }
}

TimelineProperty propertyNamed(const std::string& name) {
    using P = TimelineProperty;
    static const std::map<std::string, P, std::less<>> properties = {
        {"position", P::Position},
        {"x", P::X},
        {"y", P::Y},
        {"scale", P::Scale},
        {"scaleX", P::ScaleX},
        {"scaleY", P::ScaleY},
        {"rotation", P::Rotation},
        {"skew", P::Skew},
        {"opacity", P::Opacity},
        {"color", P::Color},
        {"visible", P::Visible},
        {"anchor", P::Anchor},
        {"zOrder", P::ZOrder},
        {"image", P::Image},
        {"frame", P::Frame},
    };
    auto it = properties.find(name);
    return it == properties.end() ? P::Unknown : it->second;
}

}  // namespace

// The binary search in applyTracks() needs the keyframes in frame order. The sort is stable, so
// among keyframes on the same frame the one given last is the one in force from that frame on.
void Timeline::addTrack(TimelineTrack track) {
    std::stable_sort(track.frames.begin(), track.frames.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    tracks_.push_back(std::move(track));
    // Adding to tracks_ can move its elements, and bound_ points into them, so a running timeline
    // binds again.
    if (target_) bind();
}

void Timeline::addFrameEvent(int frame, std::string name) {
    // Events on the same frame are kept, and later sent, in the order they were added.
    events_.emplace(frame, std::move(name));
}

AnimationInfo Timeline::getAnimationInfo(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? AnimationInfo{} : it->second;
}

void Timeline::gotoFrameAndPlay(int startFrame, bool loop) {
    gotoFrameAndPlay(startFrame, duration_, startFrame, loop);
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    gotoFrameAndPlay(startFrame, endFrame, startFrame, loop);
}

// Bad ranges are pulled into order: start 10, end 5, current 30 gives 10 for all three. On a
// running timeline the first frame is entered within this call, events and callbacks included;
// before that only the state is set, and startWithTarget() shows the frame later without events.
void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, int currentFrame, bool loop) {
    ++generation_;
    start_ = std::max(0, startFrame);
    end_ = std::max(start_, endFrame);
    current_ = std::clamp(currentFrame, start_, end_);
    position_ = current_;
    loop_ = loop;
    playing_ = true;
    if (target_) enterFrame(current_, true);
}

void Timeline::gotoFrameAndPause(int frame) {
    ++generation_;
    playing_ = false;
    setCurrentFrame(frame);
}

// Leaves playing_ and the range alone, so a playing timeline goes on from the new frame. Negative
// frames become 0, but the frame is not held to the current range.
void Timeline::setCurrentFrame(int frame) {
    current_ = std::max(0, frame);
    position_ = current_;
    if (target_) applyTracks(current_);
}

bool Timeline::play(const std::string& animationName, bool loop) {
    auto it = animations_.find(animationName);
    if (it == animations_.end()) {
        logWarn("timeline has no animation named " + animationName);
        return false;
    }
    gotoFrameAndPlay(it->second.startIndex, it->second.endIndex, loop);
    return true;
}

void Timeline::addFrameEndCallFunc(int frame, const std::string& key, std::function<void()> fn) {
    // The same key on the same frame replaces the earlier callback. An empty function is ignored
    // and removes nothing.
    if (fn) frameEnd_[frame][key] = std::move(fn);
}

void Timeline::removeFrameEndCallFunc(int frame, const std::string& key) {
    auto it = frameEnd_.find(frame);
    if (it == frameEnd_.end()) return;
    it->second.erase(key);
    if (it->second.empty()) frameEnd_.erase(it);
}

// Copies the content and the speed, but neither the playback state nor the callbacks, so the copy
// stands still until it is played. bound_ must not be copied, because it points into this
// timeline's tracks.
ActionPtr Timeline::clone() const {
    auto t = create();
    t->duration_ = duration_;
    t->tracks_ = tracks_;
    t->events_ = events_;
    t->animations_ = animations_;
    t->speed_ = speed_;
    return t;
}

void Timeline::bind() {
    bound_.clear();
    if (!target_) return;
    for (const auto& track : tracks_) {
        Node* n = track.node.empty() ? target_ : target_->getChildByPath(track.node);
        // A track whose node is not found is left out until the next bind(); a node added later
        // under that path is not picked up by itself.
        if (!n) continue;
        // What every frame applies is read once here: the property, the curves and the
        // keyframes' numbers.
        Bound b{&track, n->weak_from_this(), propertyNamed(track.property), {}, {}};
        for (const auto& k : track.frames) {
            b.curves.push_back(curveNamed(k.ease));
            // An entry is added even when the value is not numeric, so that numbers, curves and
            // frames share one index.
            numbersOf(k.value, b.numbers.emplace_back());
        }
        bound_.push_back(std::move(b));
    }
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    stopped_ = false;
    bind();
    // Shows the frame chosen by a play call made before the timeline was run.
    if (playing_) applyTracks(current_);
}

void Timeline::stop() {
    stopped_ = true;
    playing_ = false;
    // Tells a step() or enterFrame() whose callback led here to return without touching the
    // playback further.
    ++generation_;
    bound_.clear();
    Action::stop();
}

void Timeline::applyTracks(int frame) {
    for (const auto& b : bound_) {
        auto node = b.node.lock();
        const auto& frames = b.track->frames;
        if (!node || frames.empty()) continue;
        // Finds the first keyframe after `frame`. With keyframes at 0, 10 and 20, frame 15 gives
        // index 2, so keyframe 1 is in force and t is (15 - 10) / (20 - 10) = 0.5.
        auto next = std::upper_bound(frames.begin(), frames.end(), frame,
                                     [](int f, const TimelineKeyframe& k) { return f < k.frame; });
        const auto i = static_cast<std::size_t>(next - frames.begin());
        // Before the first keyframe its value already holds, and from the last one on the last
        // value holds.
        if (next == frames.begin() || next == frames.end()) {
            const std::size_t held = next == frames.end() ? i - 1 : 0;
            applyValue(*node, b.property, frames[held].value, b.numbers[held]);
            continue;
        }
        const TimelineKeyframe& k = frames[i - 1];
        const Numbers& from = b.numbers[i - 1];
        const Numbers& to = b.numbers[i];
        // Numbers and lists of numbers blend between keyframes; other values hold.
        if (k.tween && from.n && from.n == to.n && from.list == to.list) {
            // The divisor is above zero, since the search guarantees k.frame <= frame <
            // frames[i].frame.
            const float t =
                static_cast<float>(frame - k.frame) / static_cast<float>(frames[i].frame - k.frame);
            const double eased = b.curves[i - 1](t);
            Numbers x = from;
            for (std::size_t j = 0; j < x.n; ++j) x.v[j] += (to.v[j] - from.v[j]) * eased;
            applyNumbers(*node, b.property, x);
        } else {
            applyValue(*node, b.property, k.value, from);
        }
    }
}

void Timeline::enterFrame(int frame, bool withEvents) {
    applyTracks(frame);
    if (!withEvents) return;
    const unsigned gen = generation_;
    auto [lo, hi] = events_.equal_range(frame);
    // The names are copied first, because a handler may add events while they are being sent.
    std::vector<std::string> names;
    for (auto it = lo; it != hi; ++it) names.push_back(it->second);
    for (const auto& name : names) {
        if (!frameEvent_) break;
        // Called through a copy, so a handler may clear or replace itself while it runs.
        auto fn = frameEvent_;
        guarded("timeline frame event", [&] { fn(FrameEvent{name, frame}); });
        // The playback was changed by the handler, so the rest of this frame's events and
        // callbacks are dropped.
        if (generation_ != gen) return;
    }
    auto it = frameEnd_.find(frame);
    if (it == frameEnd_.end()) return;
    // A copy again: a callback may add or remove callbacks for this very frame.
    auto callbacks = it->second;
    for (auto& entry : callbacks) {
        auto& fn = entry.second;
        guarded("timeline frame callback", [&] { fn(); });
        if (generation_ != gen) return;
    }
}

void Timeline::reachEnd() {
    if (!lastFrame_) return;
    auto fn = lastFrame_;
    guarded("timeline last frame", [&] { fn(); });
}

void Timeline::step(float dt) {
    if (!playing_ || stopped_) return;
    // At speed 1 a dt of 0.05 s adds 3 frames; at speed 0 nothing is added and the playback stands
    // still.
    position_ += static_cast<double>(dt) * kFramesPerSecond * speed_;
    for (int budget = kMaxFramesPerStep; playing_ && !stopped_ && budget > 0; --budget) {
        const unsigned gen = generation_;
        if (end_ <= start_) {
            // A single frame: each whole frame of time is one pass.
            if (position_ + kFrameSlack < start_ + 1) return;
            position_ = start_;
            reachEnd();
            if (generation_ != gen || stopped_) return;
            if (!loop_) playing_ = false;
            return;
        }
        // With current_ at 4, a position of 4.99995 already enters frame 5; 4.9 waits for a later
        // step.
        if (position_ + kFrameSlack < current_ + 1) return;
        ++current_;
        enterFrame(current_, true);
        // After a change by a callback, position_ and current_ belong to the new playback and must
        // not be advanced with this step's time.
        if (generation_ != gen || stopped_) return;
        if (current_ < end_) continue;
        reachEnd();
        if (generation_ != gen || stopped_) return;
        if (!loop_) {
            playing_ = false;
            position_ = end_;
            return;
        }
        // Keeps the time beyond the end: for a range of 0 to 10, position 10.4 becomes 0.4. The
        // start frame is entered right away, so the events of both the end and the start frame are
        // sent at the wrap.
        position_ -= end_ - start_;
        current_ = start_;
        enterFrame(start_, true);
        if (generation_ != gen || stopped_) return;
    }
}

std::shared_ptr<Timeline> Timeline::of(Node& node) {
    auto* p = node.prop<std::shared_ptr<Timeline>>(kTimelineProp);
    return p ? *p : nullptr;
}

// Only stores the timeline on the node for of() to find; running it is up to the caller.
void Timeline::attach(Node& node, const std::shared_ptr<Timeline>& timeline) {
    node.setProp(kTimelineProp, timeline);
}

}  // namespace eng
