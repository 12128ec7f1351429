// The login (auth.login), the base record (auth.update) and the day's video allowance
// with the dividend level (auth.config).
//
// A login finds the player by the openid it sends, or makes one ("fresh_acc"); an earlier
// session of the same player is told it was logged in elsewhere and closed, as the
// server does. A login with neither openid nor unionid is refused.
#include <algorithm>

#include "engine/crypto/Digest.h"
#include "standin/game/PlayerRecord.h"
#include "standin/world/Accounts.h"

namespace standin::game {

namespace {

using world::Owner;

// The dividend level (bonus) of auth.config.
constexpr int kBonusLevel = 5;

// A digest of the device ids of the login: the device's counters are kept under it, so
// that no id is stored as it came.
std::string deviceDigest(const Json& login) {
    std::string ids;
    for (const char* key : {"mac", "imei", "android_id", "idfa", "oaid"}) {
        ids += eng::json::getString(login, key);
        ids += '|';
    }
    return eng::crypto::md5Hex(ids);
}

world::LoginInfo loginInfo(const Json& r) {
    world::LoginInfo info;
    info.openid = eng::json::getString(r, "openid");
    info.unionid = eng::json::getString(r, "unionid");
    info.name = eng::json::getString(r, "name");
    info.head = eng::json::getString(r, "head");
    info.gender = static_cast<int>(eng::json::getInt(r, "gender"));
    info.clientType = eng::json::getInt(r, "client_type");
    return info;
}

void login(GameServer& server, Session& session, const Request& req) {
    auto found = server.world().transact(
        [&](world::Tx& tx) { return world::accounts::login(tx, loginInfo(req.data)); });
    if (!found) return session.replyError(req, err::kRefused);
    const std::uint64_t uid = found->account.uid;
    for (Session* other : server.sessionsOf(uid)) {
        if (other == &session) continue;
        other->sendSystem("remote_login", {{"ignore", 0}});
        other->close();
    }
    session.setLogin(uid, deviceDigest(req.data));
    const Json base = server.world().transact([&](world::Tx& tx) {
        const Owner me = Owner::player(uid);
        if (progress::addToday(tx, me, counter::kLogins) == 1) {
            progress::addTotal(tx, me, counter::kLoginDays);
        }
        return baseRecord(tx, session);
    });
    session.reply(req, {{"updateData", base},
                        {"reg_client_type", found->account.regClientType},
                        {"reg_tm", found->account.regTime},
                        {"fresh_acc", found->created},
                        {"offline_seconds", found->offlineSeconds}});
}

}  // namespace

eng::Json baseRecord(world::Tx& tx, const Session& session) {
    const std::uint64_t uid = session.uid().value_or(0);
    const auto account = world::accounts::find(tx, uid).value_or(world::Account{});
    const Owner me = Owner::player(uid);
    const Owner device = Owner::device(session.device());
    const std::int64_t online = std::max<std::int64_t>(0, tx.now() - session.loginTime());
    return {{"uid", uid},
            {"server_uct", tx.now()},
            {"redpack", world::wallet::balance(tx, uid, world::Currency::RedPack)},
            {"cash_coin", world::wallet::balance(tx, uid, world::Currency::CashCoin)},
            {"role", world::accounts::role(account)},
            {"cur_card_combo", progress::total(tx, me, counter::kStreak)},
            {"max_card_combo", progress::total(tx, me, counter::kLongestStreak)},
            {"sum_card_combo", progress::total(tx, me, counter::kClockDays)},
            {"today_video_mac", progress::today(tx, device, counter::kVideos)},
            {"today_video_acc", progress::today(tx, me, counter::kVideos)},
            {"history_video_mac", progress::total(tx, device, counter::kVideos)},
            {"history_video_acc", progress::total(tx, me, counter::kVideos)},
            {"online_seconds", online},
            {"day_seconds", progress::today(tx, me, counter::kDaySeconds) + online},
            {"game_seconds", account.gameSeconds + online},
            {"day_pass_count", progress::today(tx, me, counter::kPasses)},
            {"day_pass_score", progress::today(tx, me, counter::kPassScore)}};
}

Json videoAllowance(world::Tx& tx, const Owner& player, const Owner& device) {
    return {{"day_video_progress_acc",
             fraction(progress::today(tx, player, counter::kVideos), kDailyVideos)},
            {"day_video_progress_mac",
             fraction(progress::today(tx, device, counter::kVideos), kDailyVideos)}};
}

void installAuthHandlers(GameServer& server) {
    server.handle("auth", "login",
                  [&server](Session& s, const Request& req) { login(server, s, req); });
    server.handlePlayer("auth", "update",
                        [](PlayerCall& c) { return Answer::record(baseRecord(c.tx, c.session)); });
    server.handlePlayer("auth", "config", [](PlayerCall& c) {
        Json reply = videoAllowance(c.tx, c.player(), c.device());
        reply["bonus_level"] = kBonusLevel;
        return Answer::record(reply);
    });
}

}  // namespace standin::game
