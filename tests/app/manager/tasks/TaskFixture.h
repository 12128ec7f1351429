// The base record's fixture (a frame for the bus, a manual clock, a fake game server that
// keeps every request) with a fake web service, and a task manager linked to both.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "G.h"
#include "app/manager/ServerLinks.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskRewards.h"
#include "app/manager/data/DataFixture.h"
#include "mvc/AppBase.h"
#include "support/BusTap.h"

namespace fwtest {

struct WebGet {
    std::string url;
    fw::links::WebDone done;
};

class TaskFixture : public DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        base->setUid(100001);
    }

    fw::links::SendFn fakeSend() {
        return [this](std::string_view group, std::string_view cmd, const eng::Json& req,
                      fw::links::ReplyFn done) {
            sent.push_back({std::string(group), std::string(cmd), req, std::move(done)});
            return 0;
        };
    }
    // Every outside link of the manager goes to this fixture.
    void fake(fw::TaskRewards::Links& l) {
        l.send = fakeSend();
        l.webGet = [this](const std::string& url, fw::links::WebDone done) {
            gets.push_back({url, std::move(done)});
        };
        l.webBase = [] { return std::string("http://web.test/Home/ProcessRequest?action="); };
        l.uid = [this] { return base->uid(); };
        l.serverTime = [this] { return now; };
        l.appStoreReview = [this] { return review; };
        l.showServerError = [this](int code) { errorsShown.push_back(code); };
        l.toast = [this](const std::string& text) { toasts.push_back(text); };
        l.setCardCombo = [this](std::int64_t days) { cardCombo = days; };
    }

    // Records every emit of the named events, in order, with all their arguments.
    template <class... Es>
    void hear(const Es&... events) {
        fwtest::tapEach(
            subs,
            [this](const std::string& name, const fw::EventArgs& a) {
                heard.emplace_back(name, a);
            },
            events...);
    }
    std::vector<std::string> heardNames() const {
        std::vector<std::string> out;
        for (const auto& e : heard) out.push_back(e.first);
        return out;
    }

    std::vector<WebGet> gets;
    std::vector<std::string> toasts;
    std::optional<std::int64_t> cardCombo;
    double now = 1700000000;
    std::vector<std::pair<std::string, fw::EventArgs>> heard;
};

// A task manager whose every outside link goes to the fixture.
class TaskManagerFixture : public TaskFixture {
  protected:
    void SetUp() override {
        TaskFixture::SetUp();
        tasks = std::make_unique<fw::TaskDataMgr>();
        fake(tasks->links());
    }
    void TearDown() override {
        tasks.reset();
        TaskFixture::TearDown();
    }

    std::unique_ptr<fw::TaskDataMgr> tasks;
};

}  // namespace fwtest
