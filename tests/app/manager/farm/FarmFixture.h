// The game object's farm and kitchen managers in a frame of their own, with a manual clock
// and a fake game server that keeps every request and answers when the test says. The
// base record's manager of the frame gives the player and the server time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "G.h"
#include "app/manager/AnimalDataMgr.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FishDataMgr.h"
#include "app/manager/FoodDataMgr.h"
#include "app/manager/GreensDataMgr.h"
#include "app/manager/LandDataMgr.h"
#include "app/manager/OrderDataMgr.h"
#include "app/manager/PlantDataMgr.h"
#include "app/manager/StoveDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/manager/data/DataFixture.h"
#include "app/models/MainGame.h"
#include "mvc/AppBase.h"
#include "support/BusTap.h"
#include "support/TestEnv.h"
#include "support/ThisMachine.h"

namespace fwtest {

// Gives each farm test a fresh frame with one player and a fixed server time. The links of the
// kitchen managers lead to recorders, so a test acts on a manager, reads what was sent or shown,
// and answers the requests itself.
class FarmFixture : public ::testing::Test {
  protected:
    static constexpr std::int64_t kUid = 777;
    // Server time as the game holds it: the UTC second count moved forward by 8 hours.
    static constexpr double kNow = 1'700'000'000 + 8 * 3600;

    void SetUp() override {
        // Clears what an earlier test left in the process-wide state, and has to come before the
        // new frame starts, as the managers are then taken from that frame.
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        fwtest::keepOnThisMachine(fw::G::NetConfig());
        base().setUid(kUid);
        base().setServerTime(kNow);
        // Each of these managers has its own links, all wired to the same recorders, so the
        // requests of all four land in one list in the order they were sent.
        wire(greens().links());
        wire(stoves().links());
        wire(ware().links());
        wire(orders().links());
    }
    void TearDown() override { fw::G::resetProcessForTests(); }

    template <class M>
    static M& mgr() {
        // The manager is looked up anew on each call, so no reference to one from an earlier frame
        // is kept.
        return fw::G::MainGame().get<M>();
    }
    static fw::BaseDataMgr& base() { return fw::G::BaseDataMgr(); }
    static fw::PlantDataMgr& plants() { return mgr<fw::PlantDataMgr>(); }
    static fw::LandDataMgr& land() { return mgr<fw::LandDataMgr>(); }
    static fw::AnimalDataMgr& pen() { return mgr<fw::AnimalDataMgr>(); }
    static fw::FishDataMgr& pond() { return mgr<fw::FishDataMgr>(); }
    static fw::FoodDataMgr& foods() { return mgr<fw::FoodDataMgr>(); }
    static fw::GreensDataMgr& greens() { return mgr<fw::GreensDataMgr>(); }
    static fw::StoveDataMgr& stoves() { return mgr<fw::StoveDataMgr>(); }
    static fw::WareDataMgr& ware() { return mgr<fw::WareDataMgr>(); }
    static fw::OrderDataMgr& orders() { return mgr<fw::OrderDataMgr>(); }

    void wire(fw::FarmLinks& l) {
        // The request is recorded and its callback kept; nothing is answered until the test calls
        // it.
        l.send = [this](std::string_view group, std::string_view cmd, const eng::Json& req,
                        fw::FarmLinks::ReplyFn done) {
            sent.push_back({std::string(group), std::string(cmd), req, std::move(done)});
            return 0;
        };
        // The flag is read at each call, so a test can switch the review mode after SetUp.
        l.appStoreReview = [this] { return review; };
        l.toast = [this](const eng::Json& t) { toasts.push_back(t.get<std::string>()); };
        l.addTaskNum = [this](int id) { dailyTasks.push_back(id); };
        l.setLongTask = [this](int id, std::optional<int> kind) {
            // A long task without a kind is recorded with -1.
            longTasks.push_back({id, kind.value_or(-1)});
        };
        l.orderFinished = [this](int level, double award, std::function<void()> closed) {
            popups.push_back({level, award});
            // The popup stays open until the test calls closePopup, so what happens before and
            // after closing can be checked apart. Only the latest popup's callback is kept.
            closePopup = std::move(closed);
        };
        l.flyAwards = [this](fw::FlyAwardList items) {
            for (const auto& i : items) flown.push_back({i.uiType, i.count.get<double>()});
        };
    }

    // The park: facility rows whose bonus at level 1 is `bonuses[i]`, all at level 1.
    static void park(const std::vector<double>& bonuses) {
        eng::Json rows = eng::Json::array();
        for (double b : bonuses) rows.push_back({{"config", {b}}});
        base().ParkManageData = rows;
        base().parkLevleData = std::vector<int>(4, 1);
    }

    // Records every emit of the named events, in order, with all arguments that are data.
    template <class... Es>
    void listen(const Es&... events) {
        // The subscriptions are kept in subs and last as long as the fixture, so events are
        // recorded until the test ends.
        fwtest::tapEach(
            subs,
            [this](const std::string& name, const fw::EventArgs& a) {
                eng::Json args = eng::Json::array();
                for (std::size_t i = 0; i < a.size(); ++i) args.push_back(a.json(i));
                this->events.push_back({name, args});
                // Kept as it came, so a test can also reach arguments that have no form as data.
                lastArgs = a;
            },
            events...);
    }

    // Returns copies, callbacks included, so the result stays valid when later requests make the
    // list grow.
    std::vector<Sent> sentOf(const std::string& cmd) const {
        std::vector<Sent> out;
        for (const auto& s : sent) {
            if (s.cmd == cmd) out.push_back(s);
        }
        return out;
    }
    static std::string keyOf(const std::string& name) { return name + std::to_string(kUid); }
    // The uploads of one record, as the values sent.
    std::vector<eng::Json> uploadsOf(const std::string& name) const {
        std::vector<eng::Json> out;
        for (const auto& s : sentOf("upload")) {
            if (s.request["key"] == keyOf(name)) {
                // The stream is text, so it is parsed back to compare values and not spellings; a
                // text that does not parse ends the test with an error.
                out.push_back(eng::json::parse(s.request["stream"].get<std::string>()).value());
            }
        }
        return out;
    }
    // Answers the last download of the named record, or the last fetch of a resource.
    void answer(const std::string& cmd, const std::string& field, const std::string& value,
                const fw::NetReply& reply) {
        // Searches from the newest request back, so after a repeated load it is the latest one
        // that gets the answer.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->cmd == cmd && it->request[field] == value) {
                // The callback is copied before the call because handling the reply may send
                // another request. That can move the list's storage and leave the iterator, and
                // the callback inside it, invalid.
                auto done = it->done;
                done(reply);
                return;
            }
        }
        // Without a matching request the test fails here instead of going on as if it had been
        // answered.
        ADD_FAILURE() << "no " << cmd << " of " << value;
    }
    void answerDownload(const std::string& name, const fw::NetReply& reply) {
        answer("download", "key", keyOf(name), reply);
    }
    void answerResource(const std::string& name, const fw::NetReply& reply) {
        answer("resources", "filename", name, reply);
    }

    struct Event {
        std::string name;
        eng::Json args;
    };
    struct Popup {
        int level;
        double award;
    };
    struct Flown {
        int uiType;
        double count;
    };

    // Members are destroyed in reverse order, so the environment outlives the others.
    TestEnv env;
    std::vector<Sent> sent;
    bool review = false;
    std::vector<std::string> toasts;
    std::vector<int> dailyTasks;
    std::vector<std::pair<int, int>> longTasks;
    std::vector<Popup> popups;
    std::function<void()> closePopup;
    std::vector<Flown> flown;
    std::vector<Event> events;
    fw::EventArgs lastArgs;
    // Declared last and so destroyed first: the subscriptions end before the lists their handlers
    // write to.
    std::vector<fw::ScopedSubscription> subs;
};

}  // namespace fwtest
