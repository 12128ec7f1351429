/*
 * Keeps posted notices by id and sends open, logged-in sessions those they haven't yet had in
 * their present form. A one-second timer calls pushNow and then sets itself again. What was sent
 * is remembered by session id in the shared state, whose lifetime also tells the timer when the
 * board is gone.
 */
#include "standin/game/NoticeBoard.h"

#include <map>
#include <set>

#include "engine/base/Clock.h"
#include "standin/game/GameServer.h"

namespace standin::game {

namespace {
constexpr std::size_t kMsgBytes = 199;
}

struct NoticeBoard::State {
    std::map<std::uint64_t, eng::Json> notices;
    // What each session has had: notice id to the record as pushed.
    std::map<std::uint64_t, std::map<std::uint64_t, eng::Json>> pushed;
};

NoticeBoard::NoticeBoard(GameServer& server) : server_(server), state_(std::make_shared<State>()) {
    schedule();
}

NoticeBoard::~NoticeBoard() = default;

double NoticeBoard::gameNow() {
    return eng::clock().wall() + kTimeZone;
}

void NoticeBoard::post(std::uint64_t id, double startGameTime, double endGameTime,
                       std::string msg) {
    if (msg.size() > kMsgBytes) msg.resize(kMsgBytes);
    state_->notices[id] = {{"noticId", id},
                           {"tm_strart", static_cast<std::uint64_t>(startGameTime)},
                           {"tm_end", static_cast<std::uint64_t>(endGameTime)},
                           {"msg", msg}};
}

void NoticeBoard::pushNow() {
    for (const auto& session : server_.sessions()) {
        if (!session->isOpen() || !session->uid()) continue;
        auto& had = state_->pushed[session->id()];
        eng::Json fresh = eng::Json::array();
        for (const auto& [id, notice] : state_->notices) {
            auto it = had.find(id);
            // The whole record is compared, so a notice posted again with a new text or time is
            // resent, and an identical one is not.
            if (it != had.end() && it->second == notice) continue;
            had[id] = notice;
            fresh.push_back(notice);
        }
        if (!fresh.empty()) session->sendSystem("system_notic", fresh);
    }
}

void NoticeBoard::schedule() {
    // Held weakly, since a strong reference in the callback would keep the state alive and hide
    // that `this` is gone.
    std::weak_ptr<State> alive = state_;
    server_.after(1.0, [this, alive] {
        if (alive.expired()) return;
        pushNow();
        schedule();
    });
}

}  // namespace standin::game
