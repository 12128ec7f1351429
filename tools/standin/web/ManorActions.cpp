// The manor on the web: its base record with the first apprentices
// ("getmytopscientist"), the pages of direct apprentices ("getmychilds", whose `userid`
// is the paging cursor and `pid` the player), the rebate for an apprentice
// ("drawfriendrebate") and the manor's withdrawal options ("getmymanorcashinfo").
// Everything serves only the logged-in player.
//
// The apprentices are the players the player invited, by uid. The first list holds the
// first twelve of them; the pages go on after it, from the cursor, so that no page repeats
// a record of the first list or of another page, and the page after the last is empty.
#include "standin/web/CashTiers.h"
#include "standin/web/WebActions.h"
#include "standin/web/WebService.h"
#include "standin/world/Manor.h"

namespace standin::web {

namespace {

namespace manor = world::manor;
using world::WithdrawKind;

constexpr std::int64_t kPage = 12;

// The short form of an apprentice's tree (0 to 9) as an item id: 0 is 101, n is 100 + n.
Json withItemIds(Json list) {
    for (Json& row : list) {
        const auto n = row.value("fruit_id", 0);
        row["fruit_id"] = n == 0 ? 101 : 100 + n;
    }
    return list;
}

Json baseRecord(world::Tx& tx, std::uint64_t uid) {
    return {{"manor_cash", world::wallet::balance(tx, uid, world::Currency::ManorCash)},
            {"low_levs", manor::apprenticeCount(tx, uid)},
            {"draw_condition", manor::kRebateCondition},
            {"draw_num", manor::kRebateLimit},
            {"draw_val", manor::kRebateValue},
            {"friend_draw_num", manor::rebatesDrawn(tx, uid)}};
}

constexpr int kDirect = 1;

Json firstList(world::Tx& tx, std::uint64_t uid) {
    return manor::apprentices(tx, uid, kDirect, 0, kPage);
}

// The page of apprentices after `cursor`, and after the first list.
Json page(world::Tx& tx, std::uint64_t uid, std::int64_t cursor) {
    const Json first = firstList(tx, uid);
    std::uint64_t after = static_cast<std::uint64_t>(std::max<std::int64_t>(0, cursor));
    if (!first.empty()) after = std::max(after, first.back()["uid"].get<std::uint64_t>());
    return manor::apprentices(tx, uid, kDirect, after, kPage);
}

// The apprentice list sits beside `data`, at the top level of the reply.
WebAnswer topScientists(const WebCall&, world::Tx& tx, std::uint64_t uid) {
    Json body = {{"code", 0},
                 {"msg", "ok"},
                 {"data", baseRecord(tx, uid)},
                 {"TopScientistList", withItemIds(firstList(tx, uid))}};
    return {200, kJsonContentType, eng::json::dump(body), 0};
}

WebAnswer rebate(const WebCall& call, world::Tx& tx, std::uint64_t uid) {
    auto child = call.intParam("fuid");
    if (!child || *child <= 0) return refuse("fuid missing");
    if (!manor::drawRebate(tx, uid, static_cast<std::uint64_t>(*child)))
        return refuse("条件未达成");
    return ok({{"draw_val", manor::kRebateValue}, {"draw_num", manor::rebatesDrawn(tx, uid)}});
}

WebAnswer cashOptions(const WebCall&, world::Tx& tx, std::uint64_t uid) {
    Json list = Json::array();
    std::int64_t all = 0;
    for (const Tier& t : tiersOf(WithdrawKind::Manor)) {
        list.push_back(tierRecord(tx, uid, WithdrawKind::Manor, t));
        all += world::withdrawals::countOf(tx, uid, WithdrawKind::Manor, t.cfgId);
    }
    return ok(
        {{"ManorCashInfoList", list},
         {"cash_num", all},
         {"history_all_max", 0},
         {"today_cash_num", world::withdrawals::countTodayOfKind(tx, uid, WithdrawKind::Manor)},
         {"day_all_max", 0}});
}

}  // namespace

void addManorActions(WebService& service) {
    service.addPlayerAction("getmytopscientist", Access::Session, topScientists);
    service.addPlayerAction("drawfriendrebate", Access::Session, rebate);
    service.addPlayerAction("getmymanorcashinfo", Access::Session, cashOptions);
    service.addAction("getmychilds", [&service](const WebCall& call) {
        auto owner = call.intParam("pid");
        const auto cursor = call.intParam("userid").value_or(0);
        if (!owner || !service.isSession(*owner, call.remoteAddress)) return refuse("未登录", 401);
        return service.world().transact([&](world::Tx& tx) {
            return ok({{"ChildsList", page(tx, static_cast<std::uint64_t>(*owner), cursor)}});
        });
    });
}

}  // namespace standin::web
