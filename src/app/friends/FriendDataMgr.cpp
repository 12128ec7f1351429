/*
 * Holds the player's friend data as JSON lists and turns server replies into bus events for the
 * screens. Requests whose replies touch the manager go out through `send`, which ties the callback
 * to `life_`; lists that grow in pages go through `page` first, which keeps one next page in
 * flight and lets a reset overtake it. A failed list or count request still notifies with whatever
 * is then held, while a failed change to a single record leaves the data alone and sends no event.
 * The red dots compare the held lists with the seen times supplied by `links_`, so they are only
 * as fresh as the last reply.
 */
#include "app/friends/FriendDataMgr.h"

#include <algorithm>
#include <ctime>

#include "G.h"
#include "app/friends/FriendEvents.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/ServerClock.h"
#include "app/network/cmd.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

constexpr const char* kStrangerName = "神秘人";

// Reads the front record alone, so it depends on the list being newest first.
double newestTime(const Json& list) {
    return list.empty() ? 0 : eng::json::getNumber(list.front(), "tm", 0);
}

// A reply's records, whether it came as a list or as one record.
Json rowsOf(const NetReply& reply) {
    // `datas` is tried before `data`, and only an array counts. The rows are copied, so they stay
    // valid once the reply is gone.
    if (reply.datas && reply.datas->is_array()) return *reply.datas;
    if (reply.data && reply.data->is_array()) return *reply.data;
    return Json::array();
}

// What a failed reply shows: the server's text, or the socket's.
void toastFailure(const NetReply& reply) {
    if (!links::serverError(reply, links::showServerError)) links::toast(cmd::socket(reply.code));
}

// A page's rows after the list's own (the list emptied first on a first page), up to `limit`.
void takePage(Json& list, const Json& rows, bool first, std::size_t limit) {
    // With a limit of 50 and 40 rows held, a page of 20 adds 10 and the rest are dropped. An empty
    // first page still clears the list.
    if (first) list = Json::array();
    for (const Json& r : rows) {
        if (list.size() >= limit) break;
        list.push_back(r);
    }
}

// The zone offset is added before gmtime_r, so the result doesn't depend on the device's own time
// zone: at UTC+8, 57600 (16:00 UTC) reads 00:00:00 of the next day. A format must expand to fewer
// than 32 bytes, since strftime leaves the buffer undefined when the text doesn't fit.
std::string calendar(double seconds, const char* format) {
    const auto t = static_cast<std::time_t>(seconds + ServerClock::kTimeZone);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

}  // namespace

FriendDataMgr::Links FriendDataMgr::Links::ofFrame() {
    Links l;
    l.send = [](std::string_view group, std::string_view cmd, const Json& request,
                links::ReplyFn done) {
        return links::sendCommand(group, cmd, request, std::move(done));
    };
    // Without local data the seen time is 0, so a visit with a positive `tm` counts as new.
    l.seenVisit = [] { return G::hasLocalData() ? G::LocalData().getFriendDynamicTime() : 0.0; };
    l.seenMessage = [] {
        if (!G::hasLocalData()) return 0.0;
        const Json t = G::LocalData().getFriendMessageTime();
        return t.is_number() ? t.get<double>() : 0.0;
    };
    return l;
}

// uid 0 marks this entry as no real friend; delectFriendData refuses that uid, so the entry can't
// be deleted.
Json FriendDataMgr::strangerOnly() {
    return Json::array(
        {{{"uid", 0}, {"name", kStrangerName}, {"level", 0}, {"head", ""}, {"headicon", 0}}});
}

// The callbacks capture `this` or one of its members and may be called much later, hence the
// binding to `life_`. With no send link `done` is dropped, so no event follows.
void FriendDataMgr::send(const char* cmd, const Json& request, links::ReplyFn done) {
    if (!links_.send) return;
    links_.send(kGroup, cmd, request, life_.bind(std::move(done)));
}

void FriendDataMgr::page(const char* cmd, Paging& paging, bool isReset, std::size_t have,
                         std::function<void(const Json& rows, bool isReset)> take) {
    // One next page at a time; a first page always goes, and replies of an older
    // generation are dropped.
    if (!isReset && paging.inFlight) return;
    // If a next page of generation 3 is under way, a reset makes it 4 and the older reply is
    // ignored. That late reply also leaves `inFlight` alone, because the flag now belongs to the
    // newer request.
    const unsigned generation = isReset ? ++paging.generation : paging.generation;
    paging.inFlight = true;
    const Json request = {{"start_pos", isReset ? 0 : have}, {"count", kPage}};
    // `paging` is captured by reference and used after this call has returned, so it must be a
    // member of the manager, not a local.
    send(cmd, request, [&paging, generation, isReset, take](const NetReply& reply) {
        if (generation != paging.generation) return;
        // Cleared before `take` sends its event, so a listener may ask for the next page from
        // inside it.
        paging.inFlight = false;
        if (!links::hasData(reply)) toastFailure(reply);
        // A failure is passed on as an empty page so that waiting screens still get their event.
        // On a first page this also empties the list.
        take(links::hasData(reply) ? rowsOf(reply) : Json::array(), isReset);
    });
}

void FriendDataMgr::reqFriendDataList(bool isReset) {
    // The stranger entry isn't a server record: with 21 entries held, the next page starts at 20.
    const std::size_t have = friends_.empty() ? 0 : friends_.size() - 1;
    page("friend_list", friendPaging_, isReset, have, [this](const Json& rows, bool first) {
        if (first || friends_.empty()) friends_ = strangerOnly();
        for (const Json& r : rows) {
            // Uses > where takePage uses >=, because the stranger takes a place too: 100 friends
            // make 101 entries.
            if (friends_.size() > kMaxFriends) break;
            friends_.push_back(r);
        }
        bus::notify(kReqFriendDataList, first);
    });
}

void FriendDataMgr::reqFriendCount() {
    send("friend_count", {{"nan", 0}}, [this](const NetReply& reply) {
        if (links::hasData(reply)) {
            friendCount_ = static_cast<int>(eng::json::getInt(*reply.data, "count", 0));
        } else {
            toastFailure(reply);
        }
        bus::notify(kReqFriendCount);
    });
}

void FriendDataMgr::reqApplyDataList(bool isReset) {
    page("apply_list", applyPaging_, isReset, applies_.size(),
         [this](const Json& rows, bool first) {
             takePage(applies_, rows, first, kMaxApplies);
             bus::notify(kReqApplyDataList, first);
         });
}

void FriendDataMgr::reqApplyOperation(std::int64_t uid, int op) {
    send("apply_operation", {{"uid", std::max<std::int64_t>(0, uid)}, {"op", op}},
         [this, uid](const NetReply& reply) {
             if (!links::hasData(reply)) {
                 toastFailure(reply);
                 return;
             }
             // The local list follows the server's answer instead of being fetched again: uid 0
             // clears it, another uid removes its one record. The loop must stop after the erase,
             // which invalidates the iterator.
             if (uid == 0) {
                 applies_ = Json::array();
             } else {
                 auto& list = applies_;
                 for (auto it = list.begin(); it != list.end(); ++it) {
                     if (eng::json::getInt(*it, "uid", -1) == uid) {
                         list.erase(it);
                         break;
                     }
                 }
             }
             bus::notify(kApplyOperation);
         });
}

void FriendDataMgr::reqRecommendDataList() {
    send("recommend_list", {{"nan", 0}}, [this](const NetReply& reply) {
        if (links::hasData(reply)) {
            recommended_ = rowsOf(reply);
        } else {
            toastFailure(reply);
        }
        // The flag tells whether there is anybody to show. A failed refresh keeps the earlier
        // players, so it can still be true.
        bus::notify(kReqRecommendDataList, !recommended_.empty());
    });
}

void FriendDataMgr::reqApplyFriend(std::int64_t uid) {
    send("apply_friend", {{"uid", std::max<std::int64_t>(0, uid)}},
         [this, uid](const NetReply& reply) {
             if (!links::hasData(reply)) {
                 toastFailure(reply);
                 return;
             }
             // The player stays in the list with `action` set to 1, so a redraw can tell who has
             // been asked. The next recommended list replaces the mark along with the records.
             for (Json& r : recommended_) {
                 if (eng::json::getInt(r, "uid", -1) == uid) r["action"] = 1;
             }
             bus::notify(kReqApplyFriend);
         });
}

std::optional<std::uint64_t> FriendDataMgr::parsePlayerId(std::string_view typed) {
    // The length limit also rules out overflow, as twelve digits stay far below the 64-bit
    // maximum. Signs and spaces are refused, while leading zeros pass: "007" gives 7.
    if (typed.empty() || typed.size() > kIdDigits) return std::nullopt;
    std::uint64_t id = 0;
    for (char c : typed) {
        if (c < '0' || c > '9') return std::nullopt;
        id = id * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return id;
}

void FriendDataMgr::reqSearch(std::string_view typed) {
    const auto id = parsePlayerId(typed);
    if (!id) return;
    // The player found isn't stored here; the record travels only in the event.
    send("search", {{"uid", *id}}, [](const NetReply& reply) {
        if (!links::hasData(reply)) {
            toastFailure(reply);
            return;
        }
        bus::notify(kReqSearch, *reply.data);
    });
}

void FriendDataMgr::delectFriendData(std::int64_t uid) {
    if (uid <= 0) return;
    send("delete_friend", {{"uid", uid}}, [this, uid](const NetReply& reply) {
        if (!links::hasData(reply)) {
            toastFailure(reply);
            return;
        }
        for (auto it = friends_.begin(); it != friends_.end(); ++it) {
            if (eng::json::getInt(*it, "uid", -1) == uid) {
                friends_.erase(it);
                break;
            }
        }
        // The count comes from its own request and may still be 0 when a friend is deleted, so it
        // is kept from going negative.
        friendCount_ = std::max(0, friendCount_ - 1);
        bus::notify(kDelectFriend);
        bus::notify(kReqFriendCount);
    });
}

void FriendDataMgr::markDays(Json& entries) {
    // Starts empty, so the first entry always shows its day. Entries of 3 May, 3 May and 2 May get
    // true, false, true.
    std::string lastDay;
    for (Json& e : entries) {
        const double tm = eng::json::getNumber(e, "tm", 0);
        const std::string day = calendar(tm, "%m月%d日");
        e["isShowDay"] = day != lastDay;
        e["timeStr1"] = day;
        e["timeStr2"] = calendar(tm, "%H:%M:%S");
        lastDay = day;
    }
}

void FriendDataMgr::reqDynamicDataList(bool isReset) {
    page("dynamic_list", visitPaging_, isReset, visits_.size(),
         [this](const Json& rows, bool first) {
             takePage(visits_, rows, first, kMaxVisits);
             // The whole list is marked again after each page, since a new page may begin on the
             // day the previous one ended and must not repeat the heading.
             markDays(visits_);
             bus::notify(kReqDynamicDataList, first);
         });
}

void FriendDataMgr::reqMessageDynamicList() {
    send("message_list", {{"nan", 0}}, [this](const NetReply& reply) {
        if (links::hasData(reply)) {
            messages_ = rowsOf(reply);
            markDays(messages_);
        } else {
            toastFailure(reply);
        }
        bus::notify(kReqMessageDynamicList);
    });
}

void FriendDataMgr::reqDynamicDetailsDataList(std::int64_t key) {
    send("dynamic_details", {{"key", std::max<std::int64_t>(0, key)}},
         [this](const NetReply& reply) {
             if (links::hasData(reply)) {
                 details_ = rowsOf(reply);
             } else {
                 // Details belong to one key, so a failure clears them; otherwise the rows of an
                 // earlier key would be shown for this one.
                 details_ = Json::array();
                 toastFailure(reply);
             }
             bus::notify(kReqDynamicDetailsDataList);
         });
}

void FriendDataMgr::reqRecommendStranger(StrangerFn done) {
    if (!done) return;
    // The caller is answered even without a link; uid 0 means no stranger was found.
    if (!links_.send) {
        done(0);
        return;
    }
    // The callback runs once whatever the reply, also when the manager has gone.
    links_.send(kGroup, "recommend_stranger", {{"nan", 0}}, [done](const NetReply& reply) {
        done(links::hasData(reply) ? eng::json::getInt(*reply.data, "uid", 0) : 0);
    });
}

bool FriendDataMgr::checkFriendDynamicRedDot() const {
    // The comparison is strict: a newest visit at exactly the seen time gives no dot.
    return !visits_.empty() && links_.seenVisit && newestTime(visits_) > links_.seenVisit();
}

bool FriendDataMgr::checkMessageDynamicRedDot() const {
    return !messages_.empty() && links_.seenMessage && newestTime(messages_) > links_.seenMessage();
}

bool FriendDataMgr::checkFriendRedDot() const {
    return !applies_.empty() || checkFriendDynamicRedDot() || checkMessageDynamicRedDot();
}

void FriendDataMgr::reset() {
    // Not even the stranger entry remains; reqFriendDataList puts it back with its next page.
    friends_ = Json::array();
    applies_ = Json::array();
    recommended_ = Json::array();
    visits_ = Json::array();
    messages_ = Json::array();
    details_ = Json::array();
    friendCount_ = 0;
    // Replies still on their way belong to the player before.
    friendPaging_ = {friendPaging_.generation + 1, false};
    // Generations count on instead of restarting at 0, where a late reply could match a reused
    // number.
    applyPaging_ = {applyPaging_.generation + 1, false};
    visitPaging_ = {visitPaging_.generation + 1, false};
}

}  // namespace fw
