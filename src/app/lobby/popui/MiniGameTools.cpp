#include "app/lobby/popui/MiniGameTools.h"

#include <utility>

#include "app/lobby/popui/FarmVideo.h"

namespace fw::minigame {

VideoPlayer advertFlow() {
    return [](const eng::Json& fields, std::function<void(bool)> played) {
        farmvideo::requestFields(fields, std::move(played));
    };
}

}  // namespace fw::minigame
