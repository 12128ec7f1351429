// A base-record manager with a frame around it (for the bus), a manual clock, and a fake
// game server that keeps every request and answers when the test says.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "mvc/AppBase.h"
#include "support/BusTap.h"
#include "support/TestEnv.h"

namespace fwtest {

struct Sent {
    std::string group;
    std::string cmd;
    eng::Json request;
    fw::BaseDataMgr::ReplyFn done;
};

// Replies as the socket client hands them over.
inline fw::NetReply dataReply(const eng::Json& data) {
    fw::NetReply r;
    r.code = 200;
    r.data = data;
    return r;
}
inline fw::NetReply storedReply(const eng::Json& value) {
    std::string text = value.dump();
    return dataReply({{"stream_size", text.size()}, {"stream", text}});
}
inline fw::NetReply absentReply() {
    return dataReply({{"stream_size", 0}, {"stream", ""}});
}
inline fw::NetReply failedReply() {
    fw::NetReply r;
    r.socket = 0;
    r.status = "Socket Closed";
    return r;
}
inline fw::NetReply errorReply(int code) {
    fw::NetReply r;
    r.code = 666;
    r.err = eng::Json{{"code", code}};
    return r;
}

class DataFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        base = std::make_unique<fw::BaseDataMgr>();
        auto& l = base->links();
        l.send = [this](std::string_view group, std::string_view cmd, const eng::Json& req,
                        fw::BaseDataMgr::ReplyFn done) {
            sent.push_back({std::string(group), std::string(cmd), req, std::move(done)});
            return 0;
        };
        l.showServerError = [this](int code) { errorsShown.push_back(code); };
        l.addTaskNum = [this](int id) { tasksAdvanced.push_back(id); };
        l.appStoreReview = [this] { return review; };
    }
    void TearDown() override {
        base.reset();
        fw::G::resetProcessForTests();
    }

    // Records every emit of the named events, in order, with the first argument.
    template <class... Es>
    void listen(const Es&... events) {
        fwtest::tapEach(
            subs,
            [this](const std::string& name, const fw::EventArgs& a) {
                this->events.push_back(name);
                firstArgs.push_back(a.empty() ? eng::Json("<none>") : a.json(0));
            },
            events...);
    }

    std::vector<Sent> sentOf(const std::string& cmd) const {
        std::vector<Sent> out;
        for (const auto& s : sent) {
            if (s.cmd == cmd) out.push_back(s);
        }
        return out;
    }
    // The uploads of one record, as the decoded values sent.
    std::vector<eng::Json> uploadsOf(const std::string& name) const {
        std::vector<eng::Json> out;
        for (const auto& s : sentOf("upload")) {
            if (s.request["key"] == name + std::to_string(base->uid())) {
                out.push_back(eng::json::parse(s.request["stream"].get<std::string>()).value());
            }
        }
        return out;
    }
    // Answers the last download of the named record.
    void answerDownload(const std::string& name, const fw::NetReply& reply) {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->cmd == "download" && it->request["key"] == name + std::to_string(base->uid())) {
                it->done(reply);
                return;
            }
        }
        ADD_FAILURE() << "no download of " << name;
    }

    TestEnv env;
    std::unique_ptr<fw::BaseDataMgr> base;
    std::vector<Sent> sent;
    std::vector<int> errorsShown;
    std::vector<int> tasksAdvanced;
    bool review = false;
    std::vector<std::string> events;
    std::vector<eng::Json> firstArgs;
    std::vector<fw::ScopedSubscription> subs;
};

}  // namespace fwtest
