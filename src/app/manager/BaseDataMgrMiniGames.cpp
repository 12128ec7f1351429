// The base data's operations for the mini-games: the wishing well's shakes of the day, the
// whack-a-mole's settings and the limited-time dividend fruits (their list, a claim and the
// pages of past claims).
#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LimitFruitEvents.h"
#include "app/network/NetReply.h"
#include "app/network/cmd.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

using eng::Json;

bool hasData(const NetReply& reply) {
    return reply.data && reply.data->is_object();
}

// The items of a list reply; an empty list without any.
Json itemsOf(const NetReply& reply) {
    if (!hasData(reply)) return Json::array();
    const Json& items = reply.data->value("item", Json::array());
    return items.is_array() ? items : Json::array();
}

// The catalogue's text of a failed request: the server's error, else the connection's.
void toastFailure(const NetReply& reply) {
    if (!G::hasApp()) return;
    if (auto code = reply.errCode()) {
        G::app().showFadeOnTop(cmd::err(*code));
    } else {
        G::app().showFadeOnTop(cmd::socket(reply.code));
    }
}

}  // namespace

void BaseDataMgr::reqWhackAMoleConfig() {
    if (!links_.send) return;
    links_.send("minigame", "mouse_game_info", Json::object(), [this](const NetReply& reply) {
        if (hasData(reply)) whackAMoleConfig = *reply.data;
    });
}

void BaseDataMgr::reqWishingWellCount() {
    if (!links_.send) return;
    links_.send("minigame", "scratch_info", Json::object(), [this](const NetReply& reply) {
        if (hasData(reply)) cashCowInfo["count"] = reply.data->value("count", 0);
    });
}

void BaseDataMgr::getLimitFruitInfoReq() {
    if (!links_.send) return;
    links_.send("limit_fruit", "info", Json::object(), [](const NetReply& reply) {
        if (!hasData(reply)) return toastFailure(reply);
        bus::notify(kOnLimitFruitInfoReq, itemsOf(reply));
    });
}

void BaseDataMgr::getLimitFruitRedbagReq(int id) {
    if (!links_.send) return;
    links_.send("limit_fruit", "redbag", Json{{"id", id}}, [id](const NetReply& reply) {
        if (!hasData(reply)) {
            toastFailure(reply);
            bus::notify(kOnLimitFruitRedbagFaild, id);
            return;
        }
        bus::notify(kOnLimitFruitRedbagReq, *reply.data);
    });
}

void BaseDataMgr::getLimitFruitRedbagRecordReq(int start) {
    if (!links_.send) return;
    links_.send("limit_fruit", "record", Json{{"start", start}}, [](const NetReply& reply) {
        if (!hasData(reply)) {
            toastFailure(reply);
            bus::notify(kOnLimitFruitRedbagRecordFaild);
            return;
        }
        bus::notify(kOnLimitFruitRedbagRecord, itemsOf(reply));
    });
}

}  // namespace fw
