// The base of timed changes to a node. An action is run by the node it is given to, steps
// once per frame through the action manager, and stops when it is done, when it is
// stopped, or when its node is cleaned up.
#pragma once

#include <memory>

namespace eng {

class Node;

class Action {
  public:
    static constexpr int kInvalidTag = -1;

    virtual ~Action() = default;

    virtual std::shared_ptr<Action> clone() const = 0;
    // Called when the action starts on a node.
    virtual void startWithTarget(Node* target);
    // Called when the action ends, is stopped, or its node is cleaned up.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by the frame time.
    virtual void step(float dt) = 0;
    // Applies the state at progress t in [0, 1].
    virtual void update(float /*t*/) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

using ActionPtr = std::shared_ptr<Action>;

// An action with a duration (0 for instant ones).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

  protected:
    float duration_ = 0.f;
};

using FiniteActionPtr = std::shared_ptr<FiniteTimeAction>;

// An action spread over its duration. Its first step starts the clock, so an action run in
// the middle of a frame gets its whole duration.
class ActionInterval : public FiniteTimeAction {
  public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return elapsed_; }

  protected:
    explicit ActionInterval(float duration);

    float elapsed_ = 0.f;
    bool firstTick_ = true;
    bool done_ = false;
};

// An action that happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
  public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

  protected:
    bool done_ = false;
};

}  // namespace eng
