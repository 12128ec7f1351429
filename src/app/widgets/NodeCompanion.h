// Objects that give a scene node extra behaviour (a button's look, a bar's fill) without being
// a new kind of node, so that a node of a layout can take them on in place. The node owns its
// companion under a named value; the handle given out points at the companion and shares
// ownership of the node, so a fresh node lives as long as its handle, and the companion as long
// as its node.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace fw {

// Gives `node` its companion and answers the handle.
template <class T, class N>
std::shared_ptr<T> attachCompanion(const std::shared_ptr<N>& node, const std::string& key,
                                   const std::shared_ptr<T>& companion) {
    node->setProp(key, companion);
    return std::shared_ptr<T>(node, companion.get());
}

// The handle of the node's companion under `key`, or null. `host` names the companion's
// getter of its node: a clone of a node copies its named values, and a companion copied that
// way belongs to the original, so it is not the clone's.
template <class T, class Host>
std::shared_ptr<T> companionOf(const eng::Node& node, const std::string& key, Host host) {
    auto owned = node.propOr<std::shared_ptr<T>>(key, nullptr);
    if (!owned) return nullptr;
    auto h = std::invoke(host, *owned);
    if (!h || static_cast<const eng::Node*>(h.get()) != &node) return nullptr;
    return std::shared_ptr<T>(h, owned.get());
}

}  // namespace fw
