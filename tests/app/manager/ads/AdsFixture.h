// A frame of the client for the advertising tests: the web fixture's scripted bridge and
// HTTP, a socket send that records the commands instead of sending them, and a player who
// still has videos left today.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/language/ToastProbe.h"
#include "app/manager/AdsGlobals.h"
#include "app/manager/AdsManager.h"
#include "app/manager/AdsTools.h"
#include "app/manager/BaseDataMgr.h"
#include "app/network/cmd.h"
#include "app/web/WebFixture.h"
#include "engine/platform/Platform.h"

namespace fwtest {

struct SentCommand {
    std::string group;
    std::string name;
    Json request;
    fw::ActivityLinks::ReplyFn done;
};

class AdsFixture : public WebFixture {
  protected:
    AdsFixture() { prepare(); }

    // What every new frame needs: the recording send and a day with videos left.
    void prepare() {
        auto record = recordingSend();
        fw::G::AdsGlobals().links.send = record;
        base().links().send = record;
        base().setUid(100001);
        base().setDayTotalVideoAcc(50);
        base().setDayTotalVideoMac(50);
    }

    // A send that records the command in `sent` instead of sending it.
    fw::links::SendFn recordingSend() {
        return [this](std::string_view group, std::string_view name, const Json& req,
                      fw::ActivityLinks::ReplyFn done) {
            sent.push_back({std::string(group), std::string(name), req, std::move(done)});
            return 0;
        };
    }

    fw::BaseDataMgr& base() { return fw::G::BaseDataMgr(); }

    std::vector<SentCommand> sentOf(const std::string& group, const std::string& name) const {
        std::vector<SentCommand> out;
        for (const auto& s : sent) {
            if (s.group == group && s.name == name) out.push_back(s);
        }
        return out;
    }

    // A successful reply of the watched-video report.
    static fw::NetReply reportReply(const Json& award, bool risk = false) {
        fw::NetReply r;
        r.code = 200;
        r.cmd = fw::cmd::get("video", "finish");
        r.data = Json{{"day_video_progress_acc", {{"molecule", 4}, {"denominator", 50}}},
                      {"day_video_progress_mac", {{"molecule", 5}, {"denominator", 60}}},
                      {"award", award},
                      {"risk", risk},
                      {"extension", {0, 0}}};
        return r;
    }
    static fw::NetReply errorReply(int code) {
        fw::NetReply r;
        r.code = 666;
        r.err = Json{{"code", code}};
        return r;
    }

    // A request for a rewarded video of the role.
    static fw::AdRequest rewarded(int role = 0) {
        return fw::makeAdRequest({{"types", 1}, {"uiType", role}, {"adsTypes", "0"}});
    }

    // Plays the request; what the callback gets goes to `answers`.
    void play(const fw::AdRequest& req) {
        fw::tools::showAds(req, [this](const fw::tools::AdAnswer& a) { answers.push_back(a); });
    }

    std::vector<SentCommand> sent;
    std::vector<fw::tools::AdAnswer> answers;
};

}  // namespace fwtest
