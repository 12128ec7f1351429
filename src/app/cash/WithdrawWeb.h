// The three web actions of withdrawals: "wxpayment" pays one tier or option into the
// player's WeChat wallet, "getmycashinfolist" lists the tiers with the player's counts and
// balances, "getmycashlog" lists past withdrawals of one kind. Every caller builds its
// address here, sends it through the socket client's web transport and judges the reply
// with the same rules: a call succeeds only when the reply is an object whose `code` is 0.
// Also the first-withdrawal marker, which decides when the player is asked for a rating.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/base/Json.h"

namespace fw::withdraw {

inline constexpr const char* kPayment = "wxpayment";
inline constexpr const char* kCashInfoList = "getmycashinfolist";
inline constexpr const char* kCashLog = "getmycashlog";
inline constexpr const char* kCashCoins = "getmynccashcoin";
inline constexpr const char* kRedScores = "getmyredscorelist";

// What "wxpayment" pays (`cbType`).
enum CbType : int { RedEnvelope = 1, Cash = 2, Manor = 3, ShareBonus = 4, CashCoin = 5 };

// The marker, in the update directory of the writable directory.
inline constexpr const char* kMarkerFile = "GetCrash.json";
inline constexpr const char* kMarkerFolder = "up/";

// Texts of the callers.
inline constexpr const char* kBusy = "网络繁忙";
inline constexpr const char* kBusyAgain = "网络繁忙,请再试一次";
inline constexpr const char* kBadData = "收到数据信息服务器数据结构出错";

// The reply: the decoded object, a text, or nothing when no status-200 answer came.
using Reply = std::optional<eng::Json>;
using Done = std::function<void(const Reply& reply)>;

// Addresses on the configured web base, keys in their fixed order; `userid` is the player's.
std::string paymentUrl(std::int64_t cid, int cbType, bool withCashval);
std::string cashInfoListUrl();
std::string cashLogUrl(int type);
// The cash-coin balance and options.
std::string cashCoinUrl();
// A page of the red-envelope ledger: `offset` rows skipped (0-based), `limit` rows.
std::string redScoreUrl(std::int64_t offset, std::int64_t limit);

// Sends a GET; `done` runs on the main thread with the reply, whatever became of the caller
// (callers that may be gone check that themselves).
void get(const std::string& url, Done done);

// True for an object reply with `code` 0.
bool succeeded(const Reply& reply);
// The reply's `msg` (empty without one).
std::string message(const Reply& reply);
// The reply's `data` when it is an object, else null.
eng::Json dataOf(const Reply& reply);
// The amount a payment paid, in balance units: `data.RedScore` (fen) × 100.
double paidUnits(const Reply& reply);

// Status texts of the withdrawal logs, by the caller's table.
enum class StatusTable { Records, DailyBonus, Manor };
std::string statusText(std::int64_t status, StatusTable table);
// `cash_val` in fen as yuan: the shortest decimal form ("0.3元", "20元").
std::string fenText(double fen);

// Whether a first withdrawal was already recorded on this device.
bool markerPresent();
// Records it (the whole file, replacing any copy); a failed write is not reported.
void writeMarker();
// The rating rule after a successful payment: with the marker absent, the prompt opens
// always (`always`) or when the draw from [0, 1) is below one half; then the marker is
// written. True when the prompt opened.
bool rateFirstWithdrawal(bool always, const std::function<double()>& draw = {});

}  // namespace fw::withdraw
