// The events around withdrawals and the player's money records: what the personal-centre
// manager, the withdrawal screens and the activity screens hear and tell. A reply that did
// not come is handed on as null. (How to raise and hear: mvc/Event.h.)
#pragma once

#include <cstdint>

#include "app/network/NetReply.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// Who sent a withdrawal's follow-up: several screens hear the same events, and each acts
// only on its own (two of them can be open together).
enum class CashSender : int { WithdrawScreen, DailyBonus, Manor, PersonalCentre };

// ---- a withdrawal
// "updateWithdrawData"(amount paid, the tier's id, sender): a red-envelope withdrawal went
// through.
inline const Event<double, std::int64_t, CashSender> kUpdateWithdrawData{"updateWithdrawData"};
// "updateErrorState"(sender): a withdrawal failed; the sender frees its buttons.
inline const Event<CashSender> kUpdateErrorState{"updateErrorState"};
// The first withdrawal of the player went through (the daily bonus follows the screen).
inline const Event<> kPersonData{"PersonData"};
// "updateCashRedWithdrawData"(the option's id): a cash withdrawal went through.
inline const Event<std::int64_t> kUpdateCashRedWithdrawData{"updateCashRedWithdrawData"};
inline const Event<> kUpdateCashRed{"updateCashRed"};

// ---- the lists: the tiers, the cash options (the web replies; null when none came)
inline const Event<eng::Json> kPersonWithdrawInfoData{"PersonWithdrawInfoData"};
inline const Event<eng::Json> kCashRedata{"CashRedata"};
inline const Event<eng::Json> kCashRedWithdrawal{"CashRedWithdrawal"};
// The cash-coin screen's condition tip closed: its buttons take touches again.
inline const Event<> kCashRedbtn{"CashRedbtn"};

// ---- the personal centre's records
inline const Event<> kUpdateWithdrawRecordData{"updateWithdrawRecordData"};
inline const Event<> kUpdateRedPackData{"updateRedPackData"};
inline const Event<> kUpdateGoldData{"updateGoldData"};
inline const Event<> kUpdateWaterData{"updateWaterData"};
inline const Event<eng::Json> kClockInWithdrawInfoData{"ClockInWithdrawInfoData"};
inline const Event<NetReply> kClockInWithdraw{"ClockInWithdraw"};
inline const Event<eng::Json> kSonCountData{"SonCountData"};

// ---- the crystal records of the work screen: every record held so far, each {info:
// {date, source, count}} or {info: {date, count, money, status}}
inline const Event<eng::Json> kJBRecordData{"JBRecordData"};
inline const Event<eng::Json> kTiXianRecordJR{"TiXianRecordJR"};

// ---- the withdrawal activity
// "WithdrawalCount"(counts record {item, next_level, contribute, advset_need,
// exp_bazzar_lev, balance}).
inline const Event<eng::Json> kWithdrawalCount{"WithdrawalCount"};
// "WithdrawalAcivityLottery"(draw record: the counts and info {count, win_index}).
inline const Event<eng::Json> kWithdrawalAcivityLottery{"WithdrawalAcivityLottery"};
// The activity's balance was withdrawn.
inline const Event<> kWithdrawalAcivityWithdrawal{"WithdrawalAcivityWithdrawal"};
// "WithdrawalAcivityWithdrawalRecord"(the entries of one page, each {info: {date, money,
// status}}).
inline const Event<eng::Json> kWithdrawalAcivityWithdrawalRecord{
    "WithdrawalAcivityWithdrawalRecord"};
// The collection tab's way to the fruit market.
inline const Event<> kGoFruitMarket{"goFruitMarket"};

}  // namespace fw
