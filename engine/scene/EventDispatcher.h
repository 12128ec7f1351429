// Touches, the back key and named engine events, delivered to listeners.
//
// Touch listeners are one-by-one: a press is offered to the listeners in order until one
// claims it (its began answers true) and swallows it; moves and the release then go to
// every listener that claimed the press. Listeners with a fixed priority below zero come
// first (lowest first), then listeners bound to nodes in the order the nodes are seen on
// screen (the front-most first), then fixed priorities above zero. A node's listeners are
// heard only while the node runs and is not paused. Coordinates are design points.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;

    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

class TouchListener {
  public:
    static std::shared_ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }

    std::function<bool(Touch&)> onTouchBegan;
    std::function<void(Touch&)> onTouchMoved;
    std::function<void(Touch&)> onTouchEnded;
    std::function<void(Touch&)> onTouchCancelled;

    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

  private:
    friend class EventDispatcher;
    bool swallow_ = false;
    bool enabled_ = true;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    bool removed_ = false;
    std::vector<int> claimed_;  // touch ids this listener claimed
};

using TouchListenerPtr = std::shared_ptr<TouchListener>;

enum class KeyCode { Back, Menu, Enter, Other };

class KeyboardListener {
  public:
    static std::shared_ptr<KeyboardListener> create() {
        return std::make_shared<KeyboardListener>();
    }
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;

  private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    bool removed_ = false;
};

using KeyboardListenerPtr = std::shared_ptr<KeyboardListener>;

// A named engine event with a payload the sender and listeners agree on.
struct CustomEvent {
    std::string name;
    const void* userData = nullptr;
};

class EventDispatcher {
  public:
    using CustomListenerId = std::uint64_t;

    void addTouchListenerWithSceneGraphPriority(const TouchListenerPtr& listener, Node* node);
    void addTouchListenerWithFixedPriority(const TouchListenerPtr& listener, int priority);
    void removeTouchListener(const TouchListenerPtr& listener);

    void addKeyboardListener(const KeyboardListenerPtr& listener, Node* node);
    void removeKeyboardListener(const KeyboardListenerPtr& listener);

    CustomListenerId addCustomListener(const std::string& name,
                                       std::function<void(const CustomEvent&)> fn);
    void removeCustomListener(CustomListenerId id);
    void dispatchCustomEvent(const std::string& name, const void* userData = nullptr);

    // Removes every listener bound to the node (when it is destroyed).
    void removeEventListenersForTarget(const Node* node);

    // Entry points of the host. Touch ids start at 0 for the primary touch.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    // Ends every touch in progress as cancelled.
    void cancelAllTouches();
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

    // The scene whose nodes take part; set by the director.
    void setRoot(Node* root) { root_ = root; }

    std::size_t touchListenerCount() const;
    // The nodes whose listeners claimed the touch in progress, in the order they heard it
    // (nullptr for a listener of fixed priority): which widget a tap reaches.
    std::vector<Node*> claimantsOf(int touchId) const;

  private:
    struct Custom {
        CustomListenerId id;
        std::string name;
        std::function<void(const CustomEvent&)> fn;
        bool removed = false;
    };

    void addTouch(const TouchListenerPtr& listener, Node* node, int priority);
    std::vector<TouchListenerPtr> orderedTouchListeners() const;
    std::vector<TouchListenerPtr> claimersInOrder(int touchId) const;
    bool active(const TouchListener& l) const;
    // The touch in progress with this id, moved to the location; end() when there is none.
    std::vector<Touch>::iterator moveTouch(int id, Vec2 location);
    void finishTouch(int id, Vec2 location, bool cancelled);
    void dispatchKey(KeyCode key, bool pressed);
    void sweep();

    std::vector<TouchListenerPtr> touchListeners_;
    std::vector<KeyboardListenerPtr> keyListeners_;
    std::vector<Custom> customListeners_;
    std::vector<Touch> touches_;
    CustomListenerId nextCustomId_ = 1;
    Node* root_ = nullptr;
    int depth_ = 0;
};

}  // namespace eng
