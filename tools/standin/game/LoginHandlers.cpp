// The login side of the stand-in: the daily video allowance of auth.config and the phone
// binding of new_task.bind_phone, both for the logged-in player only.
#include "standin/game/GameServer.h"
#include "standin/game/Handlers.h"

namespace standin::game {

namespace {

using eng::Json;

constexpr std::uint32_t kRefused = 0x0a;
// The videos a player and a device may watch in a day.
constexpr int kDailyVideos = 30;
constexpr int kBonusLevel = 5;

Json fraction(int molecule, int denominator) {
    return {{"molecule", molecule}, {"denominator", denominator}};
}

void config(Session& session, const Request& req) {
    Player* p = session.player();
    if (!p) return session.replyError(req, kRefused);
    const int watched = static_cast<int>(eng::json::getInt(p->state, "videosToday"));
    session.reply(req, {{"bonus_level", kBonusLevel},
                        {"day_video_progress_acc", fraction(watched, kDailyVideos)},
                        {"day_video_progress_mac", fraction(watched, kDailyVideos)}});
}

// A number of eleven digits beginning with 1 binds (change type 1) or replaces (2) the
// player's number.
void bindPhone(Session& session, const Request& req) {
    Player* p = session.player();
    if (!p) return session.replyError(req, kRefused);
    const std::string number = eng::json::getString(req.data, "phone_num");
    const auto kind = eng::json::getInt(req.data, "bindOchange");
    const bool bound = p->state.contains("phone");
    const bool wellFormed = number.size() == 11 && number[0] == '1' &&
                            number.find_first_not_of("0123456789") == std::string::npos;
    if (!wellFormed || (kind == 1 && bound) || (kind == 2 && !bound) || (kind != 1 && kind != 2)) {
        return session.replyError(req, kRefused);
    }
    p->state["phone"] = number;
    if (kind == 2) p->state["phoneChanges"] = eng::json::getInt(p->state, "phoneChanges") + 1;
    session.reply(req);
}

}  // namespace

void installLoginHandlers(GameServer& server) {
    server.handle("auth", "config", config);
    server.handle("new_task", "bind_phone", bindPhone);
}

}  // namespace standin::game
