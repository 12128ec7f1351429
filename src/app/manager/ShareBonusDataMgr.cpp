/*
 * Keeps the activation flags and the share bonus figures of the player. Activating sets a flag
 * locally, uploads the whole list and, once the list is complete, may send the bonus command;
 * reqActivateZombieList reads the stored list back. The bonus figures and the withdrawal go over
 * web GETs instead. What is needed from outside comes through links_.
 */
#include "app/manager/ShareBonusDataMgr.h"

#include <algorithm>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/PlayerRecords.h"
#include "app/network/WebUrl.h"
#include "app/network/cmd.h"
#include "config/NetConfig.h"

namespace fw {

namespace {

using eng::Json;

// What the server's reply code of an error is.
constexpr int kServerErrorCode = 666;

}  // namespace

ShareBonusDataMgr::Links ShareBonusDataMgr::Links::ofFrame() {
    // The lambdas look their source up at each call, so the links can be made before the frame
    // exists; until then the level is 0.
    Links l;
    l.ownUid = [] { return links::ownUid(); };
    l.playerLevel = [] { return G::hasFrame() ? G::BaseDataMgr().getLevel() : 0; };
    l.webBase = [] { return G::NetConfig().BaseWebUrl; };
    l.appStoreReview = [] { return links::appStoreReview(); };
    return l;
}

ShareBonusDataMgr::ShareBonusDataMgr() = default;

bool ShareBonusDataMgr::activateZombie(int n) {
    if (n < 1 || n > BossCount) return false;
    // Numbers count from 1, so n = 1 is the first flag. A flag already set returns false and sends
    // nothing.
    auto flag = activateZombieList.begin() + (n - 1);
    if (*flag) return false;
    *flag = true;
    upload();
    // Tested after the flag is set, so the call that completes the list is the one that can send
    // the command.
    if (checkIsAllActivate() && activateLevel >= links_.playerLevel() && links_.server.send) {
        links_.server.send("bonus", "active", Json::object(), [](const NetReply& reply) {
            if (reply.code == kServerErrorCode) links::serverError(reply, links::showServerError);
        });
    }
    return true;
}

void ShareBonusDataMgr::upload() {
    // The flag stays set locally when the upload is skipped, and activateZombie still returns
    // true.
    if (!links_.server.send || (links_.appStoreReview && links_.appStoreReview())) return;
    Json flags = Json::array();
    for (bool f : activateZombieList) flags.push_back(f);
    links_.server.send("data", "upload", records::uploadRequest(kRecord, links_.ownUid(), flags),
                       [](const NetReply&) {});
}

bool ShareBonusDataMgr::checkIsAllActivate() const {
    return std::all_of(activateZombieList.begin(), activateZombieList.end(),
                       [](bool f) { return f; });
}

void ShareBonusDataMgr::reqActivateZombieList(const Json& record) {
    if (act::number(act::field(record, "stream_size", 0)).value_or(0) <= 0) return;
    const Json* stream = act::member(record, "stream");
    if (!stream || !stream->is_string()) return;
    // The stream is JSON text inside a string, so it is parsed a second time. If that fails, the
    // flags held so far remain.
    const auto list = eng::json::parse(stream->get<std::string>());
    if (!list || !list->is_array()) return;
    for (std::size_t i = 0; i < activateZombieList.size(); ++i) {
        // Entries other than null and false count as set, and flags past the list's end are
        // cleared: [true, null, true] sets the first and third only.
        const bool set = i < list->size() && !(*list)[i].is_null() && (*list)[i] != Json(false);
        activateZombieList[i] = set;
    }
}

void ShareBonusDataMgr::getShareBonusInfo() {
    if (!links_.server.webGet) return;
    const std::string url =
        web::address(links_.webBase(), "getmyshareinfo", {{"userid", links_.ownUid()}});
    // Bound to life_ because the reply writes members. A reply without data keeps the earlier
    // figures.
    links_.server.webGet(url, life_.bind([this](const std::optional<Json>& reply) {
        const Json* data = reply ? act::member(*reply, "data") : nullptr;
        if (!data) return;
        bounsVlue = act::field(*data, "DayCash");
        bounsVlueCanWithdrawal = act::field(*data, "CashVal");
        withdrawalSurplusDay = act::field(*data, "LeftDay");
        withdrawalLevel = act::field(*data, "CashLev");
    }));
}

void ShareBonusDataMgr::ShareBonusWithdrawal() {
    if (!links_.server.webGet) return;
    const std::string url = web::address(links_.webBase(), "wxpayment",
                                         {{"userid", links_.ownUid()}, {"cid", 1}, {"cbType", 4}});
    // Needs no binding, as it touches no member. The server's message is shown whatever it says;
    // without one the player gets the busy text.
    links_.server.webGet(url, [](const std::optional<Json>& reply) {
        const Json* msg = reply ? act::member(*reply, "msg") : nullptr;
        if (msg && msg->is_string()) return act::toastOutside(msg->get<std::string>());
        links::toast(kBusy);
    });
}

}  // namespace fw
