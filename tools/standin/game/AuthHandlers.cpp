#include "engine/base/Clock.h"
#include "standin/game/GameServer.h"
#include "standin/game/Handlers.h"

namespace standin::game {

namespace {

// The server reports time in whole seconds of the wall clock.
std::uint64_t nowSeconds() {
    return static_cast<std::uint64_t>(eng::clock().wall());
}

eng::Json baseRecord(const Player& p) {
    eng::Json base = p.base;
    base["uid"] = p.uid;
    base["server_uct"] = nowSeconds();
    return base;
}

}  // namespace

void installAuthHandlers(GameServer& server) {
    server.handle("auth", "login", [&server](Session& session, const Request& req) {
        bool created = false;
        const std::uint64_t now = nowSeconds();
        Player& p = server.players().login(req.data, now, created);
        const std::uint64_t offline = p.lastSeen && now > p.lastSeen ? now - p.lastSeen : 0;
        p.lastSeen = now;
        session.setUid(p.uid);
        session.reply(req, {{"updateData", baseRecord(p)},
                            {"reg_client_type", p.regClientType},
                            {"reg_tm", p.regTime},
                            {"fresh_acc", created},
                            {"offline_seconds", offline}});
    });
    server.handle("auth", "update", [](Session& session, const Request& req) {
        Player* p = session.player();
        if (!p) return session.replyError(req, 0x0a);
        session.reply(req, baseRecord(*p));
    });
}

}  // namespace standin::game
