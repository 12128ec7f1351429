// Withdrawals and balances on the web: the tier lists ("getmycashinfolist"), a payment of
// any kind ("wxpayment", CashTiers.h), the withdrawal log by type ("getmycashlog"), the
// cash-coin options ("getmynccashcoin"), the red-envelope ledger ("getmyredscorelist")
// and the dividend ("getmyshareinfo"). All of them serve only the logged-in player.
#include <algorithm>

#include "standin/web/CashTiers.h"
#include "standin/web/WebActions.h"
#include "standin/web/WebService.h"

namespace standin::web {

namespace {

using world::Currency;
using world::WithdrawKind;
namespace wallet = world::wallet;

Json tierList(world::Tx& tx, std::uint64_t uid, WithdrawKind kind) {
    Json list = Json::array();
    for (const Tier& t : tiersOf(kind)) list.push_back(tierRecord(tx, uid, kind, t));
    return list;
}

WebAnswer cashInfo(const WebCall&, world::Tx& tx, std::uint64_t uid) {
    const std::int64_t cash = wallet::balance(tx, uid, Currency::CashCoin);
    return ok({{"CashInfoList", tierList(tx, uid, WithdrawKind::RedEnvelope)},
               {"CashCfgEXList", tierList(tx, uid, WithdrawKind::CashTier)},
               {"order_cash_id", nextCashTier(tx, uid)},
               {"cash_coin", cash},
               {"red_coin", wallet::balance(tx, uid, Currency::RedPack)},
               {"red_coin_ex", cash}});
}

WebAnswer payment(const WebCall& call, world::Tx& tx, std::uint64_t uid) {
    auto cid = call.intParam("cid");
    auto kind = call.intParam("cbType");
    if (!cid || !kind) return refuse("cid or cbType missing");
    return pay(tx, uid, *kind, *cid);
}

// The log's types: 0 red-envelope tiers, 1 cash tiers, 2 every withdrawal, 3 the manor,
// 5 cash coins; others list nothing.
WebAnswer cashLog(const WebCall& call, world::Tx& tx, std::uint64_t uid) {
    auto type = call.intParam("type");
    if (!type) return refuse("type missing");
    std::vector<WithdrawKind> kinds;
    switch (*type) {
        case 0:
            kinds = {WithdrawKind::RedEnvelope};
            break;
        case 1:
            kinds = {WithdrawKind::CashTier};
            break;
        case 2:
            kinds = {WithdrawKind::RedEnvelope, WithdrawKind::CashTier, WithdrawKind::Manor,
                     WithdrawKind::Dividend,    WithdrawKind::CashCoin, WithdrawKind::Activity,
                     WithdrawKind::Newcomer,    WithdrawKind::Ultimate};
            break;
        case 3:
            kinds = {WithdrawKind::Manor};
            break;
        case 5:
            kinds = {WithdrawKind::CashCoin};
            break;
        default:
            break;
    }
    std::vector<world::Withdrawal> all;
    for (WithdrawKind k : kinds) {
        auto some = world::withdrawals::list(tx, uid, k);
        all.insert(all.end(), some.begin(), some.end());
    }
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.id > b.id; });
    Json log = Json::array();
    for (const auto& w : all) {
        log.push_back(
            {{"cash_tm", timeText(w.time)}, {"cash_val", w.fen}, {"cash_status", w.status}});
    }
    // An empty log's message is what the record popups show the player.
    if (log.empty()) return reply(0, "暂无提现记录", {{"LogList", log}});
    return ok({{"LogList", log}});
}

WebAnswer cashCoins(const WebCall&, world::Tx& tx, std::uint64_t uid) {
    return ok({{"cash_coin", wallet::balance(tx, uid, Currency::CashCoin)},
               {"NCCashCoinList", tierList(tx, uid, WithdrawKind::CashCoin)}});
}

constexpr std::int64_t kMaxPage = 50;

WebAnswer redScores(const WebCall& call, world::Tx& tx, std::uint64_t uid) {
    const auto offset = std::max<std::int64_t>(0, call.intParam("offset").value_or(0));
    const auto limit = std::clamp<std::int64_t>(call.intParam("limit").value_or(12), 0, kMaxPage);
    Json list = Json::array();
    // What the player gained; the stand-in pays no extra rewards on top of a gain.
    for (const auto& e : wallet::history(tx, uid, Currency::RedPack, offset, limit, true)) {
        list.push_back(
            {{"tm", timeText(e.time)}, {"num", e.amount}, {"source", e.source}, {"get_add", 0}});
    }
    return ok({{"RedScoreList", list}});
}

}  // namespace

void addCashActions(WebService& service) {
    service.addPlayerAction("getmycashinfolist", Access::Session, cashInfo);
    service.addPlayerAction("wxpayment", Access::Session, payment);
    service.addPlayerAction("getmycashlog", Access::Session, cashLog);
    service.addPlayerAction("getmynccashcoin", Access::Session, cashCoins);
    service.addPlayerAction("getmyredscorelist", Access::Session, redScores);
    service.addPlayerAction(
        "getmyshareinfo", Access::Session,
        [](const WebCall&, world::Tx& tx, std::uint64_t uid) { return ok(shareInfo(tx, uid)); });
}

}  // namespace standin::web
