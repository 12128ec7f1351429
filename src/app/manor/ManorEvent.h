// The manor scene's handlers, bound by the callback names of its layout, and its bus
// listeners, each run with the scene as its object. The more-apprentices popup hands its
// heads' taps to the same handlers through "onManorSceneEvent".
#pragma once

#include <memory>

#include "mvc/ViewBase.h"

namespace fw {

class ManorScene;

namespace ManorEvent {

// Paths of the screens the manor opens.
inline constexpr const char* kWithdraw = "app.lobby.popui.MyWithdrawLayer";
inline constexpr const char* kPoster = "app.lobby.popui.InviteFriendLayer";
inline constexpr const char* kInviteWithdraw = "app.manor.popup.InviteWithdraw";
inline constexpr const char* kWithdrawRecord = "app.manor.popup.ManorWithdrawRecord";
inline constexpr const char* kResearchRecord = "app.manor.popup.ResearchRecord";
inline constexpr const char* kInvitationCode = "app.manor.popup.InvitationCode";
inline constexpr const char* kMoreUser = "app.manor.popup.MoreUser";
inline constexpr const char* kPersonalInfo = "app.manor.popup.personalInfo";

inline constexpr const char* kRebatesUsedUp = "领取次数已达上限";
inline constexpr const char* kRebateNotDue = "进度达到100%即可领取";

// The handlers the layout binds, as the scene's EVENT_FILE.
std::shared_ptr<const ViewBase::HandlerTable> table();
// Subscribes the scene's listeners; once per scene.
void createEventListener(ManorScene& scene);

}  // namespace ManorEvent
}  // namespace fw
