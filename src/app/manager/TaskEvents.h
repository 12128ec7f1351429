// The events of the task manager: the daily tasks, the long-task chain, the seven-day task,
// the newcomer's task, and (TaskRewards) the piggy bank and the clock-in (its cash-coin
// replies: app/cash/CashEvents.h).
// A reply the manager did not get is handed on as null. (How to raise and hear:
// mvc/Event.h.)
#pragma once

#include <memory>

#include "app/manager/TaskTables.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// How the lists go out with "TaskProgress" and "longTaskRefresh".
using DailyTasksRef = std::shared_ptr<const DailyTaskList>;
using LongTasksRef = std::shared_ptr<const LongTaskList>;

inline const Event<DailyTasksRef> kTaskProgress{"TaskProgress"};
inline const Event<LongTasksRef> kLongTaskRefresh{"longTaskRefresh"};
// "TaskTimer"(seconds left of the video wait).
inline const Event<int> kTaskTimer{"TaskTimer"};
inline const Event<> kUpClickin{"upClickin"};
inline const Event<> kRefreshSevenData{"refreshSevenData"};

// ---- the piggy bank
inline const Event<> kRefreshPiggyBank{"refreshPiggyBank"};
inline const Event<eng::Json> kUpdateJubaopenData{"updateJubaopenData"};
// "ReceiveJubaopenData"(the collection's reply data, null when it failed).
inline const Event<eng::Json> kReceiveJubaopenData{"ReceiveJubaopenData"};

// ---- the clock-in: "updataClick"(the claimed step's record with its tag, null when failed)
inline const Event<eng::Json> kUpdataClick{"updataClick"};

// ---- the thirty-day sign-in: "SignupRegisterData"(the first sign-in's reply record
// {get_red, get_cash, get_phone_coin}; null when it was refused, failed or not taken)
inline const Event<eng::Json> kSignupRegisterData{"SignupRegisterData"};

// ---- the lucky wheel: the day's spins are known or changed ("luckCDTime"); a spin's video
// report ("LuckRewarded": its reply data, null when it brought none; "TurnTableResult": the
// data a spin shows); "requestSlotFail" gives the buttons back
inline const Event<> kLuckCDTime{"luckCDTime"};
inline const Event<eng::Json> kLuckRewarded{"LuckRewarded"};
inline const Event<eng::Json> kTurnTableResult{"TurnTableResult"};
inline const Event<> kRequestSlotFail{"requestSlotFail"};

// ---- the newcomer's task
inline const Event<eng::Json> kNewcomerInfo{"NewcomerInfo"};
inline const Event<eng::Json> kGetwithdraw{"Getwithdraw"};
inline const Event<> kNowbtnwithdraw{"Nowbtnwithdraw"};
inline const Event<eng::Json> kGetwithdrawdata{"Getwithdrawdata"};
inline const Event<> kWithdrawdata{"withdrawdata"};

}  // namespace fw
