// The requests of the mini-games that the lobby hears, and what the round result answers
// its opener. (How to raise and hear: mvc/Event.h.)
#pragma once

#include <functional>

#include "app/public/Enumerations.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// The round result's answer: whether the round's award was taken (false when declined).
using RoundEnd = std::function<void(bool isGet)>;

// "PassRound"(won, the video's ad kind, extra argument 1, extra argument 2, answer, display
// value): the round result in the lobby's popup layer. The answer comes once; when the
// popup cannot be made the opener hears false.
inline const Event<bool, ExtensionEntryPtr, eng::Json, eng::Json, RoundEnd, int> kPassRound{
    "PassRound"};

}  // namespace fw
