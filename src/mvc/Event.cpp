/*
 * Keeps the program-wide list of declared events and compares payloads raised by name with it.
 * Each EventKey adds its own address while it is constructed; find then serves check, which sends
 * a wrong payload type to the log and to the handler, if one is set.
 */
#include "mvc/Event.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/base/Log.h"

namespace fw {

namespace {

struct Catalog {
    std::vector<const EventKey*> events;
    // The transparent comparison lets find search with a string_view without building a string.
    std::map<std::string, const EventKey*, std::less<>> byName;
    std::vector<std::string> duplicates;
    EventCatalog::MismatchHandler onMismatch;
};

// Filled while the program loads, by declarations in any translation unit.
Catalog& catalog() {
    // Built on first use, so a declaration that runs before this file's own statics still finds a
    // ready catalog.
    static Catalog c;
    return c;
}

}  // namespace

EventKey::EventKey(const char* name, std::type_index type) : name_(name), type_(type) {
    // The catalog keeps this address, not a copy, so the object must stay where it is.
    EventCatalog::add(*this);
}

std::string EventKey::payloadName() const {
    return EventCatalog::typeName(type_);
}

namespace EventCatalog {

std::vector<const EventKey*> all() {
    return catalog().events;
}

const EventKey* find(std::string_view name) {
    const auto& byName = catalog().byName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

std::vector<std::string> duplicates() {
    return catalog().duplicates;
}

void add(const EventKey& event) {
    Catalog& c = catalog();
    c.events.push_back(&event);
    // emplace does not overwrite: the first declaration stays the one that find returns, while the
    // later one is still listed in `events`.
    auto [it, added] = c.byName.emplace(event.name(), &event);
    if (!added) {
        c.duplicates.push_back(event.name());
        eng::logError("bus: the event \"" + event.name() + "\" is declared twice");
    }
}

bool check(std::string_view name, const Payload& payload) {
    const EventKey* event = find(name);
    // An undeclared name passes, as there is no type to compare with.
    if (!event || event->payloadType() == payload.type()) return true;
    reportMismatch(*event, payload);
    return false;
}

void reportMismatch(const EventKey& event, const Payload& payload) {
    const std::string message = "bus: \"" + event.name() + "\" raised with " +
                                typeName(payload.type()) + " instead of " + event.payloadName() +
                                "; not delivered";
    eng::logError(message);
    if (catalog().onMismatch) catalog().onMismatch(message);
}

MismatchHandler setMismatchHandler(MismatchHandler handler) {
    return std::exchange(catalog().onMismatch, std::move(handler));
}

std::string typeName(std::type_index type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    // The demangler allocates its result with malloc, so it is freed here once copied; free
    // accepts the null of a failed call.
    std::free(readable);
    return name;
}

}  // namespace EventCatalog

}  // namespace fw
