/*
 * Binds the farm and kitchen managers to the running game and loads and stores their records.
 * FarmLinks::defaults fills the links with calls into the frame, and the farm... questions fall
 * back to fixed values while no game object exists. FarmRecord sends its reads and uploads through
 * those links, or turns to the local settings in store-review mode. A read must come before a save
 * outside that mode, because the gate noted by read decides whether save may upload.
 */
#include "app/manager/FarmServices.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "G.h"
#include "Log.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/OrderDataMgr.h"
#include "app/manager/PlantDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "config/NetConfig.h"
#include "engine/net/SocketCodes.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "mvc/ViewRegistry.h"

namespace fw {

using eng::Json;

namespace {

constexpr const char* kOrderHintView = "app.lobby.popui.OrderHintView";

// Whoever opened the popup waits for `closed` to go on, so without an application or a registered
// view it is run at once instead of being lost.
void openOrderHint(int level, double award, std::function<void()> closed) {
    if (!G::hasApp() || !ViewRegistry::find(kOrderHintView)) {
        log("no order-finished popup to show; the order is closed at once");
        if (closed) closed();
        return;
    }
    // The popup takes the level, the award and what runs once it is closed.
    ViewPtr view = G::app().createView(kOrderHintView, EventArgs::of(level, award, closed));
    G::app().notify(kPopupUI, view);
}

}  // namespace

FarmLinks FarmLinks::defaults() {
    FarmLinks l;
    // Without a socket client the request is still answered: `done` runs before send returns, with
    // socket code 2, the same shape as a failed transport. Callers must therefore be ready for a
    // reply that arrives inside the call.
    l.send = [](std::string_view group, std::string_view cmd, const Json& request, ReplyFn done) {
        if (!G::hasFrame() || !G::frame().netClient) {
            log("no socket client to send", std::string(group), std::string(cmd));
            NetReply failed;
            failed.socket = 2;
            failed.code = eng::socketcode::kNotConnected;
            if (done) done(failed);
            return failed.code;  // refused on the spot, and answered
        }
        return G::NetClient().SendData(group, cmd, request, std::move(done));
    };
    l.appStoreReview = [] { return G::NetConfig().AppStoreReview; };
    l.toast = [](const Json& text) {
        if (G::hasApp()) G::app().showFadeOnTop(text);
    };
    l.addTaskNum = [](int taskId) {
        if (farmGameReady()) G::MainGame().get<TaskDataMgr>().addTaskNum(taskId);
    };
    l.setLongTask = [](int id, std::optional<int> kind) {
        if (farmGameReady()) G::MainGame().get<TaskDataMgr>().setLongTask(id, kind);
    };
    l.orderFinished = openOrderHint;
    l.flyAwards = [](FlyAwardList items) { tools::onLimitedTimeLayer(std::move(items)); };
    return l;
}

// Guards each access to the game's managers in this file; the frame is tested first because
// mainGame is read from it.
bool farmGameReady() {
    return G::hasFrame() && G::frame().mainGame;
}

std::int64_t farmUid() {
    return farmGameReady() ? G::BaseDataMgr().uid() : LocalSettings::kDefaultUid;
}

double farmServerTime() {
    return farmGameReady() ? G::BaseDataMgr().getServerTime() : 0;
}

double farmGrowthTime(int plantType, int plantId) {
    // Without the catalogue's manager the kind gets the same countdown that PlantDataMgr uses as
    // its maximum.
    if (!farmGameReady()) return PlantDataMgr::kMaxCd;
    return G::MainGame().get<PlantDataMgr>().getTime(plantType, plantId);
}

int farmFinishLevel() {
    return farmGameReady() ? G::MainGame().get<OrderDataMgr>().getFinishLevel() : 0;
}

std::int64_t wholeNumber(const Json& value) {
    if (!value.is_number()) return 0;
    // Adding a half and rounding down sends halves upwards for both signs: 2.5 becomes 3 and -2.5
    // becomes -2.
    const double v = std::floor(value.get<double>() + 0.5);
    // Beyond what a count or level can be, the value is clamped rather than overflowed.
    constexpr double kLimit = 9.0e15;
    // The limit lies below 2 to the power 53, so whole numbers up to it are exact in a double, and
    // the cast to 64 bits cannot overflow.
    return static_cast<std::int64_t>(std::clamp(v, -kLimit, kLimit));
}

void fetchResource(FarmLinks& links, std::string_view filename,
                   std::function<void(const records::Download&)> done) {
    links.send("auth", "resources", Json{{"filename", std::string(filename)}},
               [done = std::move(done)](const NetReply& r) {
                   if (done) done(records::readDownload(r));
               });
}

// Both answers count down one shared counter, and the one that brings it to 0 runs `done`. Each
// handler calls its own callback before counting, so `done` finds both results already delivered.
// If FarmRecord drops the record's reply after a forget, the counter stays at 1 and `done` does
// not run.
void readResourceAndRecord(FarmLinks& links, FarmRecord& record, std::string_view filename,
                           std::function<void(const records::Download&)> onResource,
                           std::function<void(const records::Download&)> onRecord,
                           std::function<void()> done) {
    // Shared because `answered` is copied into both handlers; a counter held by value would give
    // each its own 2 and never reach 0.
    auto waiting = std::make_shared<int>(2);
    auto answered = [waiting, done = std::move(done)] {
        if (--*waiting == 0 && done) done();
    };
    auto resource = [answered, onResource = std::move(onResource)](const records::Download& d) {
        if (onResource) onResource(d);
        answered();
    };
    auto stored = [answered, onRecord = std::move(onRecord)](const records::Download& d) {
        if (onRecord) onRecord(d);
        answered();
    };
    // In store-review mode both halves answer inside this call: the resource takes the counter
    // from 2 to 1, and the record's local read takes it to 0.
    if (links.appStoreReview && links.appStoreReview()) {
        resource(records::Download{records::Download::Outcome::Absent, {}});
    } else {
        fetchResource(links, filename, resource);
    }
    record.read(stored);
}

bool FarmRecord::reviewMode() const {
    return links_.appStoreReview && links_.appStoreReview();
}

// Raising the generation makes the replies to reads sent before this point fail the comparison in
// read, so they can neither open the gate nor reach the manager.
void FarmRecord::forget() {
    gate_.forget();
    ++generation_;
}

// In store-review mode `done` runs before read returns, and game data that is not an object counts
// as Absent. Otherwise `done` runs with the server's reply, or not at all when that reply is
// dropped.
void FarmRecord::read(std::function<void(const records::Download&)> done) {
    if (reviewMode()) {
        records::Download d;
        const Json data = G::hasLocalData() ? G::LocalData().getGameData() : Json();
        d.outcome = data.is_object() ? records::Download::Outcome::Stored
                                     : records::Download::Outcome::Absent;
        if (data.is_object()) d.value = data;
        gate_.noteRead(d);
        if (done) done(d);
        return;
    }
    // The generation is captured by value when the request goes out and compared with the member's
    // value when the reply comes.
    links_.send("data", "download", records::downloadRequest(name_, farmUid()),
                [this, done = std::move(done), generation = generation_](const NetReply& r) {
                    if (generation != generation_) {
                        log("a reply of an earlier login is dropped", name_);
                        return;
                    }
                    const records::Download d = records::readDownload(r);
                    // Noted before `done`, so a manager may save from within its callback.
                    gate_.noteRead(d);
                    if (done) done(d);
                });
}

// True means the members were written locally or the upload was handed to the link. The upload's
// reply is ignored, so true does not say that the server has stored them.
bool FarmRecord::save(const Json& members) {
    if (reviewMode()) {
        if (G::hasLocalData()) G::LocalData().setGameData(members);
        return true;
    }
    if (!gate_.mayUpload()) {
        log("the record is not uploaded: it was not read in this login", name_);
        return false;
    }
    links_.send("data", "upload", records::uploadRequest(name_, farmUid(), members),
                [](const NetReply&) {});
    return true;
}

}  // namespace fw
