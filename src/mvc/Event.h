// The events of the application's bus: each is declared once, with its payload, and raised
// and heard only through that declaration, so a sender and a listener cannot disagree on
// what it carries.
//
// Declaring. An area keeps its events in a small "...Events.h" beside the code that owns
// them (the code that raises a change, or the screen that answers a request):
//
//     // "openGiftView"(callback): the gift popup; the callback hears whether a video paid.
//     inline const Event<GiftDone> kOpenGiftView{"openGiftView"};
//
// The string is the name on the bus, exactly as the system names it. The payload is a list
// of plain value types (no references, no const): plain data as typed fields (int, double,
// bool, std::string, Json), callbacks as std::function. An event with no payload is
// `Event<>`. A name declared twice is an error that the event test finds. Declarations are
// namespace-scope `inline const` objects: refer to them, never copy them. (Inside a view,
// `Event` names the node's own event type: write `fw::Event` there.)
//
// Raising and hearing. `G::app().notify(kOpenGiftView, done)` raises it; the values convert
// to the declared types as a function call's arguments would, and nothing else compiles.
// `G::app().on(kOpenGiftView, [](const GiftDone& done) {...})` hears it; a listener may
// also take no parameters when it does not need the payload. `once`, `notifyState` and
// `haveListener` take the declaration likewise; `notifyAI` takes entries made with
// `kEvent.entry(values...)`. A subscription is a handle: keep it in the view's
// `connections` (released when the view leaves the screen). Code that may run without an
// application (managers, tools) raises with `bus::notify(kEvent, values...)` (mvc/Bus.h).
// Tests hear declared events as view-style arguments with fwtest::tap (support/BusTap.h).
//
// Answering an opener. An event that asks a popup for an answer carries the opener's
// callback as one declared type. Whoever hears the event and cannot make the popup calls
// that callback with the "declined" answer, so an opener never waits for ever: the lobby
// does so for every popup it makes (openAnswering in app/lobby/LobbyEvent.cpp); a new popup
// request declares its callback type and is heard there the same way.
//
// Raising by name. Code that holds only a name (the markup's link events, the layouts'
// callback names, the legacy socket pump) raises with `G::app().notifyByName(name,
// Payload::of(values...))`. The bus checks such a payload against the declaration of that
// name: a payload of another type is logged as an error, reported to the mismatch handler
// (the tests turn it into a failure) and not delivered.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace fw {

// The values of one raise as the bus carries them: a tuple of the payload's types.
class Payload {
  public:
    Payload() : values_(std::tuple<>()) {}

    // A payload of exactly these value types (a string literal becomes std::string).
    template <class... T>
    static Payload of(T&&... values) {
        Payload p;
        p.values_ = std::tuple<stored<T>...>(std::forward<T>(values)...);
        return p;
    }
    template <class Tuple>
    static Payload ofTuple(Tuple values) {
        Payload p;
        p.values_ = std::move(values);
        return p;
    }

    // The values when they are of exactly this tuple type, else nullptr.
    template <class Tuple>
    const Tuple* get() const {
        return std::any_cast<Tuple>(&values_);
    }
    std::type_index type() const { return values_.type(); }

  private:
    template <class T>
    using stored = std::conditional_t<std::is_same_v<std::decay_t<T>, const char*> ||
                                          std::is_same_v<std::decay_t<T>, char*>,
                                      std::string, std::decay_t<T>>;
    std::any values_;
};

// One raise kept for later: the event's name and its payload (see AppBase::notifyAI).
struct EventEntry {
    std::string event;
    Payload payload;
};

// The untyped face of a declared event: its name on the bus and its payload's type.
class EventKey {
  public:
    EventKey(const EventKey&) = delete;
    EventKey& operator=(const EventKey&) = delete;

    const std::string& name() const { return name_; }
    std::type_index payloadType() const { return type_; }
    // The payload's types as written, for messages and listings.
    std::string payloadName() const;

  protected:
    EventKey(const char* name, std::type_index type);
    ~EventKey() = default;

  private:
    std::string name_;
    std::type_index type_;
};

// The registry the declarations fill, and the check of payloads raised by name.
namespace EventCatalog {

using MismatchHandler = std::function<void(const std::string& message)>;

// Every declaration of the program, in the order they were made.
std::vector<const EventKey*> all();
// The declaration of a name, or nullptr.
const EventKey* find(std::string_view name);
// Names declared more than once.
std::vector<std::string> duplicates();
// True when the payload fits the name's declaration (or the name is not declared);
// otherwise the mismatch is logged and reported, and false returned.
bool check(std::string_view name, const Payload& payload);
// Reports a payload of the wrong type for a declared event.
void reportMismatch(const EventKey& event, const Payload& payload);
// Who hears mismatches besides the log; returns the previous handler.
MismatchHandler setMismatchHandler(MismatchHandler handler);
// Adds a declaration (done by EventKey itself).
void add(const EventKey& event);
// A readable name of a type.
std::string typeName(std::type_index type);

}  // namespace EventCatalog

namespace detail {
// Callables that may be empty: std::function and function pointers.
template <class F>
struct MayBeEmpty : std::is_pointer<F> {};
template <class R, class... A>
struct MayBeEmpty<std::function<R(A...)>> : std::true_type {};
}  // namespace detail

template <class... Ps>
class Event : public EventKey {
    static_assert((std::is_same_v<Ps, std::decay_t<Ps>> && ...),
                  "an event's payload is a list of plain value types");

  public:
    using Values = std::tuple<Ps...>;
    using Handler = std::function<void(const Ps&...)>;

    explicit Event(const char* name) : EventKey(name, typeid(Values)) {}

    Payload pack(const std::type_identity_t<Ps>&... values) const {
        return Payload::ofTuple(Values(values...));
    }
    EventEntry entry(const std::type_identity_t<Ps>&... values) const {
        return EventEntry{name(), pack(values...)};
    }

    // The bus listener that hands a payload of this event to `fn`: a callable taking the
    // payload's values, or one taking nothing. An empty std::function gives an empty
    // listener, which the registry refuses.
    template <class F>
    std::shared_ptr<std::function<void(const Payload&)>> listener(F fn) const {
        using L = std::function<void(const Payload&)>;
        if constexpr (detail::MayBeEmpty<F>::value) {
            if (!fn) return std::make_shared<L>();
        }
        if constexpr (std::is_invocable_v<F&, const Ps&...>) {
            return std::make_shared<L>([this, fn = std::move(fn)](const Payload& p) mutable {
                if (const Values* v = p.get<Values>()) {
                    std::apply(fn, *v);
                } else {
                    EventCatalog::reportMismatch(*this, p);
                }
            });
        } else {
            static_assert(std::is_invocable_v<F&>,
                          "a listener takes the event's payload values, or nothing");
            return std::make_shared<L>([fn = std::move(fn)](const Payload&) mutable { fn(); });
        }
    }
};

}  // namespace fw
