// The events of the friend list manager (FriendDataMgr): each follows the request of the
// same name once the manager's data has changed; the screens read its getters then. (How to
// raise and hear: mvc/Event.h.)
#pragma once

#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// "reqFriendDataList"(isReset): the friend list changed; isReset as asked.
inline const Event<bool> kReqFriendDataList{"reqFriendDataList"};
// "reqFriendCount": the friend count changed.
inline const Event<> kReqFriendCount{"reqFriendCount"};
// "reqApplyDataList"(isReset): the requests received changed.
inline const Event<bool> kReqApplyDataList{"reqApplyDataList"};
// "applyOperation": requests were agreed to or refused.
inline const Event<> kApplyOperation{"applyOperation"};
// "reqRecommendDataList"(whether it holds players).
inline const Event<bool> kReqRecommendDataList{"reqRecommendDataList"};
// "reqApplyFriend": a friend request was sent.
inline const Event<> kReqApplyFriend{"reqApplyFriend"};
// "reqSearch"(record {info: the player found}): only when a player was found.
inline const Event<eng::Json> kReqSearch{"reqSearch"};
// "delectFriend": a friend was deleted.
inline const Event<> kDelectFriend{"delectFriend"};
// "reqDynamicDataList"(isReset): the visits to the player's farm changed.
inline const Event<bool> kReqDynamicDataList{"reqDynamicDataList"};
// "reqMessageDynamicList": the messages left on the player's farm changed.
inline const Event<> kReqMessageDynamicList{"reqMessageDynamicList"};
// "reqDynamicDetailsDataList": the details of a visit arrived.
inline const Event<> kReqDynamicDetailsDataList{"reqDynamicDetailsDataList"};

}  // namespace fw
