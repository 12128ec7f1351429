// The events of the manor's data: what the manor data manager tells the manor scene and its
// popups. Amounts count 10000 units to the yuan; list indexes count from 1. (How to raise
// and hear: mvc/Event.h.)
#pragma once

#include <string>
#include <vector>

#include "app/manager/ManorRecords.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// "updateManorData"(base record): the base record arrived, or was served again.
inline const Event<eng::Json> kUpdateManorData{"updateManorData"};
// "updateManorUserData"(kind "mid" or "all"): the apprentice list or its contributions
// changed.
inline const Event<std::string> kUpdateManorUserData{"updateManorUserData"};
// "updateWalletMoney"(the wallet's total): the wallet changed or was asked to show again.
inline const Event<double> kUpdateWalletMoney{"updateWalletMoney"};
// "showGetSkillValue"(kind, list index, from the popup, amount): a collection moved an
// amount above 0 into the wallet.
inline const Event<std::string, int, bool, double> kShowGetSkillValue{"showGetSkillValue"};
// "comeBackReward"(list index, amount): the direct rebate for an apprentice was paid.
inline const Event<int, double> kComeBackReward{"comeBackReward"};
// "refreshResearchRecordData"(records, newest first): the contribution records.
inline const Event<std::vector<ManorResearchRow>> kRefreshResearchRecordData{
    "refreshResearchRecordData"};

}  // namespace fw
