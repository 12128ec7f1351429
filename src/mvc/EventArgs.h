// The arguments of a bus event, passed to every listener unchanged. Plain data (numbers,
// texts, booleans, JSON values) is held as JSON, so a listener may read a number in
// whatever width it likes; anything else (callbacks, nodes) is held as itself.
#pragma once

#include <any>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Json.h"

namespace fw {

using eng::Json;

class EventArgs {
  public:
    EventArgs() = default;

    template <class... T>
    static EventArgs of(T&&... values) {
        EventArgs a;
        (a.push(std::forward<T>(values)), ...);
        return a;
    }

    template <class T>
    void push(T&& value) {
        using V = std::decay_t<T>;
        if constexpr (std::is_same_v<V, std::any>) {
            items_.push_back(std::forward<T>(value));
        } else if constexpr (std::is_constructible_v<Json, V> &&
                             (!std::is_pointer_v<V> || std::is_same_v<V, const char*> ||
                              std::is_same_v<V, char*>)) {
            items_.emplace_back(Json(std::forward<T>(value)));
        } else {
            items_.emplace_back(std::forward<T>(value));
        }
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    // The i-th argument as JSON; null when absent or not plain data.
    Json json(std::size_t i) const {
        if (i >= items_.size()) return nullptr;
        const Json* j = std::any_cast<Json>(&items_[i]);
        return j ? *j : Json();
    }
    // The i-th argument as a T, or nullptr when absent or of another kind.
    template <class T>
    const T* get(std::size_t i) const {
        if (i >= items_.size()) return nullptr;
        return std::any_cast<T>(&items_[i]);
    }
    const std::any& raw(std::size_t i) const { return items_.at(i); }

  private:
    std::vector<std::any> items_;
};

}  // namespace fw
