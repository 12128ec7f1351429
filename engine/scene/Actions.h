// The actions nodes run: timing (delay, call, sequence, spawn, repeat, speed), movement,
// scaling, rotation, fading and tinting, visibility, removal, bezier curves, jumps and
// blinking. Each is made with its `create` and given to Node::runAction.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Action.h"

namespace eng {

// ---- timing

class DelayTime final : public ActionInterval {
  public:
    static std::shared_ptr<DelayTime> create(float seconds);
    // With no update of its own, the delay acts only through its length: in a Sequence it moves
    // back the start of what follows.
    explicit DelayTime(float seconds) : ActionInterval(seconds) {}
    // Like the other clones in this header, this one passes on only what the action was created
    // with. Progress and recorded start values stay behind, so the copy must be started on its
    // own.
    ActionPtr clone() const override { return create(duration_); }
};

class CallFunc final : public ActionInstant {
  public:
    static std::shared_ptr<CallFunc> create(std::function<void()> fn);
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    // The function object is copied: what it captured by value is duplicated, while captured
    // pointers and references still lead to the same objects.
    ActionPtr clone() const override { return create(fn_); }
    void update(float t) override;

  private:
    std::function<void()> fn_;
};

// Runs its actions one after the other. Stopping it (or removing its node from inside one
// of them) ends it at once: what follows is not run.
class Sequence final : public ActionInterval {
  public:
    static std::shared_ptr<Sequence> create(std::vector<FiniteActionPtr> actions);
    // Elements of an initializer list are const, so the pointers are copied into the vector and
    // each action is shared with the caller until the list goes away.
    static std::shared_ptr<Sequence> create(std::initializer_list<FiniteActionPtr> actions) {
        return create(std::vector<FiniteActionPtr>(actions));
    }
    explicit Sequence(std::vector<FiniteActionPtr> actions);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    // Holds no nulls once the constructor is done, and stays the same length as ends_.
    std::vector<FiniteActionPtr> actions_;
    std::vector<float> ends_;  // end time of each action
    // Index of the child whose turn it is; equal to actions_.size() once all have ended.
    std::size_t current_ = 0;
    // Tells a child that is only next in line from one that has been started and so needs a stop.
    bool currentStarted_ = false;
    // Set by stop and cleared by startWithTarget. It lets update notice that a child's callback
    // ended the sequence, and keeps a second stop from reaching the child.
    bool stopped_ = false;
};

// Runs its actions together; it lasts as long as the longest.
class Spawn final : public ActionInterval {
  public:
    static std::shared_ptr<Spawn> create(std::vector<FiniteActionPtr> actions);
    static std::shared_ptr<Spawn> create(std::initializer_list<FiniteActionPtr> actions) {
        return create(std::vector<FiniteActionPtr>(actions));
    }
    explicit Spawn(std::vector<FiniteActionPtr> actions);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    std::vector<FiniteActionPtr> actions_;
    // Runs parallel to actions_, but gets its size only in startWithTarget, so update and stop
    // rely on the Spawn having been started.
    std::vector<bool> finished_;
    // Ends the loop in update when a child stops the whole Spawn, so the children after it are not
    // updated.
    bool stopped_ = false;
};

// Runs one finite action a fixed number of times, reusing the same object by stopping and
// restarting it. Its length is the inner duration times the count, so 3 runs of 0.5 seconds last
// 1.5 and can be placed in a Sequence like any other finite action.
class Repeat final : public ActionInterval {
  public:
    static std::shared_ptr<Repeat> create(FiniteActionPtr inner, unsigned times);
    Repeat(FiniteActionPtr inner, unsigned times);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    FiniteActionPtr inner_;
    unsigned times_;
    // Completed runs. While it is below times_ in a started Repeat, the inner action is running
    // and stop has to end it.
    unsigned done_ = 0;
    bool stopped_ = false;
};

// Loops an action until it is stopped. It derives from Action and not from a finite type, having
// no duration, so it cannot be an element of a Sequence or Spawn.
class RepeatForever final : public Action {
  public:
    static std::shared_ptr<RepeatForever> create(std::shared_ptr<ActionInterval> inner);
    // Takes an ActionInterval because step needs the elapsed time and the duration to work out
    // what to carry into the next run.
    explicit RepeatForever(std::shared_ptr<ActionInterval> inner) : inner_(std::move(inner)) {}
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // Never finishes by itself, so it has to be ended from outside, by stopping it or removing its
    // node.
    bool isDone() const override { return false; }

  private:
    std::shared_ptr<ActionInterval> inner_;
    bool stopped_ = false;
};

// Runs its action faster or slower.
class Speed final : public Action {
  public:
    static std::shared_ptr<Speed> create(ActionPtr inner, float speed);
    Speed(ActionPtr inner, float speed) : inner_(std::move(inner)), speed_(speed) {}
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // The end is decided by the inner action, which counts scaled time: at speed 0.5 a 1 second
    // action takes 2 seconds.
    bool isDone() const override { return inner_->isDone(); }
    // May be changed while running. The new factor applies from the next step on, and time already
    // passed is not rescaled.
    void setSpeed(float s) { speed_ = s; }
    float getSpeed() const { return speed_; }

  private:
    // Must not be null: clone, start, stop, step and isDone all use it unchecked.
    ActionPtr inner_;
    float speed_;
};

// ---- properties over time

class MoveTo final : public ActionInterval {
  public:
    static std::shared_ptr<MoveTo> create(float d, Vec2 to);
    MoveTo(float d, Vec2 to) : ActionInterval(d), to_(to) {}
    ActionPtr clone() const override { return create(duration_, to_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    // to_ is fixed at creation; from_ is read from the node at each start, so the same action can
    // be run from different places.
    Vec2 to_, from_;
};

// Moves by an offset from wherever the node is at the start. Running it again moves the node
// further, where MoveTo would return to the same point.
class MoveBy final : public ActionInterval {
  public:
    static std::shared_ptr<MoveBy> create(float d, Vec2 delta);
    MoveBy(float d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
    ActionPtr clone() const override { return create(duration_, delta_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Vec2 delta_, from_;
};

class ScaleTo final : public ActionInterval {
  public:
    // One factor for both axes.
    static std::shared_ptr<ScaleTo> create(float d, float s) { return create(d, s, s); }
    static std::shared_ptr<ScaleTo> create(float d, float sx, float sy);
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), toX_(sx), toY_(sy) {}
    ActionPtr clone() const override { return create(duration_, toX_, toY_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

// Multiplies the scale the node has at the start. A factor of 1 leaves that axis unchanged, and
// running it twice with 2 gives four times the scale.
class ScaleBy final : public ActionInterval {
  public:
    static std::shared_ptr<ScaleBy> create(float d, float s) { return create(d, s, s); }
    static std::shared_ptr<ScaleBy> create(float d, float sx, float sy);
    ScaleBy(float d, float sx, float sy) : ActionInterval(d), byX_(sx), byY_(sy) {}
    ActionPtr clone() const override { return create(duration_, byX_, byY_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float byX_, byY_, fromX_ = 1, fromY_ = 1;
};

// Turns to an angle by the shorter way. To turn through a given amount or direction, or through
// several turns, RotateBy is the one to use.
class RotateTo final : public ActionInterval {
  public:
    static std::shared_ptr<RotateTo> create(float d, float degrees);
    RotateTo(float d, float degrees) : ActionInterval(d), to_(degrees) {}
    ActionPtr clone() const override { return create(duration_, to_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    // delta_ is the signed turn chosen at the start; update follows it and does not look at to_
    // again.
    float to_, from_ = 0, delta_ = 0;
};

class RotateBy final : public ActionInterval {
  public:
    static std::shared_ptr<RotateBy> create(float d, float degrees);
    RotateBy(float d, float degrees) : ActionInterval(d), by_(degrees) {}
    ActionPtr clone() const override { return create(duration_, by_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    // A signed amount in degrees, added to the starting rotation as it is.
    float by_, from_ = 0;
};

// Fades from the opacity the node has at the start, so a fade begun halfway through another
// continues without a jump.
class FadeTo : public ActionInterval {
  public:
    static std::shared_ptr<FadeTo> create(float d, std::uint8_t opacity);
    FadeTo(float d, std::uint8_t opacity) : ActionInterval(d), to_(opacity) {}
    ActionPtr clone() const override { return create(duration_, to_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    std::uint8_t to_;
    // Only a placeholder until startWithTarget reads the node's opacity.
    std::uint8_t from_ = 255;
};

// Fades to fully opaque.
class FadeIn final : public FadeTo {
  public:
    static std::shared_ptr<FadeIn> create(float d);
    // Fixes only the end value. The fade starts from the node's present opacity, so a node already
    // at 255 shows no change.
    explicit FadeIn(float d) : FadeTo(d, 255) {}
    ActionPtr clone() const override { return create(duration_); }
};

// Fades to fully transparent.
class FadeOut final : public FadeTo {
  public:
    static std::shared_ptr<FadeOut> create(float d);
    explicit FadeOut(float d) : FadeTo(d, 0) {}
    // Overridden so that the copy is a FadeOut too and not a plain FadeTo.
    ActionPtr clone() const override { return create(duration_); }
};

class TintTo final : public ActionInterval {
  public:
    static std::shared_ptr<TintTo> create(float d, Color3B to);
    TintTo(float d, Color3B to) : ActionInterval(d), to_(to) {}
    ActionPtr clone() const override { return create(duration_, to_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    // As with the other timed changes, from_ is filled at the start and the three channels are
    // mixed separately.
    Color3B to_, from_;
};

// A cubic bezier from the start point: two control points and the end.
struct BezierConfig {
    // How the points are read depends on the action: BezierBy takes all three as offsets from the
    // start position, BezierTo as positions in the node's parent space.
    Vec2 control1;
    Vec2 control2;
    Vec2 end;
};

class BezierBy : public ActionInterval {
  public:
    static std::shared_ptr<BezierBy> create(float d, BezierConfig c);
    BezierBy(float d, BezierConfig c) : ActionInterval(d), config_(c) {}
    ActionPtr clone() const override { return create(duration_, config_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // The point at t of the cubic bezier a, b, c, d.
    static Vec2 point(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t);

  protected:
    // Offsets from start_. BezierTo rewrites them at each start, so they are usable only after
    // that.
    BezierConfig config_;
    Vec2 start_;
};

// The same curve with absolute points.
class BezierTo final : public BezierBy {
  public:
    static std::shared_ptr<BezierTo> create(float d, BezierConfig c);
    // The base is given the absolute points for the moment; startWithTarget replaces them with
    // offsets before update uses them.
    BezierTo(float d, BezierConfig c) : BezierBy(d, c), absolute_(c) {}
    ActionPtr clone() const override { return create(duration_, absolute_); }
    void startWithTarget(Node* target) override;

  private:
    // Kept apart from config_ so that restarts and clones always begin from the points the caller
    // gave.
    BezierConfig absolute_;
};

// Moves along a straight line while adding equal arcs on top. The arcs return to zero at each
// landing, so the node ends exactly delta_ away from its start.
class JumpBy : public ActionInterval {
  public:
    static std::shared_ptr<JumpBy> create(float d, Vec2 delta, float height, int jumps);
    JumpBy(float d, Vec2 delta, float height, int jumps)
        : ActionInterval(d), delta_(delta), height_(height), jumps_(jumps) {}
    ActionPtr clone() const override { return create(duration_, delta_, height_, jumps_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 delta_;
    // Height of each arc above the straight line at that moment, not above the start point.
    float height_;
    int jumps_;
    Vec2 start_;
};

class JumpTo final : public JumpBy {
  public:
    static std::shared_ptr<JumpTo> create(float d, Vec2 to, float height, int jumps);
    // Until the start, delta_ holds the absolute target; the real offset is known only once the
    // node's position has been read.
    JumpTo(float d, Vec2 to, float height, int jumps) : JumpBy(d, to, height, jumps), to_(to) {}
    ActionPtr clone() const override { return create(duration_, to_, height_, jumps_); }
    void startWithTarget(Node* target) override;

  private:
    Vec2 to_;
};

// Hides and shows the node `times` times over the duration; leaves it as it was.
class Blink final : public ActionInterval {
  public:
    static std::shared_ptr<Blink> create(float d, int times);
    // A count of zero or less makes update leave the visibility alone for the whole duration.
    Blink(float d, int times) : ActionInterval(d), times_(times) {}
    ActionPtr clone() const override { return create(duration_, times_); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    int times_;
    // Read at the start and put back at the end, so a node that was hidden before ends hidden.
    bool wasVisible_ = true;
};

// ---- instant changes

class Show final : public ActionInstant {
  public:
    static std::shared_ptr<Show> create() { return std::make_shared<Show>(); }
    ActionPtr clone() const override { return create(); }
    void update(float t) override;
};

class Hide final : public ActionInstant {
  public:
    static std::shared_ptr<Hide> create() { return std::make_shared<Hide>(); }
    ActionPtr clone() const override { return create(); }
    void update(float t) override;
};

class Place final : public ActionInstant {
  public:
    static std::shared_ptr<Place> create(Vec2 p) { return std::make_shared<Place>(p); }
    // Jumps straight to a position; between two moves in a Sequence it sets where the second one
    // starts.
    explicit Place(Vec2 p) : p_(p) {}
    ActionPtr clone() const override { return create(p_); }
    void update(float t) override;

  private:
    Vec2 p_;
};

// Removes the node from its parent (with cleanup, which stops its other actions).
class RemoveSelf final : public ActionInstant {
  public:
    // Cleanup is the default, so other actions do not stay behind for a removed node. Pass false
    // for a node that will be added again with its actions kept.
    static std::shared_ptr<RemoveSelf> create(bool cleanup = true) {
        return std::make_shared<RemoveSelf>(cleanup);
    }
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    ActionPtr clone() const override { return create(cleanup_); }
    void update(float t) override;

  private:
    bool cleanup_;
};

}  // namespace eng
