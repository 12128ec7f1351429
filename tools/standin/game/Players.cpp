/*
 * Finds or creates players held in memory through two maps: a login key leads to a uid, and the
 * uid to the player. Nothing here erases an entry, so references and pointers handed out stay
 * valid as more players join.
 */
#include "standin/game/Players.h"

namespace standin::game {

namespace {

eng::Json newBaseRecord(std::uint64_t uid) {
    return {{"uid", uid},
            {"redpack", 0},
            {"cash_coin", 0},
            {"role", {{"level", 1}, {"experience", {{"molecule", 0}, {"denominator", 500}}}}},
            {"cur_card_combo", 0},
            {"max_card_combo", 0},
            {"sum_card_combo", 0},
            {"today_video_mac", 0},
            {"today_video_acc", 0},
            {"history_video_mac", 0},
            {"history_video_acc", 0},
            {"online_seconds", 0},
            {"day_seconds", 0},
            {"game_seconds", 0},
            {"day_pass_count", 0},
            {"day_pass_score", 0}};
}

}  // namespace

Player& Players::login(const eng::Json& request, std::uint64_t nowSeconds, bool& created) {
    std::string key = eng::json::getString(request, "openid");
    // The prefix keeps a unionid from matching an equal openid in the same map.
    if (key.empty()) key = "union:" + eng::json::getString(request, "unionid");
    auto found = byKey_.find(key);
    created = found == byKey_.end();
    // A returning player comes back as stored; the request's name and head are not copied over.
    if (!created) return byUid_.at(found->second);
    Player p;
    // The first new player gets 100001, the next 100002; newBaseRecord below needs this uid.
    p.uid = next_++;
    p.openid = eng::json::getString(request, "openid");
    p.unionid = eng::json::getString(request, "unionid");
    p.name = eng::json::getString(request, "name");
    p.head = eng::json::getString(request, "head");
    p.gender = static_cast<int>(eng::json::getInt(request, "gender"));
    p.regClientType = static_cast<std::uint32_t>(eng::json::getInt(request, "client_type"));
    p.regTime = nowSeconds;
    p.base = newBaseRecord(p.uid);
    byKey_[key] = p.uid;
    return byUid_[p.uid] = std::move(p);
}

Player* Players::byUid(std::uint64_t uid) {
    auto it = byUid_.find(uid);
    // An unknown uid gives null and creates no player.
    return it == byUid_.end() ? nullptr : &it->second;
}

}  // namespace standin::game
