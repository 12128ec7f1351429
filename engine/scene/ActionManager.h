// Steps every running action once per frame. Actions belong to their node: stopping the
// node's actions, or cleaning the node up, removes them at once, also from inside another
// action's callback.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Action.h"

namespace eng {

class Node;

class ActionManager {
  public:
    void addAction(ActionPtr action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

  private:
    struct Entry {
        Node* target;
        std::weak_ptr<Node> owner;
        std::vector<ActionPtr> actions;
        bool paused = false;
    };

    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    void stopAndRemove(Entry& e, std::size_t index);

    std::vector<std::unique_ptr<Entry>> entries_;
    bool updating_ = false;
    // An action or an entry ended since the last sweep of the ended ones.
    bool sweepNeeded_ = false;
};

}  // namespace eng
