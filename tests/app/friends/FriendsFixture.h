// A running frame for the friend screens: the player's id, the friend list manager's
// commands caught (each answered by the test) and the screens made by their paths.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "G.h"
#include "app/friends/FriendDataMgr.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetReply.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "support/FrameFixture.h"
#include "support/ScreenReads.h"

namespace friendstest {

using eng::Json;

// Starts a frame, sets the player's id and puts a catcher in place of the friend manager's send
// link. A screen made by open() asks the manager, the request and its reply callback land in sent,
// and the test completes it later with answer(), which also runs a frame so the screen can follow.
// Answered entries stay in sent without their callback, so cmds() and count() report everything
// asked so far.
inline constexpr std::int64_t kMe = 100001;

class FriendsFixture : public fwtest::FrameFixture, public fwtest::ScreenReads {
  protected:
    struct Sent {
        std::string cmd;
        Json request;
        fw::links::ReplyFn done;
    };

    FriendsFixture() : FrameFixture("res/") {
        env.runFrames(1);
        fw::G::BaseDataMgr().setUid(kMe);
        auto& links = mgr().links();
        // Must be in place before a screen opens, as the screens ask through this manager.
        links.send = [this](std::string_view, std::string_view cmd, const Json& request,
                            fw::links::ReplyFn done) {
            sent.push_back({std::string(cmd), request, std::move(done)});
            return 1;
        };
        // Both last-seen times read 0, so no test depends on what an earlier one remembered.
        links.seenVisit = [] { return 0.0; };
        links.seenMessage = [] { return 0.0; };
    }
    // Lets the screens go while sent and the base's running frame still exist.
    ~FriendsFixture() override { views.clear(); }

    static fw::FriendDataMgr& mgr() { return fw::G::MainGame().get<fw::FriendDataMgr>(); }

    template <class V>
    V* open(const std::string& path, const fw::EventArgs& args = {}) {
        views.push_back(fw::G::app().createView(path, args));
        scene->addChild(views.back());
        env.runFrames(2);
        return static_cast<V*>(views.back().get());
    }
    // Answers the oldest request of that command still waiting.
    void answer(const std::string& cmd, const fw::NetReply& reply) {
        for (auto it = sent.begin(); it != sent.end(); ++it) {
            if (it->cmd != cmd || !it->done) continue;
            // Moved out before the call because the reply may make the manager send again; that
            // push into sent can move its elements and leave the iterator dangling, which is also
            // why the loop ends right after.
            auto done = std::move(it->done);
            it->done = nullptr;
            done(reply);
            env.runFrames(1);
            return;
        }
        ADD_FAILURE() << "no waiting " << cmd;
    }
    void answer(const std::string& cmd, const Json& data) {
        fw::NetReply r;
        r.data = data;
        // A list is given in both fields, an object in data alone.
        if (data.is_array()) r.datas = data;
        answer(cmd, r);
    }
    std::vector<std::string> cmds() const {
        std::vector<std::string> out;
        for (const auto& s : sent) out.push_back(s.cmd);
        return out;
    }
    std::size_t count(const std::string& cmd) const {
        std::size_t n = 0;
        for (const auto& s : sent) n += s.cmd == cmd;
        return n;
    }
    static Json player(std::int64_t uid, const std::string& name, int level = 3) {
        return {{"uid", uid}, {"name", name}, {"head", ""}, {"level", level}, {"headicon", 1}};
    }
    static Json players(int n, std::int64_t from = 200001) {
        Json out = Json::array();
        // The uids run on from the first: players(2) gives 200001 and 200002.
        for (int i = 0; i < n; ++i) out.push_back(player(from + i, "农友" + std::to_string(i)));
        return out;
    }
    // The copies of the row template the table shows (its cells' "item" children).
    static std::vector<eng::Node*> rowsOf(eng::Node* table) {
        std::vector<eng::Node*> out;
        if (!table) return out;
        // Does not look inside a row once found. Rows may be rebuilt by a reply or a scroll, so
        // ask again after either.
        std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
            for (const auto& c : n->getChildren()) {
                if (c->getName() == "item") {
                    out.push_back(c.get());
                } else {
                    walk(c.get());
                }
            }
        };
        walk(table);
        return out;
    }

    std::vector<Sent> sent;
    std::vector<fw::ViewPtr> views;
};

}  // namespace friendstest
