/*
 * Keeps an entry for each node that has actions and steps them once per update. Callbacks may add
 * or remove actions during that walk, so removal then only blanks a slot or clears an entry's
 * target, which keeps the indexes valid. A sweep at the end erases what was blanked. Nodes are not
 * owned: a weak pointer beside the raw address shows when one has gone.
 */
#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/base/ErrorTrap.h"
#include "engine/scene/Node.h"

namespace eng {

// An entry whose target was cleared no longer matches, so a node given actions again during the
// walk gets a new entry.
ActionManager::Entry* ActionManager::find(const Node* target) {
    for (auto& e : entries_) {
        if (e->target == target) return e.get();
    }
    return nullptr;
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    for (const auto& e : entries_) {
        if (e->target == target) return e.get();
    }
    return nullptr;
}

void ActionManager::addAction(ActionPtr action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
        e->target = target;
        e->owner = target->weak_from_this();
        // Applies to a new entry only; a node that already has one keeps its current paused state.
        e->paused = paused;
    }
    e->actions.push_back(action);
    action->startWithTarget(target);
}

// Moving the pointer out blanks the slot, and the local copy keeps the action alive through stop.
// The slot itself is erased only outside an update.
void ActionManager::stopAndRemove(Entry& e, std::size_t index) {
    ActionPtr a = std::move(e.actions[index]);
    if (!updating_) e.actions.erase(e.actions.begin() + static_cast<std::ptrdiff_t>(index));
    // Needed outside an update too, because an entry left without actions stays until the next
    // sweep.
    sweepNeeded_ = true;
    if (a) a->stop();
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_) {
        for (std::size_t i = 0; i < e->actions.size(); ++i) {
            if (e->actions[i].get() == action) {
                stopAndRemove(*e, i);
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // The list is taken out and the target cleared before any stop runs, so a stop that adds or
    // removes actions cannot change the list being walked.
    std::vector<ActionPtr> actions = std::move(e->actions);
    e->actions.clear();
    e->target = nullptr;
    for (auto& a : actions) {
        if (a) a->stop();
    }
    if (!updating_) {
        std::erase_if(entries_, [](const auto& x) { return x->target == nullptr; });
    } else {
        sweepNeeded_ = true;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            stopAndRemove(*e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // Walks backwards because an erase shifts the later actions down. With matches at 1 and 2,
    // going forwards would erase 1, move the other into its place and step past it.
    for (std::size_t i = e->actions.size(); i-- > 0;) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) stopAndRemove(*e, i);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* e = find(target);
    if (!e) return nullptr;
    for (const auto& a : e->actions) {
        if (a && a->getTag() == tag) return a.get();
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    // Slots blanked during an update are not counted.
    return static_cast<std::size_t>(
        std::count_if(e->actions.begin(), e->actions.end(), [](const auto& a) { return a; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += getNumberOfRunningActionsInTarget(e->target);
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Entries added during the walk are stepped from the next frame.
    std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Entries are held by pointer, so this stays valid when a step adds an entry and the
        // vector grows.
        Entry* e = entries_[i].get();
        if (!e->target || e->paused) continue;
        // Holds the node while its actions step, so a step that drops the last other reference
        // cannot destroy it in the middle.
        auto keep = e->owner.lock();
        if (!keep) {
            e->target = nullptr;
            e->actions.clear();
            sweepNeeded_ = true;
            continue;
        }
        // The size is read again on each pass, so actions a step adds to this same entry are
        // stepped in this frame as well.
        for (std::size_t k = 0; k < e->actions.size() && e->target; ++k) {
            // A reference of its own keeps the action alive if its step removes it.
            ActionPtr a = e->actions[k];
            if (!a) continue;
            guarded("action", [&] { a->step(dt); });
            // The step may have removed the action, or every action of the node.
            if (!e->target || k >= e->actions.size() || e->actions[k] != a) continue;
            if (a->isDone()) {
                // Blanked before stop, so lookups made from stop no longer find the action.
                e->actions[k] = nullptr;
                sweepNeeded_ = true;
                a->stop();
            }
        }
    }
    updating_ = false;
    // Only after something ended: most frames end nothing.
    if (!sweepNeeded_) return;
    sweepNeeded_ = false;
    // Blank slots go first, so an entry that held nothing else counts as empty in the next pass.
    for (auto& e : entries_) std::erase(e->actions, nullptr);
    std::erase_if(entries_,
                  [](const auto& x) { return x->target == nullptr || x->actions.empty(); });
}

}  // namespace eng
