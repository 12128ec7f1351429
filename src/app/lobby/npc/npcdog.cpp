/*
 * Drives the lobby dog as a small state machine. step runs each tick and acts on status: em_idle
 * picks the next patrol leg or a rest, em_make and em_feed each start one leg of a feeding trip.
 * While the dog walks or waits, status is em_walk or em_free, which step leaves alone, and the
 * callback of walkTo or after sets the status that starts the next leg. Patrol and trip share
 * moveIndex, so its meaning depends on the route in use. isfeeding stays true for the whole trip
 * and stops both the rest and the feed timers.
 */
#include "app/lobby/npc/npcdog.h"

#include <algorithm>
#include <iterator>

#include "G.h"
#include "app/widgets/SoundMng.h"

namespace fw {

namespace {

constexpr const char* kWait = "animation1";
constexpr const char* kWalk = "animation2";
constexpr const char* kTitong = "animation3";
constexpr const char* kFeedAni = "animation4";
constexpr const char* kFetchWater = "animation6";

// The route tables hold point numbers for point(), not coordinates. moveIndex counts their entries
// from 1, hence the index - 1 at each lookup.
constexpr int kIdleWays[] = {9, 8, 1, 2, 3, 4, 5, 6, 7};
constexpr int kMakeWays[] = {7, 6, 5, 4, 3, 2, 1, 8, 9, 10, 20};
constexpr int kFeedWays[] = {10, 9, 8, 1, 2, 3, 4, 5};
constexpr int kFeedIndex = static_cast<int>(std::size(kFeedWays));

const std::vector<std::string>& dogLines() {
    static const std::vector<std::string> lines = {
        "我叫旺财，我一汪，你就发财，汪汪～", "一份耕耘一份收获",
        "每次观看视频都会获得元宝，记得去提现哦", "存钱罐里面有你辛苦观看视频的奖励，记得领取哦",
        "打工是不可能打工的，我只能种种田，养养动物来维持生活"};
    return lines;
}

}  // namespace

// weak_from_this is empty inside a constructor, so build runs only once make_shared has given the
// dog its owner.
std::shared_ptr<npcdog> npcdog::create(std::vector<eng::Vec2> points, LobbyLinks links) {
    auto dog = std::make_shared<npcdog>(std::move(points), std::move(links));
    dog->build();
    return dog;
}

npcdog::npcdog(std::vector<eng::Vec2> points, LobbyLinks links)
    : NpcBase(std::move(points), std::move(links),
              Config{"npc/gou", kWalk, {55, 200}, dogLines(), 1.f, 0.f, kSpeed}) {
    restTime = static_cast<float>(roll(4, 8));
}

// Turns the patrol index into a point number: moveIndex 7 gives kIdleWays[6], which is 5. The
// clamp keeps an index left over from another route inside the table.
int npcdog::patrolPoint() const {
    const int i = std::clamp(moveIndex, 1, static_cast<int>(std::size(kIdleWays)));
    return kIdleWays[i - 1];
}

void npcdog::step(float dt) {
    switch (status) {
        case em_idle:
            idleStatus();
            break;
        case em_make:
            makefood();
            break;
        case em_feed:
            feed();
            break;
        default:
            break;
    }
    if (!isfeeding) {
        feedcd += dt;
        // feedcd may run past kFeedNeedTime during a walk, since a trip starts only from a rest
        // (em_free). An empty pen also resets the timer, so the next check is a full period away.
        if (status == em_free && feedcd >= kFeedNeedTime) {
            feedcd = 0;
            if (links_.penHasAnimal && links_.penHasAnimal()) {
                const int at = patrolPoint();
                const auto* from = std::find(std::begin(kMakeWays), std::end(kMakeWays), at);
                makeways_.clear();
                // Keeps what follows the dog's own point in kMakeWays. From point 5 that is 4, 3,
                // 2, 1, 8, 9, 10, 20.
                for (auto* p = from == std::end(kMakeWays) ? from : from + 1;
                     p != std::end(kMakeWays); ++p)
                    makeways_.push_back(point(*p));
                moveIndex = 1;
                status = em_make;
                play(kWalk);
            }
        }
    }
    if (!isfeeding && action == emPatrol) {
        restcd += dt;
        // Only marks the rest as due; idleStatus takes it up when the current leg has ended.
        if (restcd >= restTime) brest = true;
    }
}

void npcdog::idleStatus() {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    if (brest) {
        brest = false;
        action = emNode;
        status = em_free;
        restcd = 0;
        restTime = static_cast<float>(roll(4, 8));
        play(kWait);
        after(static_cast<float>(roll(3, 5)), [weak] {
            auto self = weak.lock();
            if (!self) return;
            auto& dog = static_cast<npcdog&>(*self);
            // A feeding trip can start during the rest, and this late callback must not put the
            // dog back on patrol.
            if (dog.status != em_free || dog.isfeeding) return;  // it left to make feed
            dog.play(kWalk);
            dog.status = em_idle;
        });
        return;
    }
    action = emPatrol;
    // Indexes 1 to 6 step forward, while 7 and 8 go one either way at random. The end, 9, is
    // treated as 8, so the next index is 7 or 9 and never leaves the table.
    int next = moveIndex == 9 ? 8 : moveIndex;
    if (next == 7 || next == 8) {
        next += roll(0, 1) == 0 ? -1 : 1;
    } else {
        next += 1;
    }
    next = std::clamp(next, 1, static_cast<int>(std::size(kIdleWays)));
    status = em_walk;
    walkTo(point(kIdleWays[next - 1]), kWalk, true, [weak, next] {
        if (auto self = weak.lock()) {
            auto& dog = static_cast<npcdog&>(*self);
            // The index moves on at arrival, not at departure.
            dog.moveIndex = next;
            dog.status = em_idle;
        }
    });
}

void npcdog::makefood() {
    isfeeding = true;
    action = emMakeFood;
    const int len = static_cast<int>(makeways_.size());
    // Raised before use and capped at the route's length, so with 8 points the legs run from index
    // 2 to 8, and reaching len ends the walk.
    moveIndex = std::min(moveIndex + 1, len);
    if (len == 0) return;
    status = em_walk;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    const int index = moveIndex;
    walkTo(makeways_[static_cast<std::size_t>(index - 1)], kWalk, true, [weak, index, len] {
        auto self = weak.lock();
        if (!self) return;
        auto& dog = static_cast<npcdog&>(*self);
        if (index < len) {
            dog.status = em_make;
            return;
        }
        dog.status = em_free;
        dog.faceAsDrawn();
        dog.play(kFetchWater);
        dog.after(static_cast<float>(dog.roll(3, 5)), [weak] {
            auto s = weak.lock();
            if (!s) return;
            auto& d = static_cast<npcdog&>(*s);
            d.play(kTitong);
            // The feed route counts from the start again, so the index of the finished route must
            // not carry over.
            d.moveIndex = 1;
            d.status = em_feed;
        });
    });
}

void npcdog::feed() {
    action = emFeed;
    moveIndex = std::min(moveIndex + 1, kFeedIndex);
    const int index = moveIndex;
    status = em_walk;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    walkTo(point(kFeedWays[index - 1]), kTitong, true, [weak, index] {
        auto self = weak.lock();
        if (!self) return;
        auto& dog = static_cast<npcdog&>(*self);
        if (index < kFeedIndex) {
            dog.status = em_feed;
            return;
        }
        dog.status = em_free;
        dog.faceAsDrawn();
        dog.play(kFeedAni);
        G::SoundMng().playEffect(kFeedSound);
        dog.after(static_cast<float>(dog.roll(4, 6)), [weak] {
            auto s = weak.lock();
            if (!s) return;
            auto& d = static_cast<npcdog&>(*s);
            d.play(kWalk);
            d.status = em_idle;
            // Cleared last, so both timers stand still until the feed is delivered. moveIndex is
            // still 8 here, and patrol goes on to index 7 or 9.
            d.isfeeding = false;
        });
    });
}

}  // namespace fw
