/*
 * Builds the requests and loads that follow a login, starts them all and counts what comes back.
 * standardItems pairs each request with a callback that passes the reply to a manager; send gives
 * the socket items to the sender first and then starts the loads. The callbacks of one send share
 * a Progress through a shared_ptr, so it outlives the call to send. The answer that brings the
 * count up to the total raises "loginFinish", while a socket reply without data leaves its item
 * uncounted.
 */
#include "app/login/PostLoginBatch.h"

#include <memory>

#include "G.h"
#include "Log.h"
#include "app/login/LoginEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/GreensDataMgr.h"
#include "app/manager/OrderDataMgr.h"
#include "app/manager/PlayerRecords.h"
#include "app/manager/PropDataMgr.h"
#include "app/manager/ShareBonusDataMgr.h"
#include "app/manager/StoveDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "config/NetConfig.h"
#include "engine/base/ErrorTrap.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw::PostLoginBatch {

namespace {

using eng::Json;

// One batch in flight: its count of answered items.
struct Progress {
    // A copy, because the event that carries it is raised from a later callback, when the caller's
    // object may be gone.
    Json loginData;
    std::size_t total = 0;
    std::size_t counted = 0;
    bool finished = false;
    bool stalled = false;
    StallWatcher onStall;

    // Counts an answer (when it counts) and emits "loginFinish" when all have answered.
    void answer(bool counts) {
        if (counts) ++counted;
        // The flag keeps the event to one per batch: with 18 of 18 counted, a further answer would
        // find the two numbers equal again.
        if (counted == total && !finished) {
            finished = true;
            bus::notify(kLoginFinish, loginData);
        }
    }
};

// Looked up on every call, so a reply callback holds no reference to the manager while it waits.
BaseDataMgr& base() {
    return G::MainGame().get<BaseDataMgr>();
}
TaskDataMgr& tasks() {
    return G::MainGame().get<TaskDataMgr>();
}

SocketItem download(const char* record, std::int64_t uid,
                    std::function<void(const NetReply&)> apply) {
    // The request is built here, which ties the item to the uid passed in, whoever is logged in
    // when it goes out.
    return {"data", "download", records::downloadRequest(record, uid), std::move(apply)};
}
SocketItem resource(const char* file, std::function<void(const NetReply&)> apply) {
    return {"auth", "resources", Json{{"filename", file}}, std::move(apply)};
}

// The customer-service file, else the switch off and the outside chat page.
void applyCustomerService(const NetReply& reply) {
    auto file = records::readDownload(reply);
    if (file.stored()) {
        base().setCustomerServiceConfig(file.value);
    } else {
        base().setCustomerServiceConfig(
            {{"switch", 0}, {"add", G::NetConfig().settings.onlineServicesUrl}});
    }
}

}  // namespace

Items standardItems(std::int64_t uid) {
    Items items;
    items.socket = {
        {"auth", "config", Json{{"ignore", 1}},
         [](const NetReply& r) {
             if (!r.data) return;
             // The order of the tests matters: the iterator is dereferenced only once the data is
             // known to be an object that has the key.
             if (const auto level = r.data->find("bonus_level");
                 r.data->is_object() && level != r.data->end() && level->is_number()) {
                 G::MainGame().get<ShareBonusDataMgr>().setActivateLevel(level->get<double>());
             }
             // Runs for whatever data arrived, with or without a usable bonus_level.
             base().updateRedPackConfig(*r.data);
         }},
        download(records::kParkLevel, uid, [](const NetReply& r) { base().setParkLevel(r); }),
        download(records::kGoldCoin, uid, [](const NetReply& r) { base().setGoldCoin(r); }),
        resource(ParkResources::kParkManage,
                 [](const NetReply& r) { base().setParkManageConfig(r); }),
        resource(ParkResources::kAdvConfig, [](const NetReply& r) { base().setLimitAdvConfig(r); }),
        download(records::kAdvWatchNum, uid,
                 [](const NetReply& r) { base().setadvWatchNumConfig(r); }),
        resource(ParkResources::kKefu, applyCustomerService),
        resource(ParkResources::kLittleRedpack, &ParkResources::setFreeRedPackRanges),
        download("task", uid, [](const NetReply& r) { tasks().initTaskdata(r); }),
        download("ltask", uid, [](const NetReply& r) { tasks().initLongTask(r); }),
        {"eTask_msg", "clock_cfg", Json::object(),
         [](const NetReply& r) {
             if (r.data) tasks().setClockinDate(*r.data);
         }},
        {"piggybank", "saving_pot", Json::object(),
         [](const NetReply& r) {
             if (r.data) tasks().setJubaopenDate(*r.data);
         }},
    };
    items.loads = {
        {"OrderDataMgr.readData",
         [](std::function<void()> done) { G::MainGame().get<OrderDataMgr>().readData(done); }},
        {"WareDataMgr.readData",
         [](std::function<void()> done) { G::MainGame().get<WareDataMgr>().readData(done); }},
        {"StoveDataMgr.readData",
         [](std::function<void()> done) { G::MainGame().get<StoveDataMgr>().readData(done); }},
        {"GreensDataMgr.readData",
         [](std::function<void()> done) { G::MainGame().get<GreensDataMgr>().readData(done); }},
        {"GDataMgr.readGameData",
         [](std::function<void()> done) { G::MainGame().get<GDataMgr>().readGameData(done); }},
        // The bag is the server's: its props and water are read back at every login.
        {"PropDataMgr.readData",
         [](std::function<void()> done) { G::MainGame().get<PropDataMgr>().readData(done); }},
    };
    return items;
}

void send(const Json& loginData, StallWatcher onStall) {
    // The uid is read at this moment, so the player's record has to be in BaseDataMgr before the
    // batch is sent.
    send(loginData, standardItems(base().uid()), std::move(onStall));
}

void send(const Json& loginData, Items items, StallWatcher onStall, Sender sender) {
    if (!sender) {
        sender = [](const SocketItem& item, std::function<void(const NetReply&)> done) {
            G::NetClient().SendData(item.group, item.name, item.request, std::move(done));
        };
    }
    auto progress = std::make_shared<Progress>();
    progress->loginData = loginData;
    // Set before anything is sent: if the total grew inside the loops, a first item that answered
    // at once would make 1 of 1 and finish the batch early. The standard batch has 12 socket items
    // and 6 loads, so 18.
    progress->total = items.size();
    progress->onStall = std::move(onStall);
    for (auto& item : items.socket) {
        std::string label = item.group + "." + item.name;
        // The callback takes copies of the label and of apply, since items is local to this call
        // and a reply may come after it has returned.
        sender(item, [progress, label, apply = item.apply](const NetReply& reply) {
            progress->answer(reply.data.has_value());
            if (!reply.data) {
                log_error("登录数据请求失败: ", label);
                // Told once: the batch cannot complete any more.
                if (!std::exchange(progress->stalled, true) && progress->onStall) {
                    // The label is group and name only, such as "auth.config"; all the record
                    // downloads share "data.download".
                    progress->onStall(label);
                }
            }
            // Called for a reply without data too, so each apply has to cope with an empty
            // reply.data itself.
            if (apply) apply(reply);
        });
    }
    for (auto& item : items.loads) {
        // One flag per load, made inside the loop. Without it a load that called back twice would
        // stand in for another that is still running, and 17 finished items could pass for 18.
        auto once = std::make_shared<bool>(false);
        item.load([progress, once] {
            if (*once) return;  // a load counts once
            *once = true;
            // A load's callback carries no result, so being called is all that counts.
            progress->answer(true);
        });
    }
}

}  // namespace fw::PostLoginBatch
