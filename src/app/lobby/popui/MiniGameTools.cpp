/*
 * Offers the farm video request as a VideoPlayer and matches a watched video to a reward source by
 * the source number in its extension.
 */
#include "app/lobby/popui/MiniGameTools.h"

#include <utility>

#include "app/lobby/popui/FarmVideo.h"

namespace fw::minigame {

VideoPlayer advertFlow() {
    return [](const eng::Json& fields, std::function<void(bool)> played) {
        farmvideo::requestFields(fields, std::move(played));
    };
}

bool forSource(const AdRequest& request, const ExtensionEntryPtr& entry) {
    if (!request || !entry) return false;
    // A request without an extension gives null here, fails the object test and matches no source.
    const eng::Json ext = request->value("extension", eng::Json());
    return ext.is_object() && eng::json::getInt(ext, "source") == entry->source;
}

}  // namespace fw::minigame
