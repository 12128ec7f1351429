/*
 * Builds a player's withdrawal log from the payments held in the shared web world. The log type is
 * turned into a payment kind, matching payments are picked in stored order, and each amount is
 * looked up in the player's tier lists.
 */
#include "standin/web/CashLogActions.h"

#include "standin/web/WebService.h"
#include "standin/web/WebWorld.h"

namespace standin::web {

namespace {

// The payment kind (`cbType`) a log type lists; 0 for a type that lists nothing.
std::int64_t kindOfLog(std::int64_t type) {
    switch (type) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 3:
            return 3;
        case 5:
            return 5;
        default:
            return 0;
    }
}

// The amount in fen of the paid tier, from the player's tier lists.
std::int64_t amountOf(const WebWorld& world, std::int64_t uid, std::int64_t kind,
                      std::int64_t cid) {
    auto it = world.cashInfo.find(uid);
    if (it == world.cashInfo.end()) return 0;
    // Kind 2 has its own list; every other kind is looked up in "CashInfoList".
    const char* list = kind == 2 ? "CashCfgEXList" : "CashInfoList";
    for (const auto& tier : it->second.value(list, Json::array())) {
        // A tier without an id yields null here and matches no payment.
        if (tier.value("cfg_id", Json()) == cid)
            return tier.value("cash_val", Json(0)).get<std::int64_t>();
    }
    return 0;
}

}  // namespace

void addCashLogActions(WebService& service, std::shared_ptr<WebWorld> world) {
    // The service is held by reference and must outlive the action; the world is kept alive by the
    // shared pointer.
    service.addAction("getmycashlog", [&service, world](const WebCall& call) {
        auto uid = call.intParam("userid");
        auto type = call.intParam("type");
        if (!uid || !type) return refuse("userid or type missing");
        if (!service.isSession(*uid)) return refuse("未登录", 401);
        const std::int64_t kind = kindOfLog(*type);
        Json log = Json::array();
        // Counts only the rows listed, so the labels run 1, 2, 3 without gaps even when other
        // payments lie between.
        int n = 0;
        for (const auto& p : world->payments) {
            if (p.uid != *uid || p.cbType != kind) continue;
            log.push_back({{"cash_val", amountOf(*world, p.uid, p.cbType, p.cid)},
                           {"cash_tm", "第" + std::to_string(++n) + "笔"},
                           {"cash_status", 0}});
        }
        return ok({{"LogList", log}});
    });
}

}  // namespace standin::web
