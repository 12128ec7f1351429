/*
 * Sends the mailbox's requests and turns their replies into bus events, so a caller learns the
 * outcome by listening and not from a return value. A confirmed claim also credits its items and
 * marks the mail in the held list before the event goes out, and hasUnclaimed reads that mark. The
 * list is not filled by the fetch here; it comes in through updata.
 */
#include "app/manager/MailDataMgr.h"

#include <map>

#include "G.h"
#include "app/manager/MailEvents.h"
#include "app/network/HttpNetwork.h"
#include "app/network/NetEvents.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

constexpr int kMoneyKinds = 10;  // item ids below are money kinds
constexpr int kWater = 10;

}  // namespace

MailDataMgr::Links MailDataMgr::Links::ofFrame() {
    Links l;
    l.fetchList = [] {
        if (G::hasFrame()) {
            G::HttpNetwork().requestMailData();
        } else {
            bus::notify(kMailListSecuccs, false, Json());
        }
    };
    l.send = [](std::string_view group, std::string_view cmd, const Json& request,
                links::ReplyFn done) {
        return links::sendCommand(group, cmd, request, std::move(done));
    };
    return l;
}

void MailDataMgr::requestMailData() {
    if (links_.fetchList) links_.fetchList();
}

void MailDataMgr::receiveMail(std::int64_t gid) {
    if (!links_.send) return;
    links_.send(kGroup, "recv_mail", Json{{"gid", gid}},
                life_.bind([this, gid](const NetReply& reply) {
                    if (links::hasData(reply)) {
                        // insert reports true only the first time an id goes in, so a second
                        // confirmed reply for the same mail raises the event again but credits
                        // nothing.
                        if (credited_.insert(gid).second) applyItemChanges(totals({*reply.data}));
                        for (Json& m : mails_) {
                            if (eng::json::getInt(m, "eid", 0) == gid) m["n_status"] = 1;
                        }
                        bus::notify(kGetmailOk, *reply.data);
                        return;
                    }
                    if (!links::serverError(reply, links::showServerError))
                        links::toast(cmd::socket(reply.code));
                    bus::notify(kGetmailFaild, gid);
                }));
}

std::vector<ItemChange> MailDataMgr::totals(const std::vector<Json>& records) {
    std::map<int, double> sums;
    for (const Json& r : records) {
        // Records of one item share a sum: two of item 5 with counts 10 and 20 become one change
        // of 30. A record without an item id is summed under 0, a money kind.
        sums[static_cast<int>(eng::json::getInt(r, "get_item_id", 0))] +=
            eng::json::getNumber(r, "count");
    }
    std::vector<ItemChange> out;
    for (const auto& [id, sum] : sums) {
        ItemChange c;
        c.itemid = id;
        c.value = sum;
        if (id < kMoneyKinds) {
            c.category = EC_DataType::red;
        } else if (id == kWater) {
            c.category = EC_DataType::Water;
        } else {
            c.type = ItemChange::kItem;
        }
        out.push_back(c);
    }
    return out;
}

void MailDataMgr::deleteMails(std::int64_t lo, std::int64_t hi, bool all) {
    if (!links_.send) return;
    // The reply handler captures the range and the flag but not this, so it needs no life_ binding
    // and its event can outlast the manager.
    links_.send(kGroup, "del_mail", Json{{"gid_min", lo}, {"gid_max", hi}},
                [lo, hi, all](const NetReply& reply) {
                    if (links::hasData(reply)) {
                        bus::notify(all ? kDeleMailAllok : kDeleMailok, lo, hi, *reply.data);
                        return;
                    }
                    if (!links::serverError(reply, links::showServerError))
                        links::toast(cmd::socket(reply.code));
                });
}

bool MailDataMgr::hasUnclaimed() const {
    for (const Json& m : mails_) {
        if (eng::json::getInt(m, "n_status", 0) == 0) return true;
    }
    return false;
}

}  // namespace fw
