/*
 * Delivers touches, keys and named events to registered listeners, and keeps the lists sound while
 * callbacks change them. A touch is offered front to back when it begins; listeners that accept it
 * record a claim on its id, and later moves and the end go to those claimers alone. Dispatches
 * raise depth_ while they run, and removal just marks a listener until sweep() finds the depth
 * back at zero. Touch order is worked out afresh from the scene tree under root_ each time it is
 * needed.
 */
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/ErrorTrap.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {

// Numbers every node in drawing order (the same walk as the renderer).
void numberNodes(const Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    // A hidden node hides its whole subtree: nothing below it gets a number, so
    // orderedTouchListeners() leaves those listeners out.
    if (!node->isVisible()) {
        return;
    }
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Children with negative z are drawn behind their parent and are numbered before it. The loop
    // stops at the first child that is not negative, so it relies on children being sorted by z.
    // With children at -1 and 0, the numbers are 0 for the first child, 1 for the parent and 2 for
    // the second child.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberNodes(children[i].get(), order, next);
    }
    order[node] = next++;
    for (; i < children.size(); ++i) numberNodes(children[i].get(), order, next);
}

bool nodePaused(const Node* n) {
    for (; n; n = n->getParent()) {
        if (n->isPaused()) return true;
    }
    return false;
}

}  // namespace

void EventDispatcher::addTouch(const TouchListenerPtr& listener, Node* node, int priority) {
    listener->node_ = node;
    listener->fixedPriority_ = priority;
    // Clearing the mark lets a listener that was removed earlier be added again.
    listener->removed_ = false;
    touchListeners_.push_back(listener);
}

void EventDispatcher::addTouchListenerWithSceneGraphPriority(const TouchListenerPtr& listener,
                                                             Node* node) {
    if (listener && node) addTouch(listener, node, 0);
}

void EventDispatcher::addTouchListenerWithFixedPriority(const TouchListenerPtr& listener,
                                                        int priority) {
    // 0 is reserved for node-bound listeners.
    if (listener && priority != 0) addTouch(listener, nullptr, priority);
}

void EventDispatcher::removeTouchListener(const TouchListenerPtr& listener) {
    if (!listener) return;
    listener->removed_ = true;
    // Dropping the claims means a removed listener hears no more of a press it had accepted.
    listener->claimed_.clear();
    sweep();
}

void EventDispatcher::addKeyboardListener(const KeyboardListenerPtr& listener, Node* node) {
    if (!listener) return;
    listener->node_ = node;
    listener->removed_ = false;
    keyListeners_.push_back(listener);
}

void EventDispatcher::removeKeyboardListener(const KeyboardListenerPtr& listener) {
    if (!listener) return;
    listener->removed_ = true;
    sweep();
}

EventDispatcher::CustomListenerId EventDispatcher::addCustomListener(
    const std::string& name, std::function<void(const CustomEvent&)> fn) {
    CustomListenerId id = nextCustomId_++;
    customListeners_.push_back({id, name, std::move(fn)});
    return id;
}

void EventDispatcher::removeCustomListener(CustomListenerId id) {
    for (auto& c : customListeners_) {
        if (c.id == id) c.removed = true;
    }
    sweep();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, const void* userData) {
    ++depth_;
    CustomEvent ev{name, userData};
    // Goes by index and reads the size each time, because a callback may add listeners and
    // reallocate the vector. One added under the same name during the dispatch is reached by this
    // loop too.
    for (std::size_t i = 0; i < customListeners_.size(); ++i) {
        if (customListeners_[i].removed || customListeners_[i].name != name) continue;
        // The function is copied so that it stays alive if the callback causes the vector to move
        // its elements.
        auto fn = customListeners_[i].fn;
        guarded("custom event", [&] { fn(ev); });
    }
    --depth_;
    sweep();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    for (auto& l : touchListeners_) {
        if (l->node_ == node) {
            l->removed_ = true;
            // The node may be about to go away, so the pointer is dropped at once even when the
            // sweep has to wait. The removed mark keeps active() from taking the listener for a
            // fixed-priority one.
            l->node_ = nullptr;
        }
    }
    for (auto& l : keyListeners_) {
        if (l->node_ == node) {
            l->removed_ = true;
            l->node_ = nullptr;
        }
    }
    sweep();
}

void EventDispatcher::sweep() {
    // An outer dispatch may still be walking the lists, so erasing waits for the outermost one to
    // finish.
    if (depth_ > 0) return;
    std::erase_if(touchListeners_, [](const auto& l) { return l->removed_; });
    std::erase_if(keyListeners_, [](const auto& l) { return l->removed_; });
    std::erase_if(customListeners_, [](const auto& c) { return c.removed; });
}

bool EventDispatcher::active(const TouchListener& l) const {
    if (l.removed_ || !l.enabled_) return false;
    if (!l.node_) return true;
    // A pause on any ancestor silences the listener, not just one on its own node.
    return l.node_->isRunning() && !nodePaused(l.node_);
}

// The result runs from negative fixed priorities, lowest first, through node-bound listeners to
// positive ones. Without a root no node has a number, so just the fixed ones remain.
std::vector<TouchListenerPtr> EventDispatcher::orderedTouchListeners() const {
    std::unordered_map<const Node*, int> order;
    int next = 0;
    if (root_) numberNodes(root_, order, next);

    std::vector<TouchListenerPtr> before, graph, after;
    for (const auto& l : touchListeners_) {
        if (!active(*l)) continue;
        if (l->node_) {
            if (order.count(l->node_)) graph.push_back(l);
        } else if (l->fixedPriority_ < 0) {
            before.push_back(l);
        } else {
            after.push_back(l);
        }
    }
    auto byPriority = [](const auto& a, const auto& b) {
        return a->fixedPriority_ < b->fixedPriority_;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    // Front-most first; among listeners of one node, the latest added first.
    std::vector<std::pair<int, std::size_t>> keyed;
    for (std::size_t i = 0; i < graph.size(); ++i) keyed.emplace_back(order[graph[i]->node_], i);
    // If listeners 0 and 2 sit on a node numbered 5 and listener 1 on a node numbered 2, the order
    // is 2, 0, 1.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    std::vector<TouchListenerPtr> all = std::move(before);
    for (const auto& [z, i] : keyed) all.push_back(graph[i]);
    all.insert(all.end(), after.begin(), after.end());
    return all;
}

std::vector<TouchListenerPtr> EventDispatcher::claimersInOrder(int id) const {
    auto claimed = [id](const TouchListenerPtr& l) {
        return std::find(l->claimed_.begin(), l->claimed_.end(), id) != l->claimed_.end();
    };
    std::vector<TouchListenerPtr> out;
    for (const auto& l : orderedTouchListeners()) {
        if (claimed(l)) out.push_back(l);
    }
    // Claimers whose node has since left the screen still hear the end of their press.
    for (const auto& l : touchListeners_) {
        if (claimed(l) && std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
    }
    return out;
}

std::vector<Node*> EventDispatcher::claimantsOf(int touchId) const {
    std::vector<Node*> out;
    // The entry is null for a claimer with no node, such as a fixed-priority listener.
    for (const auto& l : claimersInOrder(touchId)) out.push_back(l->node_);
    return out;
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
    // A new press with an id still on record replaces the old touch, so an id appears at most
    // once.
    std::erase_if(touches_, [&](const Touch& t) { return t.id == id; });
    touches_.push_back({id, location, location, location});
    // A copy, since a callback may begin or end touches and so change touches_.
    Touch touch = touches_.back();
    ++depth_;
    for (const auto& l : orderedTouchListeners()) {
        // Checked again here because an earlier callback in this loop may have removed, disabled
        // or paused this listener.
        if (!active(*l) || !l->onTouchBegan) continue;
        bool claimed = false;
        guarded("touch began", [&] { claimed = l->onTouchBegan(touch); });
        if (!claimed) continue;
        l->claimed_.push_back(id);
        // Swallowing counts only after a claim; a listener that declines lets the touch travel on.
        if (l->swallow_) break;
    }
    --depth_;
    sweep();
}

std::vector<Touch>::iterator EventDispatcher::moveTouch(int id, Vec2 location) {
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
    if (it != touches_.end()) {
        it->previousLocation = it->location;
        it->location = location;
    }
    return it;
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
    auto it = moveTouch(id, location);
    if (it == touches_.end()) return;
    Touch touch = *it;
    ++depth_;
    for (const auto& l : claimersInOrder(id)) {
        if (l->removed_ || !l->onTouchMoved) continue;
        // An earlier callback may have finished this touch, which takes the claim away, so the
        // list made before the loop is not enough.
        if (std::find(l->claimed_.begin(), l->claimed_.end(), id) == l->claimed_.end()) continue;
        guarded("touch moved", [&] { l->onTouchMoved(touch); });
    }
    --depth_;
    sweep();
}

void EventDispatcher::finishTouch(int id, Vec2 location, bool cancelled) {
    auto it = moveTouch(id, location);
    if (it == touches_.end()) return;
    Touch touch = *it;
    // The touch leaves the list before any callback runs, so a nested end or cancel of the same id
    // finds nothing and returns.
    touches_.erase(it);
    ++depth_;
    for (const auto& l : claimersInOrder(id)) {
        auto claim = std::find(l->claimed_.begin(), l->claimed_.end(), id);
        if (claim == l->claimed_.end()) continue;
        // The claim goes before the callback, and for removed listeners too, so a press ends once
        // per claim and the id can be used again.
        l->claimed_.erase(claim);
        if (l->removed_) continue;
        auto& fn = cancelled ? l->onTouchCancelled : l->onTouchEnded;
        if (fn) guarded(cancelled ? "touch cancelled" : "touch ended", [&] { fn(touch); });
    }
    --depth_;
    sweep();
}

void EventDispatcher::touchEnded(int id, Vec2 location) {
    finishTouch(id, location, false);
}
void EventDispatcher::touchCancelled(int id, Vec2 location) {
    finishTouch(id, location, true);
}

void EventDispatcher::cancelAllTouches() {
    // finishTouch() erases from touches_, so the loop needs its own copy. Each touch is cancelled
    // where it was last seen.
    auto touches = touches_;
    for (const auto& t : touches) finishTouch(t.id, t.location, true);
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    ++depth_;
    // Iterating a copy means a listener added by a callback waits for the next key. Keys have no
    // priority or swallowing: listeners are called in the order they were added.
    auto listeners = keyListeners_;
    for (const auto& l : listeners) {
        auto& fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (l->removed_ || !fn) continue;
        if (l->node_ && !l->node_->isRunning()) continue;
        guarded("key", [&] { fn(key); });
    }
    --depth_;
    sweep();
}

void EventDispatcher::keyPressed(KeyCode key) {
    dispatchKey(key, true);
}
void EventDispatcher::keyReleased(KeyCode key) {
    dispatchKey(key, false);
}

std::size_t EventDispatcher::touchListenerCount() const {
    // Marked listeners awaiting a sweep are not counted, while disabled or paused ones are.
    return static_cast<std::size_t>(std::count_if(touchListeners_.begin(), touchListeners_.end(),
                                                  [](const auto& l) { return !l->removed_; }));
}

}  // namespace eng
