// The harvest claim (eTask_msg.harvest_get_red): the stand-in pays a fixed red-envelope
// award for a product of the farm (an ingredient id) to a logged-in player and adds it to
// the player's cash balance; anything else is refused.
#include "standin/game/GameServer.h"
#include "standin/game/Handlers.h"

namespace standin::game {

namespace {

// The server's error code for a refused request ("数据获取失败").
constexpr std::uint32_t kRefused = 0x0a;
// The ingredient ids of the farm's products.
constexpr std::int64_t kFirstProduct = 1001;
constexpr std::int64_t kLastProduct = 1099;
// What one harvest pays, in 1/10000 yuan.
constexpr std::int64_t kAward = 30;

void claimHarvest(Session& session, const Request& req) {
    Player* p = session.player();
    const std::int64_t id = eng::json::getInt(req.data, "id", -1);
    if (!p || id < kFirstProduct || id > kLastProduct) return session.replyError(req, kRefused);
    p->base["cash_coin"] = eng::json::getInt(p->base, "cash_coin") + kAward;
    session.reply(req, {{"award", kAward}});
}

}  // namespace

void installHarvestHandlers(GameServer& server) {
    server.handle("eTask_msg", "harvest_get_red", claimHarvest);
}

}  // namespace standin::game
