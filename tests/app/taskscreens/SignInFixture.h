// The task screens' frame for the sign-in family: the base data manager's requests and the
// advert flow's video reports are kept by the fixture too, the day has videos left, and
// the game's clock stands at ten in the morning of a server day.
#pragma once

#include "G.h"
#include "TaskScreenFixture.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/AdsGlobals.h"
#include "app/manager/AdsManager.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"

namespace tasktest {

class SignInFixture : public TaskScreenFixture {
  protected:
    static constexpr double kDay = 86400;
    static constexpr double kToday = 20000 * kDay + 10 * 3600;

    SignInFixture() {
        auto record = [this](std::string_view group, std::string_view cmd, const Json& req,
                             fw::links::ReplyFn done) {
            sent.push_back({std::string(group), std::string(cmd), req, std::move(done)});
            return 0;
        };
        base().links().send = record;
        fw::G::AdsGlobals().links.send = record;
        base().setDayTotalVideoAcc(50);
        base().setDayTotalVideoMac(50);
        base().setServerTime(kToday);
    }

    static std::int64_t today() { return base().today(); }
    // The sign-in state as the server would send it: `step` days, the last one today or
    // yesterday.
    static void signState(int step, bool today, double credit = 0) {
        const std::int64_t last = step == 0 ? 0 : today ? base().today() : base().today() - 1;
        tasks().setSignInfo({{"step", step},
                             {"sign_day", last},
                             {"phone_coin", credit},
                             {"phone_num", ""},
                             {"change_num", 0},
                             {"need_phone_coin", 50000},
                             {"need_level", 3}});
    }
    // Answers the oldest request of the command that waits.
    void answer(const std::string& cmd, const fw::NetReply& reply) {
        for (auto it = sent.begin(); it != sent.end(); ++it) {
            if (it->cmd != cmd) continue;
            auto done = std::move(it->done);
            sent.erase(it);
            if (done) done(reply);
            return;
        }
        ADD_FAILURE() << "no " << cmd << " waits";
    }
    // A server error of the code.
    static fw::NetReply errorReply(int code) {
        fw::NetReply r;
        r.code = 666;
        r.err = Json{{"code", code}};
        return r;
    }
    // The connection's failure of a request.
    static fw::NetReply lostReply() {
        fw::NetReply r;
        r.socket = 0;
        r.code = 10054;
        return r;
    }
    // A watched video's report as the advert flow emits it, for a request of these fields.
    static void watched(const Json& request, const std::optional<Json>& record) {
        fw::NetReply r;
        if (record) {
            r.code = 200;
            r.data = *record;
        } else {
            r = errorReply(0xab);
        }
        fw::G::app().notify(fw::kWatchGuangGao, r, fw::makeAdRequest(request));
    }
    static Json signInVideo() {
        auto kind = fw::EC_ExtensionCfg().Adv.find("Sign");
        return {{"types", 1}, {"extension", {{"id", kind->id}, {"source", kind->source}}}};
    }
    static fw::ExtensionEntryPtr signInKind() { return fw::EC_ExtensionCfg().Adv.find("Sign"); }
};

}  // namespace tasktest
