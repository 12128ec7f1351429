// Finding a node of a kind below another in a test: the lobby's popups, a layer a popup
// opened over itself.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace fwtest {

// The first node of kind V at or below `root` (the last child searched first), or nullptr.
template <class V>
V* firstOfKind(eng::Node* root) {
    std::vector<eng::Node*> todo{root};
    while (!todo.empty()) {
        eng::Node* n = todo.back();
        todo.pop_back();
        if (!n) continue;
        if (auto* v = dynamic_cast<V*>(n)) return v;
        for (const auto& c : n->getChildren()) todo.push_back(c.get());
    }
    return nullptr;
}

// The first node named `name` at or below `root` (the last child searched first), or nullptr.
inline eng::Node* firstNamed(eng::Node* root, const std::string& name) {
    std::vector<eng::Node*> todo{root};
    while (!todo.empty()) {
        eng::Node* n = todo.back();
        todo.pop_back();
        if (!n) continue;
        if (n->getName() == name) return n;
        for (const auto& c : n->getChildren()) todo.push_back(c.get());
    }
    return nullptr;
}

}  // namespace fwtest
