/*
 * Keeps the record of the one farm being visited and carries the visitor's requests to the server.
 * loadOrchard is the common path for entering, moving on and refreshing: it replaces friendId_ and
 * info_ together once a usable record has come, and only then lets the caller go on. Steals take
 * another path, merging the counts of their reply into info_ before any event is raised, because
 * listeners read the record while they handle the event. Likes and farm changes answer through a
 * callback, the rest through events.
 */
#include "app/friends/FriendInteractionDataMgr.h"

#include "G.h"
#include "app/friends/FriendInteractionLayer.h"
#include "app/friends/FriendVisitEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/network/cmd.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

// links::serverError gets the first try at the reply; only when it returns false is the reply's
// code turned into a text by cmd::socket.
void toastFailure(const NetReply& reply) {
    if (!links::serverError(reply, links::showServerError)) links::toast(cmd::socket(reply.code));
}

}  // namespace

FriendInteractionDataMgr::Links FriendInteractionDataMgr::Links::ofFrame() {
    Links l;
    l.send = [](std::string_view group, std::string_view cmd, const Json& request,
                links::ReplyFn done) {
        return links::sendCommand(group, cmd, request, std::move(done));
    };
    // The return value matters to inFriendsOrchard, which announces a failed entry on false, so
    // each missing piece (app, running scene, view) has to end in false.
    l.openVisit = [] {
        if (!G::hasApp()) return false;
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        auto view = G::app().createView(FriendInteractionLayer::kPath);
        if (!scene || !view) return false;
        scene->addChild(view, FriendInteractionLayer::kDepth);
        return true;
    };
    return l;
}

void FriendInteractionDataMgr::reset() {
    friendId_ = 0;
    info_ = Json::object();
    entering_ = false;
}

// On a failed reply, or one whose data is not an object, the failure is toasted and the former
// farm stays in place, so a farm on screen keeps a matching record. Without a send link,
// then(false) runs at once and no toast is shown.
void FriendInteractionDataMgr::loadOrchard(std::int64_t uid, std::function<void(bool)> then) {
    if (!links_.send) {
        then(false);
        return;
    }
    links_.send(kGroup, "orchard_info", Json{{"fid", uid}},
                life_.bind([this, uid, then](const NetReply& reply) {
                    if (!links::hasData(reply) || !reply.data->is_object()) {
                        toastFailure(reply);
                        then(false);
                        return;
                    }
                    friendId_ = uid;
                    info_ = *reply.data;
                    then(true);
                }));
}

// entering_ is set before the request and cleared in the answer, whether that is good or bad, so a
// second call meanwhile is dropped without an event. The screen is opened only after the record is
// stored, since it draws from it while being created.
void FriendInteractionDataMgr::inFriendsOrchard(std::int64_t uid) {
    if (entering_) return;
    entering_ = true;
    loadOrchard(uid, [this](bool ok) {
        entering_ = false;
        if (!ok || !links_.openVisit || !links_.openVisit()) bus::notify(kEnterFOrchardFaild);
    });
}

// Copies only the keys the reply carries, so a partial reply leaves the other counts as they were.
// The plots under "info" are replaced as a whole, and only by an array.
void FriendInteractionDataMgr::takeCounts(const Json& data) {
    for (const char* key :
         {"new_steal_less", "friend_stolen_less_for_me", "friend_stolen_less_for_all"}) {
        if (auto it = data.find(key); it != data.end()) info_[key] = *it;
    }
    if (auto it = data.find("info"); it != data.end() && it->is_array()) info_["info"] = *it;
}

// Plots count from 1 to kPlots; any other number is dropped before an event is raised or a request
// sent.
void FriendInteractionDataMgr::sendStealFruit(int place) {
    if (place < 1 || place > kPlots) return;
    steal("steal_fruit", Json{{"fid", friendId_}, {"idx", place}}, {place});
}

// The request names no plot, yet all of 1 to 6 are listed so that steal locks and later releases
// every one of them.
void FriendInteractionDataMgr::sendAllStealFruit() {
    std::vector<int> places;
    for (int p = 1; p <= kPlots; ++p) places.push_back(p);
    steal("steal_all", Json{{"fid", friendId_}}, places);
}

// kClickItem makes the screen lock each plot, so every way out of the reply has to raise
// kStealItemState for the same places, or a plot would stay locked.
void FriendInteractionDataMgr::steal(const char* cmd, Json request, std::vector<int> places) {
    if (!links_.send) return;
    for (int p : places) bus::notify(kClickItem, p);
    // The farm is remembered because the visitor may have moved on before the reply comes. In that
    // case the plots are released, but the counts of the old farm must not be merged into the new
    // record.
    const std::int64_t farm = friendId_;
    links_.send(kGroup, cmd, request, life_.bind([this, places, farm](const NetReply& reply) {
        if (farm != friendId_) {
            for (int p : places) bus::notify(kStealItemState, p, false);
            return;
        }
        if (!links::hasData(reply)) {
            toastFailure(reply);
            for (int p : places) bus::notify(kStealItemState, p, false);
            return;
        }
        takeSteal(*reply.data, places);
    }));
}

void FriendInteractionDataMgr::takeSteal(const Json& data, const std::vector<int>& places) {
    // The counts go in first: the coin event below makes the screen refresh its allowances from
    // info_.
    takeCounts(data);
    // The coins go into the player's own coin record, the red envelopes are the server's.
    if (G::hasFrame() && data.contains("cur_red"))
        G::BaseDataMgr().setRedEnvelopes(eng::json::getNumber(data, "cur_red"));
    // Sums the coins so the player's record is raised once: entries of 12 and 8 coins add 20.
    double gold = 0;
    for (const Json& s : data.value("list", Json::array()))
        gold += eng::json::getNumber(s, "coins");
    if (G::hasFrame() && gold > 0) G::BaseDataMgr().addGoldCoin(gold);
    std::vector<int> taken;
    // Numbers the stolen plots 0, 1, 2 and so on in reply order; the screen delays each coin label
    // by this number.
    int position = 0;
    if (auto list = data.find("list"); list != data.end() && list->is_array()) {
        for (const Json& s : *list) {
            const int idx = static_cast<int>(eng::json::getInt(s, "idx"));
            bus::notify(kStealFruitGold, idx, eng::json::getNumber(s, "coins"), position++);
            taken.push_back(idx);
        }
    }
    for (int idx : taken) bus::notify(kReInitItem, idx);
    // Answers for every place asked for, not just the stolen ones: with 1 to 6 asked and 2 and 5
    // in the list, those two get true and the other four false.
    for (int p : places) {
        const bool ok = std::find(taken.begin(), taken.end(), p) != taken.end();
        bus::notify(kStealItemState, p, ok);
    }
    if (taken.empty()) links::toast("没有可以偷取的产品");
    if (const double red = eng::json::getNumber(data, "redbag"); red > 0) {
        bus::notify(kPopRedBag, red);
    }
}

void FriendInteractionDataMgr::sendThumbsup(Done done) {
    if (!links_.send) {
        if (done) done(false);
        return;
    }
    links_.send(kGroup, "thumbsup", Json{{"fid", friendId_}},
                life_.bind([this, done](const NetReply& reply) {
                    const bool ok = links::hasData(reply);
                    if (ok) {
                        // Only the like count changes in the record, and it does so before done
                        // runs, because the screen redraws from it there.
                        info_["friend_thumbsup"] =
                            eng::json::getInt(*reply.data, "friend_thumbsup");
                    } else {
                        toastFailure(reply);
                    }
                    if (done) done(ok);
                }));
}

// Works in two requests: the first yields the id of the next farm, the second loads it. A failure
// in either gives done(false) with the old farm still in the record.
void FriendInteractionDataMgr::ChangeFriendsOrchard(Done done) {
    if (!links_.send) {
        if (done) done(false);
        return;
    }
    links_.send(kGroup, "change_orchard", Json{{"fid", friendId_}},
                life_.bind([this, done](const NetReply& reply) {
                    if (!links::hasData(reply)) {
                        toastFailure(reply);
                        if (done) done(false);
                        return;
                    }
                    loadOrchard(eng::json::getInt(*reply.data, "fid"), [done](bool ok) {
                        if (done) done(ok);
                    });
                }));
}

// Only raises the event; friendId_ and info_ keep the farm just left until the next load or
// reset().
void FriendInteractionDataMgr::outFriendsOrchard() {
    bus::notify(kExitFOrchard);
}

// The events are raised after the new record is stored, so listeners draw from fresh data. A
// failed load raises none of them.
void FriendInteractionDataMgr::requstOrcharInfo() {
    const std::int64_t farm = friendId_;
    loadOrchard(farm, [](bool ok) {
        if (!ok) return;
        for (int p = 1; p <= kPlots; ++p) bus::notify(kReInitItem, p);
        bus::notify(kUpdateAllTimes);
        bus::notify(kChangeDogState);
    });
}

void FriendInteractionDataMgr::recvAdsForTimes(const Json& /*reply*/, int /*tag*/,
                                               std::int64_t uid) {
    // The video may have been started on a farm that has since been left; its answer must not load
    // that farm over the current one.
    if (uid != friendId_) return;
    loadOrchard(uid, [](bool ok) {
        if (ok) bus::notify(kUpdateAllTimes);
    });
}

}  // namespace fw
