// The farm managers of FarmFixture with the farm save wired to the same fake server, a
// login switch, and the bus events the farm emits recorded with their callbacks.
#pragma once

#include <string>
#include <vector>

#include "app/manager/GDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/farm/FarmFixture.h"
#include "app/tools/RewardFlight.h"
#include "support/BusTap.h"

namespace fwtest {

class FarmPlayFixture : public FarmFixture {
  protected:
    void SetUp() override {
        FarmFixture::SetUp();
        wire(save().links().farm);
        save().links().loggedIn = [this] { return loggedIn; };
        save().links().emit = [this](const std::string& event, const fw::Payload& payload) {
            const bool offer = event == fw::kOpenOneNodeView.name();
            const fw::EventArgs args =
                offer ? argsOf(fw::kOpenOneNodeView, payload) : argsOf(fw::kFlightAction, payload);
            emitted.push_back({event, args});
            if (offer && offerHeard) {
                if (const auto* cb = args.get<fw::OneNodeDone>(1)) offers.push_back(*cb);
                return true;
            }
            return !offer;
        };
    }

    static fw::GDataMgr& save() { return mgr<fw::GDataMgr>(); }

    // A login that read the given record (nothing: a new farm).
    void loginWith(const eng::Json& record) {
        bool done = false;
        save().readGameData([&] { done = true; });
        answerDownload(fw::GDataMgr::kRecordName,
                       record.is_null() ? absentReply() : storedReply(record));
        ASSERT_TRUE(done);
    }

    std::vector<std::string> emittedNames() const {
        std::vector<std::string> out;
        for (const auto& e : emitted) out.push_back(e.name);
        return out;
    }
    // The reward list of the last "FlightAction", as (kind, count).
    std::vector<std::pair<int, double>> lastFlight() const {
        for (auto it = emitted.rbegin(); it != emitted.rend(); ++it) {
            if (it->name != "FlightAction") continue;
            std::vector<std::pair<int, double>> out;
            if (const auto* list = it->args.get<fw::FlyAwardList>(0)) {
                for (const auto& i : *list) out.push_back({i.uiType, i.count.get<double>()});
            }
            return out;
        }
        return {};
    }

    struct Emitted {
        std::string name;
        fw::EventArgs args;
    };
    bool loggedIn = true;
    bool offerHeard = true;
    std::vector<Emitted> emitted;
    std::vector<fw::OneNodeDone> offers;
};

}  // namespace fwtest
