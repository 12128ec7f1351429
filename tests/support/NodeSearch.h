// Finding a node of a kind below another in a test: the lobby's popups, a layer a popup
// opened over itself, the control a player's finger goes to.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace fwtest {

// The first node at or below `root` for which `pred` holds (the last child searched first),
// or nullptr. With `shownOnly`, hidden nodes and everything below them are passed over.
template <class Pred>
eng::Node* firstWhere(eng::Node* root, Pred pred, bool shownOnly = false) {
    std::vector<eng::Node*> todo{root};
    while (!todo.empty()) {
        eng::Node* n = todo.back();
        todo.pop_back();
        if (!n || (shownOnly && !n->isVisible())) continue;
        if (pred(*n)) return n;
        for (const auto& c : n->getChildren()) todo.push_back(c.get());
    }
    return nullptr;
}

// The first node of kind V at or below `root`, or nullptr.
template <class V>
V* firstOfKind(eng::Node* root) {
    return dynamic_cast<V*>(
        firstWhere(root, [](eng::Node& n) { return dynamic_cast<V*>(&n) != nullptr; }));
}

// The first node named `name` at or below `root`, or nullptr.
inline eng::Node* firstNamed(eng::Node* root, const std::string& name) {
    return firstWhere(root, [&](eng::Node& n) { return n.getName() == name; });
}

// The first shown node named `name` with the tag `tag` at or below `root` (a list's row of
// that number), or nullptr.
inline eng::Node* firstTagged(eng::Node* root, const std::string& name, int tag) {
    return firstWhere(
        root, [&](eng::Node& n) { return n.getName() == name && n.getTag() == tag; }, true);
}

// The first widget at or below `root` that its layout binds to the handler `callback` and
// that is on screen (it and every node above it below `root` shown), or nullptr.
inline eng::Widget* firstBound(eng::Node* root, const std::string& callback) {
    return dynamic_cast<eng::Widget*>(firstWhere(
        root,
        [&](eng::Node& n) {
            auto* w = dynamic_cast<eng::Widget*>(&n);
            return w && w->getCallbackName() == callback;
        },
        true));
}

}  // namespace fwtest
