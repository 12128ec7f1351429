// The person group and what players do to one another: mail (person.recv_mail,
// person.del_mail, person.send_mail), the bag of props and water (person.bag), the balance records
// (person.red_pack_record, person.gold_record, person.water_record), the withdrawal records
// (person.withdraw_record, person.person_withdraw_record_new), the withdrawal options and
// a withdrawal (person.person_withdraw_info_new_info, person.withdraw) and a message left on
// another player's farm (friends.action_leave_message).
//
// Records come from the ledger and the withdrawals; coins and water drops are the
// client's own records, of which the server keeps no ledger, so their pages are empty.
// A withdrawal pays one of the server's options as listed, never an amount the client
// names, and takes its red envelopes from the player's balance.
#include <algorithm>
#include <iterator>

#include "standin/game/Paging.h"
#include "standin/game/PlayerRecord.h"
#include "standin/world/Accounts.h"
#include "standin/world/Bag.h"
#include "standin/world/Friends.h"
#include "standin/world/Social.h"
#include "standin/world/Withdrawals.h"

namespace standin::game {

namespace {

using world::WithdrawKind;

constexpr std::int64_t kMaxPage = 30;
// Gift kinds below this are money (the dividend kinds 0 to 3, 9 the invitation red
// envelope), booked to the estate's wallet; the others are water (10) and props, which go
// to the player's bag.
constexpr int kMoneyKinds = 10;
constexpr std::int64_t kDailyGifts = 10;
constexpr std::int64_t kPropGift = 2;
constexpr std::size_t kMessageBytes = 255;
constexpr int kMessageLevel = 5;

// ---- mail

Answer receiveMail(PlayerCall& c) {
    const auto mail = world::social::receiveMail(c.tx, c.uid, c.num("gid"));
    if (!mail) return Answer::error(err::kCollected);
    if (mail->itemType >= 0 && mail->itemType < kMoneyKinds) {
        payAward(c, book::balanceOf("person.recv_mail.money"), mail->itemCount,
                 world::source::kMail);
    } else {
        static_assert(book::balanceOf("person.recv_mail.item") == book::Balance::Bag);
        world::bag::add(c.tx, c.uid, mail->itemType, mail->itemCount);
    }
    return Answer::record(
        {{"gid", mail->gid}, {"get_item_id", mail->itemType}, {"count", mail->itemCount}});
}

// What the player's bag holds, one record per item.
Answer bagContents(PlayerCall& c) {
    Json rows = Json::array();
    for (const auto& [item, count] : world::bag::contents(c.tx, c.uid))
        rows.push_back({{"item_id", item}, {"count", count}});
    return Answer::list(rows);
}

// Deletes the player's received mail within the range; unreceived mail stays.
Answer deleteMail(PlayerCall& c) {
    if (c.num("gid_min") > c.num("gid_max")) return Answer::error(err::kOutOfRange);
    world::social::deleteMail(c.tx, c.uid, c.num("gid_min"), c.num("gid_max"));
    return Answer::record({{"result", 0}});
}

// A gift of props to a friend: what the sender holds and gives up, taken and mailed in the
// request's transaction. Only props are given (item type 2); the mail names the prop by its
// own id, as the mailbox's kinds read it.
Answer sendMail(PlayerCall& c) {
    const auto to = static_cast<std::uint64_t>(std::max<std::int64_t>(0, c.num("to_userid")));
    if (to == c.uid || !world::accounts::find(c.tx, to)) return Answer::error(err::kNoSuchPlayer);
    if (!world::friends::areFriends(c.tx, c.uid, to)) return Answer::error(err::kNotAFriend);
    const std::int64_t item = c.num("item_id"), count = c.num("item_count");
    if (c.num("item_type") != kPropGift || item < kMoneyKinds || count <= 0) {
        return Answer::error(err::kOutOfRange);
    }
    // What the sender's bag holds (mail received, less gifts given) is the most they can give.
    if (!world::bag::take(c.tx, c.uid, item, count)) return Answer::error(err::kNotEnough);
    // A refusal rolls the taking back with the rest of the transaction.
    if (progress::addToday(c.tx, c.player(), "person.gifts") > kDailyGifts) {
        return Answer::error(err::kNoneLeft);
    }
    world::Mail m;
    m.uid = to;
    m.from = c.uid;
    m.itemId = item;
    m.itemType = static_cast<int>(item);
    m.itemCount = count;
    world::social::sendMail(c.tx, m);
    return Answer::record({{"result", 0}});
}

// ---- records

Answer ledgerPage(PlayerCall& c, std::optional<Currency> currency) {
    Json rows = Json::array();
    if (!currency) return Answer::list(rows);
    const auto entries = wallet::history(c.tx, c.uid, *currency, c.num("start_pos"),
                                         std::clamp<std::int64_t>(c.num("count"), 0, kMaxPage));
    for (const auto& e : entries) {
        rows.push_back({{"info",
                         {{"date", e.time},
                          {"count", std::abs(e.amount)},
                          {"source", e.source},
                          {"get_add", e.amount >= 0 ? 1 : 0}}}});
    }
    return Answer::list(rows);
}

// The withdrawal kinds of the records' `type`: 0 red envelopes, 1 manor, 2 dividend,
// 3 withdrawal activity, 4 newcomer rewards.
std::optional<WithdrawKind> kindOfType(std::int64_t type) {
    constexpr WithdrawKind kKinds[] = {WithdrawKind::RedEnvelope, WithdrawKind::Manor,
                                       WithdrawKind::Dividend, WithdrawKind::Activity,
                                       WithdrawKind::Newcomer};
    if (type < 0 || type >= static_cast<std::int64_t>(std::size(kKinds))) return std::nullopt;
    return kKinds[type];
}

std::vector<world::Withdrawal> withdrawalsOfType(PlayerCall& c) {
    const auto kind = kindOfType(c.num("type"));
    return kind ? world::withdrawals::list(c.tx, c.uid, *kind) : std::vector<world::Withdrawal>{};
}

Answer withdrawRecord(PlayerCall& c) {
    const auto all = withdrawalsOfType(c);
    Json rows = Json::array();
    for (const auto& w : requestedPage(c, all, kMaxPage)) {
        rows.push_back(
            {{"info", {{"cash_tm", w.time}, {"cash_cal", w.fen}, {"cash_status", w.status}}}});
    }
    return Answer::list(rows);
}

Answer withdrawRecordNew(PlayerCall& c) {
    Json rows = Json::array();
    for (const auto& w : withdrawalsOfType(c)) {
        rows.push_back({{"cash_cal", w.fen}, {"cash_tm", w.time}, {"cash_status", w.status}});
    }
    return Answer::list(rows);
}

// ---- the withdrawal options: red envelopes (`value`, units) for fen (`money`).

struct Option {
    std::int64_t id, value, money;
    bool once;
};
constexpr Option kOptions[] = {{1, 3000, 30, true}, {2, 10000, 100, false}, {3, 50000, 500, false}};

std::int64_t optionCfg(std::int64_t id) {
    return 200 + id;
}

Answer withdrawOptions(PlayerCall& c) {
    Json rows = Json::array();
    for (const Option& o : kOptions) {
        rows.push_back(
            {{"id", o.id},
             {"value", o.value},
             {"money", o.money},
             {"cash_num", world::withdrawals::countOf(c.tx, c.uid, WithdrawKind::RedEnvelope,
                                                      optionCfg(o.id))}});
    }
    return Answer::list(rows);
}

Json withdrawReply(std::int64_t code, const std::string& text, const Option* o) {
    Json resp = {
        {"err", code}, {"err_dec", text}, {"money", o ? o->money : 0}, {"value", o ? o->value : 0}};
    return {{"resp", resp}};
}

Answer withdraw(PlayerCall& c) {
    const Json req = c.req.data.value("req", Json::object());
    const Option* o = nullptr;
    for (const Option& candidate : kOptions) {
        if (candidate.id == c.num("id")) o = &candidate;
    }
    if (!o || eng::json::getInt(req, "value") != o->value ||
        eng::json::getInt(req, "money") != o->money) {
        return Answer::record(withdrawReply(1218, "非法参数", nullptr));
    }
    const std::int64_t cfg = optionCfg(o->id);
    const bool used =
        o->once ? world::withdrawals::countOf(c.tx, c.uid, WithdrawKind::RedEnvelope, cfg) > 0
                : world::withdrawals::countToday(c.tx, c.uid, WithdrawKind::RedEnvelope, cfg) > 0;
    if (used) return Answer::record(withdrawReply(1216, "今天已提过", nullptr));
    if (!wallet::charge(c.tx, c.uid, Currency::RedPack, o->value, world::source::kWithdrawal)) {
        return Answer::record(withdrawReply(1, "余额不足", nullptr));
    }
    world::withdrawals::add(c.tx, c.uid, WithdrawKind::RedEnvelope, cfg, o->money, o->value);
    return Answer::record(withdrawReply(0, "", o));
}

// ---- friends

// A message on another player's farm, by a player of level 5 or more.
Answer leaveMessage(PlayerCall& c) {
    const auto owner = static_cast<std::uint64_t>(std::max<std::int64_t>(0, c.num("fid")));
    const std::string text = c.text("message");
    if (owner == c.uid || !world::accounts::find(c.tx, owner) || text.empty() ||
        text.size() > kMessageBytes) {
        return Answer::error(err::kRefused);
    }
    const auto me = world::accounts::find(c.tx, c.uid);
    if (!me || me->level < kMessageLevel) return Answer::error(err::kLevelLow);
    world::social::leaveMessage(c.tx, owner, c.uid, text);
    return Answer::record({{"result", 0}});
}

}  // namespace

void installPersonHandlers(GameServer& server) {
    server.handlePlayer("person", "recv_mail", receiveMail);
    server.handlePlayer("person", "bag", bagContents);
    server.handlePlayer("person", "del_mail", deleteMail);
    server.handlePlayer("person", "send_mail", sendMail);
    server.handlePlayer("person", "red_pack_record",
                        [](PlayerCall& c) { return ledgerPage(c, Currency::RedPack); });
    server.handlePlayer("person", "gold_record",
                        [](PlayerCall& c) { return ledgerPage(c, std::nullopt); });
    server.handlePlayer("person", "water_record",
                        [](PlayerCall& c) { return ledgerPage(c, std::nullopt); });
    server.handlePlayer("person", "withdraw_record", withdrawRecord);
    server.handlePlayer("person", "person_withdraw_record_new", withdrawRecordNew);
    server.handlePlayer("person", "person_withdraw_info_new_info", withdrawOptions);
    server.handlePlayer("person", "withdraw", withdraw);
    server.handlePlayer("friends", "action_leave_message", leaveMessage);
}

}  // namespace standin::game
