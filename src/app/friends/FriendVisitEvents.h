// The events of a visit to another player's farm: the message popup's new message for the
// scroller, the visit's coming and going, and the farm manager's answers to the visit
// screen. (How to raise and hear: mvc/Event.h.)
#pragma once

#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// "InserrtMsgData"(a message {head, msg} or a list of them, whether it is for a visited farm).
inline const Event<eng::Json, bool> kInserrtMsgData{"InserrtMsgData"};

// "enterFOrchardFaild": a visit asked for could not start. "deleteFOrchard": the visit screen
// has left. Either frees the screens that asked for the visit.
inline const Event<> kEnterFOrchardFaild{"enterFOrchardFaild"};
inline const Event<> kDeleteFOrchard{"deleteFOrchard"};
// "friendCloseBannerAds": a visit is starting from a friends screen.
inline const Event<> kFriendCloseBannerAds{"friendCloseBannerAds"};

// The farm manager's answers during a visit (plot places 1..6).
// "exitFOrchard": the visit is over; the visit screen leaves.
inline const Event<> kExitFOrchard{"exitFOrchard"};
// "StealFruitGold"(place, coins, position in the batch).
inline const Event<int, double, int> kStealFruitGold{"StealFruitGold"};
// "stealItemState"(place, ok) frees a plot's award; "clickItem"(place) locks it.
inline const Event<int, bool> kStealItemState{"stealItemState"};
inline const Event<int> kClickItem{"clickItem"};
// "reInitItem"(place): rebuild the plot; "changeStage"(place): the animal's stage changed.
inline const Event<int> kReInitItem{"reInitItem"};
inline const Event<int> kChangeStage{"changeStage"};
// "UpdateAllTimes": the visitor's steal allowances changed.
inline const Event<> kUpdateAllTimes{"UpdateAllTimes"};
// "popRedBag"(amount): red-envelope coins won by a steal.
inline const Event<double> kPopRedBag{"popRedBag"};
// "ChangeDogState": set the dog's loop again.
inline const Event<> kChangeDogState{"ChangeDogState"};
// "closeFriendPreSelectEffect"(place); "closePreSelectEffect" after a change of person.
inline const Event<int> kCloseFriendPreSelectEffect{"closeFriendPreSelectEffect"};
inline const Event<> kClosePreSelectEffect{"closePreSelectEffect"};

}  // namespace fw
