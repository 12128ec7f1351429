// The listener registry behind the application's event bus. Listeners subscribe to event
// names with `on` (until removed) or `once` (until first called) and get a Subscription
// back; `emit` calls a snapshot of the event's on-listeners and then of its once-listeners,
// so listeners removed during an emit are still called by it and listeners added during
// it are not. A listener's failure is not caught here: it ends the emit and reaches the
// code that emitted.
//
// The typed members take a declared event (mvc/Event.h) and are what the system uses; the
// members by name are the mechanism under them, and what code holding only a name uses.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

using eng::Json;
using Listener = std::function<void(const Payload&)>;
// A listener with identity: two subscriptions of one ListenerPtr are one entry.
using ListenerPtr = std::shared_ptr<Listener>;

inline ListenerPtr makeListener(Listener fn) {
    return std::make_shared<Listener>(std::move(fn));
}

class Reg;

// The handle of one `on` or `once` subscription. Copies name the same subscription;
// removing it twice is harmless, also after its registry is gone.
class Subscription {
  public:
    Subscription() = default;
    // Takes the listener out of every event of the subscription, in both sets.
    void remove() const;
    bool valid() const { return static_cast<bool>(func_); }
    const std::vector<std::string>& events() const { return events_; }
    const ListenerPtr& func() const { return func_; }

  private:
    friend class Reg;
    Subscription(std::weak_ptr<void> reg, std::vector<std::string> events, ListenerPtr func)
        : reg_(std::move(reg)), events_(std::move(events)), func_(std::move(func)) {}

    std::weak_ptr<void> reg_;
    std::vector<std::string> events_;
    ListenerPtr func_;
};

// A subscription removed when the handle is destroyed (what views keep).
class ScopedSubscription {
  public:
    ScopedSubscription() = default;
    ScopedSubscription(Subscription s) : sub_(std::move(s)) {}  // NOLINT: implicit on purpose
    ~ScopedSubscription() { sub_.remove(); }
    ScopedSubscription(ScopedSubscription&& o) noexcept : sub_(std::exchange(o.sub_, {})) {}
    ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
        if (this != &o) {
            sub_.remove();
            sub_ = std::exchange(o.sub_, {});
        }
        return *this;
    }
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    const Subscription& get() const { return sub_; }

  private:
    Subscription sub_;
};

class Reg {
  public:
    Reg();

    // Subscribes to one event name (a string) or to every string of a list of names;
    // other members of a list are skipped. An empty listener is refused (throws).
    Subscription on(const Json& eventOrList, const ListenerPtr& fn);
    Subscription on(const Json& eventOrList, Listener fn) {
        return on(eventOrList, makeListener(std::move(fn)));
    }
    // Subscribes until the first call. Refused (throws) for a name that is not a string, an
    // empty listener, or a listener already in that event's once-set.
    Subscription once(const Json& event, const ListenerPtr& fn);
    Subscription once(const Json& event, Listener fn) {
        return once(event, makeListener(std::move(fn)));
    }
    bool have(const std::string& event) const;
    // Calls the listeners; true when at least one was called. A payload that does not fit
    // the declaration of the name is reported and not delivered (false).
    bool emit(const std::string& event, const Payload& payload = {});

    // ---- declared events
    template <class... Ps, class F>
    Subscription on(const Event<Ps...>& event, F fn) {
        return on(Json(event.name()), event.listener(std::move(fn)));
    }
    template <class... Ps, class F>
    Subscription once(const Event<Ps...>& event, F fn) {
        return once(Json(event.name()), event.listener(std::move(fn)));
    }
    // One listener, without the payloads, for several events.
    Subscription on(std::initializer_list<const EventKey*> events, std::function<void()> fn);
    template <class... Ps>
    bool emit(const Event<Ps...>& event, const std::type_identity_t<Ps>&... values) {
        return dispatch(event.name(), event.pack(values...));
    }
    bool have(const EventKey& event) const { return have(event.name()); }
    void remove(const Json& eventOrList, const ListenerPtr& fn);
    void clear(const std::string& event);

  private:
    friend class Subscription;
    struct Sets {
        std::map<std::string, std::vector<ListenerPtr>> on;
        std::map<std::string, std::vector<ListenerPtr>> once;
    };
    static void removeFrom(Sets& sets, const std::vector<std::string>& events,
                           const ListenerPtr& fn);
    bool dispatch(const std::string& event, const Payload& payload);

    std::shared_ptr<Sets> sets_;
};

// Gives an object its own registry with `on` and `once` of declared events.
class HasSignals {
  public:
    Reg signals;
    template <class... Ps, class F>
    Subscription on(const Event<Ps...>& event, F fn) {
        return signals.on(event, std::move(fn));
    }
    Subscription on(std::initializer_list<const EventKey*> events, std::function<void()> fn) {
        return signals.on(events, std::move(fn));
    }
    template <class... Ps, class F>
    Subscription once(const Event<Ps...>& event, F fn) {
        return signals.once(event, std::move(fn));
    }
};

}  // namespace fw
