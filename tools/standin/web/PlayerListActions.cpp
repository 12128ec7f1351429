// A player's mail ("getmyemaillist"), the messages left on a player's farm
// ("getmymessagelist", any player's), the luck value ("getmyhotval", any player's: the
// videos they watched) and the advert counter of the channel reports ("getadvinfonum":
// the player's rewarded videos and their summed value).
#include <ctime>

#include "standin/web/WebActions.h"
#include "standin/web/WebService.h"
#include "standin/world/Accounts.h"
#include "standin/world/Keys.h"
#include "standin/world/Progress.h"
#include "standin/world/Social.h"

namespace standin::web {

namespace {

using world::Owner;
namespace progress = world::progress;

constexpr std::int64_t kMessages = 50;

// The sender's name and avatar.
std::pair<std::string, std::string> profileOf(world::Tx& tx, std::uint64_t uid) {
    const auto a = world::accounts::find(tx, uid);
    return a ? std::pair{a->name, a->head} : std::pair{std::string("系统"), std::string()};
}

// A new player's first look into the mailbox finds the farm's welcome gifts: a red
// envelope, a dividend fruit, water and two props (kind, amount).
void sendWelcomeMail(world::Tx& tx, std::uint64_t uid) {
    constexpr std::pair<int, std::int64_t> kGifts[] = {
        {9, 3000}, {0, 15000}, {10, 1500}, {400, 5}, {300, 3}};
    for (const auto& [kind, amount] : kGifts) {
        world::Mail m;
        m.uid = uid;
        m.itemType = kind;
        m.itemCount = amount;
        m.text = "欢迎来到农场";
        world::social::sendMail(tx, m);
    }
}

// The sending time as the web service shows it: China time, to the minute.
std::string timeText(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds + 8 * 3600);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

WebAnswer mailList(const WebCall&, world::Tx& tx, std::uint64_t uid) {
    if (world::progress::claim(tx, uid, "mail.welcome")) sendWelcomeMail(tx, uid);
    Json list = Json::array();
    for (const auto& m : world::social::mailOf(tx, uid)) {
        const auto [name, head] = profileOf(tx, m.from);
        list.push_back({{"eid", m.gid},
                        {"tool_type", m.itemType},
                        {"tool_id", m.itemId},
                        {"tool_num", m.itemCount},
                        {"tm", timeText(m.time)},
                        {"n_status", m.status},
                        {"name", name},
                        {"head", head},
                        {"emal_msg", m.text}});
    }
    return ok({{"EmailList", list}});
}

WebAnswer messageList(const WebCall&, world::Tx& tx, std::uint64_t owner) {
    Json list = Json::array();
    for (const auto& m : world::social::messagesOf(tx, owner, kMessages)) {
        list.push_back({{"msgid", m.id}, {"msg", m.text}, {"head", profileOf(tx, m.from).second}});
    }
    return ok({{"MessageList", list}});
}

}  // namespace

void addPlayerListActions(WebService& service) {
    service.addPlayerAction("getmyemaillist", Access::Session, mailList);
    service.addPlayerAction("getmymessagelist", Access::Open, messageList);
    service.addPlayerAction(
        "getmyhotval", Access::Open, [](const WebCall&, world::Tx& tx, std::uint64_t uid) {
            return ok({{"HotVal", progress::total(tx, Owner::player(uid), world::keys::kVideos)}});
        });
    service.addPlayerAction(
        "getadvinfonum", Access::Session, [](const WebCall&, world::Tx& tx, std::uint64_t uid) {
            const Owner me = Owner::player(uid);
            return ok({{"adv_num", progress::total(tx, me, world::keys::kVideos)},
                       {"adv_val", progress::total(tx, me, world::keys::kVideoValue)}});
        });
}

}  // namespace standin::web
