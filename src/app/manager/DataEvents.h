// The events of the data managers: each tells the screens on display that a value they
// show has changed. (How to raise and hear: mvc/Event.h.)
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// ---- the base record
// "userLoginData"(refresh flag: null at login, true after the day's refresh).
inline const Event<eng::Json> kUserLoginData{"userLoginData"};
inline const Event<> kRefreshRedEnvelopes{"refreshRedEnvelopes"};
inline const Event<> kRefreshCashRed{"refreshCashRed"};
inline const Event<> kRefreshGoldCoin{"refreshGoldCoin"};
// "refreshLevel"(whether the level went up).
inline const Event<bool> kRefreshLevel{"refreshLevel"};

// ---- the warehouse
// One ingredient's change by a single add; a batch tells none.
struct FoodChange {
    int id = 0;
    std::int64_t amount = 0;
};
inline const Event<std::optional<FoodChange>> kFoodItemData{"foodItemData"};
// "greensItemData"(dish id).
inline const Event<int> kGreensItemData{"greensItemData"};

// ---- dishes and stoves
inline const Event<> kUnlockGreens{"unlockGreens"};
// "unlockStove"(stove index, 0 when none was locked; true).
inline const Event<int, bool> kUnlockStove{"unlockStove"};
inline const Event<> kMakeCai{"makeCai"};
inline const Event<> kRefreshAllStove{"refreshAllStove"};
// "recvStove"(stove index).
inline const Event<int> kRecvStove{"recvStove"};

// ---- orders
inline const Event<> kRefreshOrderLevel{"refreshOrderLevel"};
inline const Event<> kRefreshOrderList{"refreshOrderList"};

// ---- the limited-time prize: each answers one request of the base data manager; a record
// that did not come (or came empty) is null.
// "updateLimitedtimeData"(the prize record {redbag_count, days, need_watch}).
inline const Event<eng::Json> kUpdateLimitedtimeData{"updateLimitedtimeData"};
// "SignupLimitedtimeData"(the sign-up's answer {result}).
inline const Event<eng::Json> kSignupLimitedtimeData{"SignupLimitedtimeData"};
// "ReceiveLimitedtimeData"(the claim's answer {redbag_count}).
inline const Event<eng::Json> kReceiveLimitedtimeData{"ReceiveLimitedtimeData"};

// ---- the park: "SomeThingUpLevel"(facility index)
inline const Event<int> kSomeThingUpLevel{"SomeThingUpLevel"};

// ---- the lobby's marks and the farm view
// "refreshLobbyRedTip"(EC_redType kind, shown): a red mark of the lobby's buttons.
inline const Event<int, bool> kRefreshLobbyRedTip{"refreshLobbyRedTip"};
// The plots' countdowns are to be redrawn.
inline const Event<> kUpdateLandCD{"updateLandCD"};

// ---- the server day changed (raised by the day change, heard by managers and screens)
inline const Event<> kNeedZeroRefresh{"needZeroRefresh"};

}  // namespace fw
