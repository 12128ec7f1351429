/*
 * Keeps the day's smash counters and talks to the server's "minigame" commands. A login event
 * triggers reqEggCount, whose reply rebuilds the counters through updateEggCount; between such
 * replies, setSmashEggCount and setEggAdv move them on locally. Replies end in a bus event, from
 * which the screens learn that the counters may have changed.
 */
#include "app/manager/EggDataMgr.h"

#include <algorithm>

#include "app/manager/ActivityEvents.h"
#include "app/manager/DataEvents.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

using eng::Json;

// The toast of a reply that never reached the server or never came back.
const char* transportText(int socket) {
    // Any other socket code gives nullptr, and the caller then shows no toast.
    switch (socket) {
        case 0:
            return "与服务器断开连接";
        case 1:
            return "登录数据没有发出去";
        case 2:
            return "消息没有发送出去";
        default:
            return nullptr;
    }
}

}  // namespace

EggDataMgr::EggDataMgr() {
    reset();
}

// Puts the counters on their defaults and subscribes to the login event again, so it does more
// than clearCounters.
void EggDataMgr::reset() {
    clearCounters();
    loginListener_ =
        act::listen(kUserLoginData, life_.bind([this](const Json&) { reqEggCount(); }));
}

void EggDataMgr::clearCounters() {
    count = 0;
    award = Json::array();
    area = 1;
    eggfreecount = kFreeSmashes;
    eggcount = 0;
    adv.clear();
}

// The answer is true or nothing, never false. Only the last flag is looked at: {1, 0} gives true,
// {1, 1} and an empty list give nothing.
std::optional<bool> EggDataMgr::getEggAdvStatus() const {
    if (!adv.empty() && adv.back() == 0) return true;
    return std::nullopt;
}

void EggDataMgr::setSmashEggCount() {
    ++count;
    --eggcount;
}

void EggDataMgr::setEggAdv(int slot) {
    if (slot < 1) return;
    if (adv.size() < static_cast<std::size_t>(slot)) adv.resize(static_cast<std::size_t>(slot), 0);
    adv[static_cast<std::size_t>(slot) - 1] = 1;
    ++eggcount;
}

int EggDataMgr::watchedSlots() const {
    return static_cast<int>(std::count(adv.begin(), adv.end(), 1));
}

// Uses clearCounters rather than reset, so the login subscription stays as it is. award and area
// fall back to their defaults here too.
void EggDataMgr::updateEggCount(const Json& record) {
    clearCounters();
    if (const Json* slots = act::member(record, "adv"); slots && slots->is_array()) {
        for (const Json& s : *slots) adv.push_back(act::wholeNumber(s) == 1 ? 1 : 0);
    }
    count = static_cast<int>(act::wholeNumber(act::field(record, "count", 0)));
    // Smashes left are the free ones, less those played, plus one per watched video: with 4 played
    // and slots {1, 1, 0} this is 3 - 4 + 2 = 1.
    eggcount = kFreeSmashes - count + watchedSlots();
}

void EggDataMgr::sendSmashEgg(int played) {
    if (!links_.send) return;
    links_.send("minigame", "smash_eggs", Json{{"count", played}},
                life_.bind([this](const NetReply& reply) {
                    if (reply.socket) {
                        if (const char* text = transportText(*reply.socket)) links::toast(text);
                    }
                    // A smash is counted only when the reply carries "count"; otherwise award,
                    // area and the counters keep their values.
                    if (links::hasData(reply) && act::member(*reply.data, "count")) {
                        award = act::field(*reply.data, "award", Json::array());
                        area =
                            static_cast<int>(act::wholeNumber(act::field(*reply.data, "area", 1)));
                        setSmashEggCount();
                    }
                    // Raised on failure as well, with a null value, so a screen waiting for the
                    // result is always answered.
                    bus::notify(kUpdateEggData, links::hasData(reply) ? *reply.data : Json());
                }));
}

void EggDataMgr::reqEggCount() {
    if (!links_.send) return;
    links_.send("minigame", "egg_info", Json::object(), life_.bind([this](const NetReply& reply) {
        if (!links::hasData(reply)) return;
        updateEggCount(*reply.data);
        bus::notify(kUpdateEggCountData);
    }));
}

void EggDataMgr::sendAddFreeEgg(const NetReply& reply) {
    if (reply.code == 200) {
        setEggAdv(kFreeSmashes + watchedSlots() + 1);
    } else {
        links::serverError(reply, links::showServerError);
    }
    bus::notify(kUpdateFreeEggData, reply.code);
}

}  // namespace fw
