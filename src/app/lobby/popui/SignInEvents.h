// The requests of the sign-in family that the lobby hears, and the answers their openers
// get: the thirty-day grid's sign-in offer and the phone-credit exchange. (How to raise
// and hear: mvc/Event.h.)
#pragma once

#include <functional>

#include "app/public/Enumerations.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// The sign-in offer's answer: whether the player took the sign-in, with the record of the
// video's report (null without a video, and when declined).
using SignOfferDone = std::function<void(bool claimed, const eng::Json& record)>;

// "openSignInOffer"(the sign-in ad kind, answer, first sign-in (no video), today a cash
// day): the offer of today's sign-in. It answers once; when it cannot be made the opener
// hears (false, null) and "adFailed" with the ad kind.
inline const Event<ExtensionEntryPtr, SignOfferDone, bool, bool> kOpenSignInOffer{
    "openSignInOffer"};
// The sign-in grid's exchange button: the phone-credit exchange.
inline const Event<> kOpenQddh{"open_onQddh"};
// The phone-credit exchange closed (or could not open): the grid's exchange button reacts
// again.
inline const Event<> kReshBtndh{"resh_btndh"};

}  // namespace fw
