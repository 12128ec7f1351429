/*
 * Keeps two maps from event name to listener list, one for lasting listeners and one for
 * single-call ones, and hands out Subscriptions that point back to the maps only weakly. Both ways
 * of emitting end in dispatch, which calls copies of the lists; emitting by name passes the
 * catalog check first. Listeners are compared by pointer, so one function wrapped twice counts as
 * two. Removal empties the lists but leaves their keys in the maps.
 */
#include "mvc/HasSignals.h"

#include <algorithm>
#include <stdexcept>

namespace fw {

namespace {

std::vector<std::string> eventNames(const Json& eventOrList) {
    std::vector<std::string> names;
    if (eventOrList.is_string()) {
        names.push_back(eventOrList.get<std::string>());
    } else if (eventOrList.is_array()) {
        for (const auto& e : eventOrList) {
            if (e.is_string()) names.push_back(e.get<std::string>());
        }
    }
    return names;
}

// Looks inside the pointer too: a ListenerPtr holding an empty std::function would throw only
// later, when dispatch calls it.
void requireFunction(const ListenerPtr& fn, const char* op) {
    if (!fn || !*fn) throw std::invalid_argument(std::string(op) + ": listener is not a function");
}

bool contains(const std::vector<ListenerPtr>& set, const ListenerPtr& fn) {
    return std::find(set.begin(), set.end(), fn) != set.end();
}

}  // namespace

Reg::Reg() : sets_(std::make_shared<Sets>()) {}

Subscription Reg::on(const Json& eventOrList, const ListenerPtr& fn) {
    requireFunction(fn, "on");
    std::vector<std::string> names = eventNames(eventOrList);
    for (const auto& name : names) {
        auto& set = sets_->on[name];
        // The list ["a","a"] yields one entry, while the Subscription keeps both names; removing
        // the second then finds nothing.
        if (!contains(set, fn)) set.push_back(fn);
    }
    return Subscription(sets_, std::move(names), fn);
}

Subscription Reg::once(const Json& event, const ListenerPtr& fn) {
    if (!event.is_string()) throw std::invalid_argument("once: event name is not a string");
    requireFunction(fn, "once");
    std::string name = event.get<std::string>();
    auto& set = sets_->once[name];
    if (contains(set, fn)) throw std::invalid_argument("once: listener already added to " + name);
    set.push_back(fn);
    return Subscription(sets_, {name}, fn);
}

// A key may outlive its last listener, so finding the name is not enough and the list must be
// non-empty.
bool Reg::have(const std::string& event) const {
    auto on = sets_->on.find(event);
    if (on != sets_->on.end() && !on->second.empty()) return true;
    auto once = sets_->once.find(event);
    return once != sets_->once.end() && !once->second.empty();
}

Subscription Reg::on(std::initializer_list<const EventKey*> events, std::function<void()> fn) {
    Json names = Json::array();
    for (const EventKey* e : events) names.push_back(e->name());
    // Wrapped in the lambda below, an empty function would look valid; passing a null pointer
    // makes the check in on refuse it.
    if (!fn) return on(names, ListenerPtr());
    return on(names, [fn = std::move(fn)](const Payload&) { fn(); });
}

bool Reg::emit(const std::string& event, const Payload& payload) {
    if (!EventCatalog::check(event, payload)) return false;
    return dispatch(event, payload);
}

bool Reg::dispatch(const std::string& event, const Payload& args) {
    // Keep the sets alive even if the owner of the registry goes away during the emit.
    std::shared_ptr<Sets> sets = sets_;
    bool heard = false;
    if (auto on = sets->on.find(event); on != sets->on.end()) {
        // The copied pointers also keep a listener alive that removes itself during its own call.
        std::vector<ListenerPtr> snapshot = on->second;
        for (const auto& fn : snapshot) {
            heard = true;
            (*fn)(args);
        }
    }
    if (auto once = sets->once.find(event); once != sets->once.end()) {
        // Copied only after the on-listeners ran, so a once-listener one of them adds is called in
        // this same emit.
        std::vector<ListenerPtr> snapshot = once->second;
        for (const auto& fn : snapshot) {
            heard = true;
            (*fn)(args);
            // Erased after the call, so a listener that throws stays registered. The reference
            // points into the snapshot, not into the list being changed.
            std::erase(sets->once[event], fn);
        }
    }
    return heard;
}

void Reg::removeFrom(Sets& sets, const std::vector<std::string>& events, const ListenerPtr& fn) {
    for (const auto& name : events) {
        if (auto it = sets.on.find(name); it != sets.on.end()) std::erase(it->second, fn);
        if (auto it = sets.once.find(name); it != sets.once.end()) std::erase(it->second, fn);
    }
}

void Reg::remove(const Json& eventOrList, const ListenerPtr& fn) {
    requireFunction(fn, "remove");
    removeFrom(*sets_, eventNames(eventOrList), fn);
}

void Reg::clear(const std::string& event) {
    if (auto it = sets_->on.find(event); it != sets_->on.end()) it->second.clear();
    if (auto it = sets_->once.find(event); it != sets_->once.end()) it->second.clear();
}

void Subscription::remove() const {
    if (!func_) return;
    // The header stores the registry as weak void, since Sets is private to Reg and declared
    // later; the cast restores the type.
    auto sets = std::static_pointer_cast<Reg::Sets>(reg_.lock());
    if (sets) Reg::removeFrom(*sets, events_, func_);
}

}  // namespace fw
