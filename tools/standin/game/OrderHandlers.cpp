// The order claim (eTask_msg.order_get_red): the stand-in pays the award of the order of
// that level from its own "orders.json", once per level and only for the level after the
// last one it paid the player, and adds it to the player's cash balance.
#include <string>

#include "engine/base/FileUtils.h"
#include "standin/game/GameServer.h"
#include "standin/game/Handlers.h"

namespace standin::game {

namespace {

// The server's error code for a refused request ("数据获取失败").
constexpr std::uint32_t kRefused = 0x0a;

// The order row of a level in the served list, or null.
eng::Json orderOf(std::int64_t level) {
    auto text = eng::FileUtils::getInstance().getStringFromFile(std::string(FW_PACKAGE_ROOT) +
                                                                "/res/server/orders.json");
    auto rows = eng::json::parse(text.value_or(""));
    if (!rows || !rows->is_array()) return nullptr;
    for (const eng::Json& row : *rows) {
        if (row.is_object() && eng::json::getInt(row, "level", -1) == level) return row;
    }
    return nullptr;
}

void claimOrder(Session& session, const Request& req) {
    Player* p = session.player();
    if (!p) return session.replyError(req, kRefused);
    const std::int64_t level = eng::json::getInt(req.data, "level", -1);
    const std::int64_t paid = eng::json::getInt(p->state, "ordersPaid", 0);
    const eng::Json order = orderOf(level);
    if (level != paid + 1 || order.is_null()) return session.replyError(req, kRefused);
    const std::int64_t award = eng::json::getInt(order, "award");
    p->state["ordersPaid"] = level;
    p->base["cash_coin"] = eng::json::getInt(p->base, "cash_coin") + award;
    session.reply(req, {{"award", award}});
}

}  // namespace

void installOrderHandlers(GameServer& server) {
    server.handle("eTask_msg", "order_get_red", claimOrder);
}

}  // namespace standin::game
