/*
 * Gives the activity managers guarded access to the application's bus and tolerant readers for
 * server replies. The bus helpers do nothing while no application exists, and the readers turn a
 * missing or mistyped value into an empty result, zero or the caller's fallback.
 */
#include "app/manager/ActivityLinks.h"

#include <cmath>

#include "G.h"
#include "app/tools/Formatting.h"
#include "app/widgets/RichTextFormat.h"
#include "mvc/AppBase.h"

namespace fw::act {

void emitFirstHeard(const std::vector<EventEntry>& entries) {
    if (G::hasApp()) G::app().notifyAI(entries);
}

Subscription listenTo(const EventKey& event, const ListenerPtr& fn) {
    if (!G::hasApp()) return {};
    return G::app().signals.on(Json(event.name()), fn);
}

void toastOutside(const std::string& text) {
    links::toast(RichTextFormat::escape(text));
}

std::optional<double> number(const eng::Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return tools::toNumber(value.get<std::string>());
    return std::nullopt;
}

double wholeNumber(const eng::Json& value) {
    auto n = number(value);
    // Floor after adding a half rounds halves upwards for negatives too: 2.5 gives 3 and -2.5
    // gives -2.
    return n ? std::floor(*n + 0.5) : 0;
}

const eng::Json* member(const eng::Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    // The pointer leads into obj itself, so it must not outlive it.
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

eng::Json field(const eng::Json& obj, std::string_view key, eng::Json fallback) {
    const eng::Json* v = member(obj, key);
    return v ? *v : fallback;
}

}  // namespace fw::act
