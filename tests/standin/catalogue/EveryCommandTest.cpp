// The table test of the stand-in: every command of the client's catalogue and every web
// action of the client's web API reaches a handler, and each handler's success reply
// decodes with the client's own socket client (codec and schemas) and web transport.
// The player is given enough of everything first that every request can succeed.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "app/table/PlantTable.h"
#include "standin/world/Accounts.h"
#include "standin/world/Bag.h"
#include "standin/world/Friends.h"
#include "standin/world/Keys.h"
#include "standin/world/Manor.h"
#include "standin/world/Progress.h"
#include "standin/world/Social.h"
#include "standin/world/Wallet.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;
using fw::NetReply;
namespace world = standin::world;

// Logs one player in, stocks the world for it in a single transaction, then sends the server a
// hand-written table of requests and expects each one to succeed. Before sending, each test
// compares its table with the client's own list, so a command or action added there without a row
// here makes the test fail. The ids that the preparation creates stay in the fixture's members and
// are read while the tables are built, so preparation must be over by then. The rows of a table
// share one player and one world: what a row changes stays for the rows after it, and their order
// matters.
class EveryCommand : public fwtest::StandinWorld {
  protected:
    // The login is made in the initializer list, after the base class is constructed. The body
    // must copy the uid before it calls prepare(), which uses it in nearly every statement; until
    // then it is 0.
    EveryCommand() : player(login("table")) {
        uid = player.uid;
        prepare();
    }

    // A player far along: balances, levels, counters, a phone, an inviter's apprentice
    // with a mail for the player, savings from yesterday.
    void prepare() {
        // The lambda captures by reference, so the ids created inside it are written to the
        // fixture's members and outlive the transaction.
        model->transact([&](world::Tx& tx) {
            using world::Currency;
            const world::Owner me = world::Owner::player(uid);
            // Each of the four currencies gets a million, so that the rows which spend do not
            // depend on earlier rows having earned enough.
            for (Currency c : {Currency::RedPack, Currency::CashCoin, Currency::ManorCash,
                               Currency::PhoneCoin}) {
                world::wallet::pay(tx, uid, c, 1'000'000, 0);
            }
            world::accounts::addExperience(tx, uid, 1'000'000);
            world::accounts::setPhone(tx, uid, "13800000000", false);
            namespace keys = world::keys;
            // The element type of this list is deduced from the first entry alone, which is why
            // only that one spells out std::pair. The other braces, including the two names built
            // as std::string, are converted to it.
            for (const auto& [name, value] : {std::pair{keys::kVideos, 200},
                                              {keys::kLoginDays, 10},
                                              {keys::kClockDays, 60},
                                              {keys::kStreak, 20},
                                              {keys::kLuckyDraw, 20},
                                              {keys::kOrderLevel, 2},
                                              {keys::kHarvests, 100},
                                              {std::string("new_task.rate"), 100},
                                              {std::string("sdt.rate"), 100}}) {
                world::progress::setTotal(tx, me, name, value);
            }
            // Videos are given twice under the same name: 200 as the total set by the loop above,
            // and 5 credited to today.
            world::progress::addToday(tx, me, keys::kVideos, 5);
            // Signed up for the limited-time prize yesterday.
            world::progress::setTotal(tx, me, "limit.day", tx.day() - 1);
            world::progress::setTotal(tx, me, "book.videos", 10);
            world::progress::setTotal(tx, me, "book.money", 100);
            // Props received by mail, to give.
            world::bag::add(tx, uid, 101, 5);
            world::progress::claim(tx, uid, keys::kBonusActive);
            // The day is taken from the transaction's own clock: if tx.day() is 500, the row is
            // dated 499. The placeholders are filled in order, uid first and then the day, and
            // save_cash starts at 100 with last_save_cash at 0.
            tx.exec("INSERT INTO piggy (uid, day, save_cash, last_save_cash) VALUES (?, ?, 100, 0)",
                    uid, tx.day() - 1);
            friendUid = world::accounts::create(tx, {"friend"});
            // The friend is the child here and the player the inviter. This comes before the
            // UPDATE below, which finds its row by child: an UPDATE that matches no row is no
            // error in SQL, so the wrong order would leave the amounts unset without a word.
            world::manor::bind(tx, friendUid, uid);
            tx.exec("UPDATE apprentices SET tec = 500, all_tec = 20000 WHERE child = ?", friendUid);
            world::Mail m;
            m.uid = uid;
            m.from = friendUid;
            m.itemType = 1;
            m.itemCount = 100;
            // The id is kept for two rows, person.recv_mail and then person.del_mail. The delete
            // names it as both ends of its range, so it covers this one mail.
            mailGid = world::social::sendMail(tx, m);
            // A friend who visited, a player asking to be a friend and one not yet asked.
            world::friends::befriend(tx, uid, friendUid);
            // The key that comes back is the one the friends.dynamic_details row asks for.
            visitKey = world::friends::noteVisit(tx, uid, friendUid);
            askerUid = world::accounts::create(tx, {"asker"});
            // The request goes from the asker to the player, so that friends.apply_operation has
            // one to answer. The stranger created next gets no request, which leaves
            // friends.apply_friend a player to ask for the first time.
            world::friends::ask(tx, askerUid, uid);
            strangerUid = world::accounts::create(tx, {"stranger"});
        });
    }

    // The market's tasks are the day's: the first fruit whose submit of `kilograms` is
    // taken (a complete task takes no more).
    std::int64_t marketFruit(int kilograms) {
        // Tries the ids 101 to 110 in rising order and stops at the first that is accepted; a
        // refusal just moves on to the next.
        for (std::int64_t fruit = 101; fruit <= 110; ++fruit) {
            // This is a real purchase, not a query: when an id is returned, the kilograms have
            // already been submitted for it. It is also how bazaar.buy gets exercised, since that
            // command has no row of its own.
            if (succeeded(request(player, "bazaar", "buy",
                                  {{"fruit_id", fruit}, {"count", kilograms}}))) {
                return fruit;
            }
        }
        // Zero lies outside the ids tried, so it cannot be mistaken for a fruit that was found.
        return 0;
    }

    // The fruits book's page (from 1) of the kind the table's harvest claims.
    static int harvestedPage() {
        // The page is the kind's place among all plant ids in rising order, counted from 1. With
        // table rows whose ids are 7, 3, 5, the kind is 7, the sorted ids are 3, 5, 7, and the
        // page is 3.
        std::vector<int> ids;
        for (const fw::PlantRow& row : fw::makePlantTable()) ids.push_back(row.id);
        std::sort(ids.begin(), ids.end());
        // The kind must come from the first row of the plant table, because the harvest_get_red
        // row claims with that row's sid. Taken from the same table, it is certain to be found by
        // the search below.
        const int kind = fw::makePlantTable().at(0).id;
        return static_cast<int>(std::find(ids.begin(), ids.end(), kind) - ids.begin()) + 1;
    }

    Player player;
    // These zeros are set before the constructor's body runs, so they do not overwrite what
    // prepare() stores.
    std::uint64_t uid = 0, friendUid = 0, askerUid = 0, strangerUid = 0;
    std::int64_t mailGid = 0, visitKey = 0;
};

TEST_F(EveryCommand, EveryCommandOfTheCatalogueSucceedsWithARecordTheClientDecodes) {
    // The upload and download rows share this key, and the upload stands first so that there is
    // something to read back.
    const std::string key = "farm" + std::to_string(uid);
    // The upload row sends the length beside the text and takes it from this string, 12 bytes
    // here, so the two stay equal if the text is edited.
    const std::string stream = R"({"plots":[]})";
    // Building this table already talks to the server: the marketFruit calls run from top to
    // bottom as the list is evaluated, before the first row is sent. If the 300 kilograms complete
    // the task of fruit 101, the later call for 100 is refused there and tries 102. Among the
    // rows, a mail is received before it is deleted, the harvest is claimed before
    // fruit_book.red_bag asks for its page, and delete_friend follows the rows that act on that
    // friend.
    const std::vector<std::tuple<std::string, std::string, Json>> rows = {
        {"auth", "update", {}},
        {"auth", "config", {}},
        {"auth", "resources", {{"filename", "orders.json"}}},
        {"video",
         "finish",
         {{"info",
           {{"provider_id", 255},
            {"adc_type", 1},
            {"click", 0},
            {"time", 0},
            {"os_type", 0},
            {"adv_location", 1000},
            {"adv_show_id", "acs-table"}}}}},
        {"welfare", "free_red", {{"id", 101}}},
        {"welfare", "adv_red", {{"id", 101}}},
        {"welfare", "rcvfree_red", {{"id", 101}, {"redpack", 900}, {"source", 0}}},
        {"data", "upload", {{"key", key}, {"stream_size", stream.size()}, {"stream", stream}}},
        {"data", "download", {{"key", key}}},
        {"data", "pass", {}},
        {"eTask_msg", "clock_cfg", {}},
        {"eTask_msg", "clock_finish", {}},
        {"eTask_msg", "clock_get", {{"index", 0}, {"source", 4}}},
        {"eTask_msg", "task_get_red", {{"type", 0}, {"source", 1}}},
        {"eTask_msg", "order_get_red", {{"level", 3}, {"source", 2}}},
        {"eTask_msg",
         "harvest_get_red",
         {{"id", fw::makePlantTable().at(0).sid}, {"level", 1}, {"source", 3}}},
        {"eTask_msg", "canzhuo_get_red", {}},
        {"eTask_msg", "caitan_get_red", {}},
        {"manor", "get_contribute", {{"draw_id", 0}}},
        {"manor", "exchange_redbag", {}},
        {"manor", "query_superior", {}},
        {"manor", "tec_info", {}},
        {"piggybank", "saving_pot", {}},
        {"piggybank", "getsaving_pot", {}},
        {"levelup", "query", {}},
        {"levelup", "receive", {}},
        {"bonus", "active", {}},
        {"laba", "info", {}},
        {"laba", "log", {}},
        {"lucky_draw", "info", {}},
        {"lucky_draw", "draw", {}},
        {"new_task", "info", {}},
        {"new_task", "bind_phone", {{"bindOchange", 2}, {"phone_num", "13900000000"}}},
        {"new_task", "rate", {{"day", 1}, {"task_type", 3}}},
        {"new_task", "award", {{"stage", 1}}},
        {"ultimate", "get_info", {}},
        {"ultimate", "add_rate", {}},
        {"ultimate", "query_rate", {}},
        {"ultimate", "getFinal", {}},
        {"sign", "fresh_recv", {{"sourceid", 103}}},
        {"sign", "coin_award", {}},
        {"sign", "info", {}},
        {"sign", "register", {}},
        {"sign", "day_sign", {}},
        {"sign", "limit_info", {}},
        {"sign", "limit_signup", {}},
        {"sign", "limit_receive", {}},
        {"work", "info", {}},
        {"work", "watch_video", {{"id", 1}, {"count", 0}}},
        {"work", "watch_webpage", {{"id", 3}, {"count", 0}}},
        {"work", "crystal_record", {{"start_pos", 0}, {"count", 20}}},
        {"work", "exchange_record", {{"start_pos", 0}, {"count", 20}}},
        {"cash_activity", "count", {}},
        {"cash_activity", "lottery", {{"kind", 1}}},
        {"cash_activity", "withdraw", {}},
        {"cash_activity", "record", {{"start_pos", 0}, {"count", 30}}},
        {"progress_redbag", "get_final", {}},
        {"bazaar", "receive", {{"fruit_id", marketFruit(300)}}},
        {"exp_bazaar", "buy", {{"fruit_id", marketFruit(100)}, {"count", 1}}},
        {"person", "recv_mail", {{"gid", mailGid}}},
        {"person", "bag", {}},
        {"person", "del_mail", {{"gid_min", mailGid}, {"gid_max", mailGid}}},
        {"person",
         "send_mail",
         {{"to_userid", friendUid}, {"item_type", 2}, {"item_id", 101}, {"item_count", 1}}},
        {"person", "withdraw", {{"id", 1}, {"req", {{"value", 3000}, {"money", 30}}}}},
        {"person", "withdraw_record", {{"start_pos", 0}, {"count", 10}, {"type", 0}}},
        {"person", "red_pack_record", {{"start_pos", 0}, {"count", 10}}},
        {"person", "gold_record", {{"start_pos", 0}, {"count", 10}}},
        {"person", "water_record", {{"start_pos", 0}, {"count", 10}}},
        {"person", "person_withdraw_record_new", {{"type", 0}}},
        {"person", "person_withdraw_info_new_info", {}},
        {"person", "get_headid", {{"nan", 1}}},
        {"person", "set_headid", {{"headid", 0}}},
        {"task", "sdt_getinfo", {{"nan", 1}}},
        {"task", "sdt_getrateaward", {{"day", 0}, {"taskID", 0}}},
        {"task", "sdt_getredpacket", {{"nan", 1}}},
        {"task", "nut_getinfo", {}},
        {"task", "nut_getredpacket", {{"nan", 0}}},
        {"task", "sct_getinfo", {{"nan", 1}}},
        {"task", "sct_getredpacket", {{"id", 1}}},
        {"task", "luck_info", {{"nan", 1}}},
        {"task", "luck_spin", {{"nan", 1}}},
        {"minigame", "smash_eggs", {{"count", 0}}},
        {"minigame", "scratch_card", {{"count", 0}}},
        {"minigame", "mouse_game_award", {{"nan", 1}}},
        {"minigame", "egg_info", {{"nan", 1}}},
        {"minigame", "mouse_game_info", {{"nan", 1}}},
        {"minigame", "scratch_info", {{"nan", 1}}},
        {"limit_fruit", "info", {{"nan", 1}}},
        {"limit_fruit", "redbag", {{"id", 1}}},  // the new player's ripe fruit
        {"limit_fruit", "record", {{"start", 0}}},
        {"friends", "action_leave_message", {{"fid", friendUid}, {"message", "你好"}}},
        {"friends", "orchard_info", {{"fid", friendUid}}},
        {"friends", "steal_fruit", {{"fid", friendUid}, {"idx", 1}}},
        {"friends", "steal_all", {{"fid", friendUid}}},
        {"friends", "thumbsup", {{"fid", friendUid}}},
        {"friends", "change_orchard", {{"fid", 0}}},
        {"friends", "friend_list", {{"start_pos", 0}, {"count", 10}}},
        {"friends", "friend_count", {{"nan", 0}}},
        {"friends", "apply_list", {{"start_pos", 0}, {"count", 10}}},
        {"friends", "apply_operation", {{"uid", askerUid}, {"op", 1}}},
        {"friends", "recommend_list", {{"nan", 0}}},
        {"friends", "apply_friend", {{"uid", strangerUid}}},
        {"friends", "search", {{"uid", friendUid}}},
        {"friends", "dynamic_list", {{"start_pos", 0}, {"count", 10}}},
        {"friends", "message_list", {{"nan", 0}}},
        {"friends", "dynamic_details", {{"key", visitKey}}},
        {"friends", "recommend_stranger", {{"nan", 0}}},
        {"friends", "delete_friend", {{"uid", friendUid}}},
        {"primary", "get_son_count", {{"type", 1}, {"value", 0}}},
        {"roll_caption", "do_work", {}},
        {"bazaar", "info", {}},
        {"fruit_book", "info", {}},
        {"fruit_book", "red_bag", {{"type", 2}, {"index", harvestedPage()}}},
        {"fruit_book", "video", {}},
        {"fruit_book", "withdraw", {}},
    };
    // Every command of the catalogue but the server's own system messages, and the login
    // (made by the fixture), is in the table once; the day's settlement of the market is
    // played in the stand-in's rules test, the exchange of crystals in the work tests.
    std::set<std::string> listed = {"auth.login", "bazaar.buy", "exp_bazaar.settle",
                                    "work.exchange"};
    // Names are joined as "group.name", the same form as the four exempt ones the set starts with
    // and the one looked up below.
    for (const auto& [group, name, data] : rows) listed.insert(group + "." + name);
    for (const auto& [group, commands] : fw::cmd::groups()) {
        if (group == "sysmsg") continue;
        for (const auto& [name, entry] : commands) {
            EXPECT_TRUE(listed.count(group + "." + name)) << group << "." << name << " has no row";
            // The handler is looked up by message id, apart from the row. The exempt names are
            // excused only from having a row; they still need a handler.
            EXPECT_TRUE(server.hasHandler(entry.msg)) << group << "." << name << " has no handler";
        }
    }
    // Requests go out one by one in table order. A failed row does not stop the loop, so one run
    // reports all the failures, though a later one may merely follow from an earlier one.
    for (const auto& [group, name, data] : rows) {
        const NetReply r = request(player, group, name, data);
        // A reply can fail without carrying an error, and then there is nothing to dump; the text
        // "no data" stands in for it.
        EXPECT_TRUE(succeeded(r)) << group << "." << name
                                  << " failed: " << (r.err ? r.err->dump() : "no data");
    }
}

// ---- the web

struct WebRow {
    // Serves both as the name compared with the service's list and as the start of the request
    // that is sent.
    std::string action;
    std::string keys;  // after "&userid=<uid>" unless it begins with "&userid"
    // Rows that leave this out hold no value, which is distinct from an empty body. Three rows
    // give one.
    std::optional<std::string> body;
};

TEST_F(EveryCommand, EveryWebActionOfTheClientIsAnsweredWithAReplyTheTransportDecodes) {
    const std::string f = std::to_string(friendUid);
    // The code is requested by getsendcode before bindphone presents one for the same number, so
    // these two rows keep this order.
    const std::vector<WebRow> rows = {
        {"getscoreranklist", "&type=0"},
        {"getinvitescorerank", "&type=1"},
        {"getcontranklist", "&type=0"},
        {"getmyranklist", "&type=0"},
        {"getmyemaillist", ""},
        {"getmymessagelist", ""},
        {"getmyhotval", ""},
        {"getadvinfonum", ""},
        {"getdeviceriskpro", "&mac=m&unionid=u", "token"},
        {"getdevicerisknew", "&mac=m&advNum=1", "token"},
        {"getcouponabusepro", "&mac=m&ua=x", "token"},
        {"getshuzilmlogin", "&did=d&pkg=p&ver=1&os=2"},
        {"getshuzilmmidway", "&did=d&pkg=p&ver=1&os=2"},
        {"getmynccashcoin", ""},
        {"wxpayment", "&cid=1&cbType=5"},
        {"getmyshareinfo", ""},
        {"getmycashinfolist", ""},
        {"getmycashlog", "&type=2"},
        {"getmyredscorelist", "&offset=0&limit=12"},
        {"getmytopscientist", ""},
        {"getmychilds", "&userid=1&lev=1&pid=" + std::to_string(uid)},
        {"drawfriendrebate", "&fuid=" + f},
        {"getmymanorcashinfo", ""},
        {"getqrcode", ""},
        {"usershimingcheck", "&name=%E5%BC%A0&idNum=11010519491231002X"},
        {"getsendcode", "&mobile=18812345678"},
        {"bindphone", "&mobile=18812345678&code=123456"},
        {"userdata", "&event_type=0&mate=1"},
        {"userdatakuaishou", "&event_type=1&mate=1"},
        {"userdatatencent", "&action_type=ACTIVATE_APP&mate=1"},
        {"userdataks", "&event_type=1&mate=1"},
        {"userdatagdt", "&event_type=ACTIVATE_APP&mate=1"},
    };
    std::set<std::string> listed;
    for (const auto& row : rows) listed.insert(row.action);
    for (const auto& action : service.actions()) {
        if (action.front() == '/') continue;  // the OAuth calls, below
        // The comparison runs from the client's list to the table, and it does not stop at the
        // first gap, so all the actions without a row are named in one run.
        EXPECT_TRUE(listed.count(action)) << action << " has no row";
    }
    for (const auto& row : rows) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. For uid 100001, "&type=0" is sent as "&userid=100001&type=0", and empty keys get
        // the userid alone. The getmychilds row brings its own "&userid=1" and is sent as written,
        // with the player's uid in pid.
        const std::string own =
            row.keys.rfind("&userid", 0) == 0 ? "" : "&userid=" + std::to_string(uid);
        const Json reply = web(row.action + own + row.keys, row.body);
        // This one ends the test at once, because the next line looks up a key and needs an object
        // to do so. A wrong code there is only recorded, and the remaining rows are still sent.
        ASSERT_TRUE(reply.is_object()) << row.action;
        EXPECT_EQ(reply["code"], 0) << row.action << ": " << reply.dump();
    }
}

}  // namespace
