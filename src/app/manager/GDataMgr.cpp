/*
 * Reads the farm at login, saves it and pays its harvests. A read sets new-farm defaults first,
 * then the reply lays the stored parts over them through `adopt`; `state_` records how that ended
 * and decides whether `saveData` may write. `generation_` ties a download's reply to the login
 * that asked for it. A confirmed harvest ends in `saveData`, which collects the managers' data at
 * that moment, so a change has to be made before the save that should hold it.
 */
#include "app/manager/GDataMgr.h"

#include <any>
#include <memory>
#include <utility>

#include "G.h"
#include "Log.h"
#include "app/manager/AnimalDataMgr.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/FishDataMgr.h"
#include "app/manager/LandDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/PlantDataMgr.h"
#include "app/manager/PlayerRecords.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/WareDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/public/AwardBook.h"
#include "app/public/Enumerations.h"
#include "app/tools/RewardFlight.h"
#include "engine/base/Random.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

template <class M>
M& mgr() {
    return G::MainGame().get<M>();
}

// Null, a scalar and an empty container all count as no data, so `adopt` leaves that manager as it
// is.
bool nonEmpty(const Json& part) {
    return (part.is_array() || part.is_object()) && !part.empty();
}

// A local copy the farm can be rebuilt from: it holds both the plots and the pond.
bool usableCopy(const Json& copy) {
    return copy.is_object() && nonEmpty(copy.value("landData", Json())) &&
           nonEmpty(copy.value("fishData", Json()));
}

// A download whose stored text is there but is no record (it does not decode, or is not an
// object) tells nothing of the farm: it is taken as a failed read, not as a new farm.
records::Download readFarm(const NetReply& reply) {
    records::Download d = records::readDownload(reply);
    // A positive `stream_size` separates unreadable text from a player with no record. Left as
    // Absent, the unreadable farm would pass for a new one, and the next save would replace it
    // with defaults.
    const bool textStored = reply.data && reply.data->is_object() &&
                            eng::json::getNumber(*reply.data, "stream_size") > 0;
    if ((d.outcome == records::Download::Outcome::Absent && textStored) ||
        (d.stored() && !d.value.is_object())) {
        log("the stored farm is no record; read as a failed download");
        d.outcome = records::Download::Outcome::Failed;
        d.value = nullptr;
    }
    return d;
}

double serverTime() {
    return farmServerTime();
}

// Null without local settings, which `usableCopy` turns down.
Json localCopy() {
    return G::hasLocalData() ? G::LocalData().getGameData() : Json();
}

}  // namespace

GDataMgr::Links GDataMgr::Links::defaults() {
    Links l;
    l.farm = FarmLinks::defaults();
    l.loggedIn = [] {
        // The order matters: the frame and its client have to exist before the login is asked for.
        return G::hasFrame() && G::frame().netClient && G::NetClient().getLogin() != nullptr;
    };
    l.emit = bus::raise;
    return l;
}

GDataMgr::GDataMgr() : links_(Links::defaults()) {}

Json GDataMgr::buildRecord() const {
    // Without a pond the part is an empty object, which `adopt` skips when the record is loaded
    // again.
    PondRecord* pond = mgr<FishDataMgr>().getData();
    return {{"landData", mgr<LandDataMgr>().saveRecord()},
            {"fishData", pond ? pond->toJson() : Json::object()},
            {"animalData", mgr<AnimalDataMgr>().getData().toJson()},
            {"isGuide", _isGuide},
            {"serverTime", serverTime()}};
}

void GDataMgr::adopt(const Json& record, double now) {
    const Json stamp = record.value("serverTime", Json());
    // The time away is the read's time minus the record's stamp: saved at 1000 and read at 4600,
    // all three managers get 3600 to catch up. A record without a numeric stamp gives 0, so
    // nothing is caught up.
    const double away = stamp.is_number() ? now - stamp.get<double>() : 0;
    const Json land = record.value("landData", Json());
    const Json fish = record.value("fishData", Json());
    const Json animal = record.value("animalData", Json());
    // The parts are independent: one that is missing or empty keeps what its manager already
    // holds, which during a login read is the default set before the download.
    if (nonEmpty(land)) mgr<LandDataMgr>().setLandData(land, away);
    if (nonEmpty(fish)) mgr<FishDataMgr>().setData(fish, away);
    if (nonEmpty(animal)) mgr<AnimalDataMgr>().setData(animal, away);
    const Json guide = record.value("isGuide", Json());
    if (guide.is_boolean()) _isGuide = guide.get<bool>();
}

void GDataMgr::readGameData(std::function<void()> done) {
    // Taken when the read starts and carried into the reply, so the fallback is the device's copy
    // as it stood then.
    const Json copy = localCopy();
    mgr<LandDataMgr>().setLandData();
    mgr<FishDataMgr>().setData();
    mgr<AnimalDataMgr>().setData();
    const double now = serverTime();
    // Set before the request goes out, so a save made while the reply is pending writes nothing.
    state_ = ReadState::Unread;
    // Each read takes a new number and its reply must still match it. If a second login raises 1
    // to 2, the reply carrying 1 is dropped without touching the managers or running its `done`.
    const std::uint64_t generation = ++generation_;
    auto finish = [done = std::move(done)] {
        if (done) done();
    };
    links_.farm.send(
        "data", "download", records::downloadRequest(kRecordName, farmUid()),
        [this, generation, copy, now, finish](const NetReply& reply) {
            if (generation != generation_) {
                log("a farm download of an earlier login is dropped");
                return;
            }
            // A stored record is adopted, an absent one leaves the defaults as the new farm, and a
            // failed read tries the local copy. Only the last can end as Failed, and `finish` runs
            // in each case so the login goes on.
            const records::Download d = readFarm(reply);
            if (d.stored()) {
                adopt(d.value, now);
                state_ = ReadState::Read;
            } else if (!d.failed()) {
                state_ = ReadState::Read;  // a new farm
            } else if (usableCopy(copy)) {
                // The device's own last save of this player: the farm goes on from it.
                if (!copy.contains("animalData")) mgr<AnimalDataMgr>().setData();
                // `usableCopy` does not ask for the pen, so a copy without one goes on with a
                // default pen. The time away counts from the copy's own stamp.
                adopt(copy, now);
                state_ = ReadState::Read;
            } else {
                log("the farm could not be read; its changes are not saved in this login");
                state_ = ReadState::Failed;
            }
            finish();
        });
}

void GDataMgr::prepareFarm() {
    // With plots and a pond already there nothing is touched, so a farm that was read is not reset
    // by building the view.
    if (!mgr<LandDataMgr>().getLandData().empty() && mgr<FishDataMgr>().getData()) return;
    mgr<LandDataMgr>().setLandData();
    mgr<FishDataMgr>().setData();
    mgr<AnimalDataMgr>().setData();
    const Json copy = localCopy();
    if (usableCopy(copy)) adopt(copy, serverTime());
    // Nothing was read from the server: only the store-review mode, which keeps its farm in
    // the local copy alone, saves it.
    if (links_.farm.appStoreReview && links_.farm.appStoreReview()) state_ = ReadState::Read;
}

void GDataMgr::saveData() {
    // Review mode needs no login, but the check of `state_` below still holds for it;
    // `prepareFarm` is what sets Read there.
    const bool review = links_.farm.appStoreReview && links_.farm.appStoreReview();
    if (!review && !(links_.loggedIn && links_.loggedIn())) return;
    if (state_ != ReadState::Read) {
        log("the farm is not saved: it was not read in this login");
        return;
    }
    const Json record = buildRecord();
    // The local copy is written before the upload, whose reply is ignored. If the upload fails,
    // the device still has this state for a later read to fall back on.
    if (G::hasLocalData()) G::LocalData().setGameData(record);
    if (review) return;
    links_.farm.send("data", "upload", records::uploadRequest(kRecordName, farmUid(), record),
                     [](const NetReply&) {});
}

void GDataMgr::reset() {
    log("退出登录存数据！！！！！！！！");
    // Has to come before `state_` is cleared, since `saveData` writes nothing while it is Unread.
    saveData();
    state_ = ReadState::Unread;
    // Makes a download still on its way fail its generation check, so it cannot fill the farm
    // after the logout.
    ++generation_;
}

// Without the gift mark the claim goes out at once with no bonus; with it, the popup's answer
// decides. Both ways meet in `claim`, which pays only after the server's reply.
void GDataMgr::sendHarvest(bool isLw, HarvestRequest request, bool isFish) {
    if (readOnly()) {
        if (links_.farm.toast) links_.farm.toast(kReadOnlyText);
        if (request.callBack) request.callBack(false);
        return;
    }
    int level = 1;
    double coins = request.moneyCoins;
    // Only the pond's claim takes its level and adjusted coins from the base data; plots and pen
    // places go out at level 1 with the request's own coins.
    if (isFish && farmGameReady()) {
        coins = G::BaseDataMgr().backRealAddCoin(3, coins);
        level = G::BaseDataMgr().getSomeThingLevel(3);
    }
    if (!isLw) {
        claim(request, level, coins, 0, 0);
        return;
    }
    // The gift video first; only its first answer counts, so a popup that answers twice
    // cannot claim twice.
    auto answered = std::make_shared<bool>(false);
    // `std::function` may be copied on its way to the popup, so the flag sits behind a shared
    // pointer and all copies see the same answer. The flag is set before anything is claimed.
    OneNodeDone onOffer = [this, answered, request, level, coins](bool isOk, const Json& cash,
                                                                  const Json& redpack) {
        if (std::exchange(*answered, true)) return;
        if (!isOk) {
            if (request.callBack) request.callBack(false);
            return;
        }
        claim(request, level, coins, cash.is_number() ? cash.get<double>() : 0,
              redpack.is_number() ? redpack.get<double>() : 0);
    };
    // A listener may answer during this call, so the decline below also checks the flag.
    const bool heard = emit(kOpenOneNodeView, Json{{"index", 3}}, onOffer);
    // Without a popup to offer the video the harvest ends as declined (the plot stays ripe
    // and can be tapped again).
    if (!heard && !*answered) onOffer(false, nullptr, nullptr);
}

void GDataMgr::sendHarvestFruits(int landIdx, std::function<void(const Json& result)> done) {
    constexpr int kCrops = EC_plantType::plants;
    if (readOnly()) {
        if (links_.farm.toast) links_.farm.toast(kReadOnlyText);
        return;
    }
    LandDataMgr& land = mgr<LandDataMgr>();
    const auto plantId = land.getLandToPlantId(kCrops, landIdx);
    const PlantRow* row = plantId ? mgr<PlantDataMgr>().getConfigById(kCrops, *plantId) : nullptr;
    // An unknown plant, an empty plot or a countdown still running ends here, before any request
    // is sent.
    if (!row || land.getLandEmpty(kCrops, landIdx) || land.getPlantCD(kCrops, landIdx) > 0) return;
    const Json body{{"id", row->sid}, {"level", 1}, {"source", EC_Source::harvest}};
    // Copied by value because the reply comes later and should not depend on a pointer into the
    // plant table.
    const PlantRow kind = *row;
    links_.farm.send(
        "eTask_msg", "harvest_get_red", body,
        [this, landIdx, kind, done = std::move(done)](const NetReply& reply) {
            if (!reply.data) return;
            // A reply without an `award` member pays the kind's own `redbag`.
            const Json award = reply.data->is_object()
                                   ? reply.data->value("award", Json(kind.redbag))
                                   : Json(kind.redbag);
            // The plot is emptied only after the server's reply and before `saveData`; saving
            // first would store the crop as still ripe.
            mgr<LandDataMgr>().harvestLandData(kCrops, landIdx);
            // The `max` keeps the range from being inverted: a minimum of 5 with a maximum of 3
            // draws from 5 to 5.
            mgr<WareDataMgr>().addFoodCount(
                kind.sid, eng::random().range(kind.num_min, std::max(kind.num_min, kind.num_max)));
            saveData();
            emit(kUpdateLandCD);
            if (done) {
                done({{"redbag_count", award},
                      {"hardwork_value", 0},
                      {"gold_count", kind.profit},
                      {"first_get", false}});
            }
        });
}

void GDataMgr::claim(const HarvestRequest& request, int level, double coins, double bonusRed,
                     double bonusIngots) {
    const Json body{{"id", request.id}, {"level", level}, {"source", EC_Source::harvest}};
    links_.farm.send("eTask_msg", "harvest_get_red", body,
                     [this, request, coins, bonusRed, bonusIngots](const NetReply& reply) {
                         // A reply without data pays nothing and saves nothing; the caller only
                         // hears false.
                         if (!reply.data) {
                             if (request.callBack) request.callBack(false);
                             return;
                         }
                         double red = request.red;
                         const Json award =
                             reply.data->is_object() ? reply.data->value("award", Json()) : Json();
                         // The server's amount wins over the one in the request: asked with 5 and
                         // answered with 8, the harvest pays 8. A missing or non-numeric award
                         // keeps the request's amount.
                         if (award.is_number() && award.get<double>() != red) {
                             log("the harvest's award differs from the kind's", red,
                                 award.get<double>());
                             red = award.get<double>();
                         }
                         // Runs before `saveData` below, so whatever the caller changes on the
                         // farm when confirmed is in the saved record.
                         if (request.callBack) request.callBack(true);
                         FlyAwardList list;
                         // The gift video's cash coins go with the harvest's award, into one
                         // balance.
                         static_assert(awards::balanceOf("eTask_msg.harvest_get_red") ==
                                       awards::balanceOf("video.finish.cashcoin"));
                         // The video's cash is added to the harvest's award: 8 with a bonus of 2
                         // flies as one entry of 10. Entries with a count of 0 are passed on too.
                         const std::pair<int, double> entries[] = {
                             {awards::flyKindOf("eTask_msg.harvest_get_red"), red + bonusRed},
                             {EC_wPoskey::moneyCoins, coins},
                             {awards::flyKindOf("video.finish.redpack"), bonusIngots}};
                         for (const auto& [kind, count] : entries) {
                             FlyAwardItem item;
                             item.uiType = kind;
                             item.count = count;
                             item.startpos = request.worldPos;
                             list.push_back(std::move(item));
                         }
                         emit(kFlightAction, list, {});
                         saveData();
                     });
}

}  // namespace fw
