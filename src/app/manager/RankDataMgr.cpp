/*
 * Fetches the ranking boards, reshapes their rows, caches them and announces them on the bus. The
 * public calls differ only in the Board description they pass on: request answers from the cache
 * when it can, and otherwise fetch checks the reply, normalises it, takes out the player's
 * unranked row, stores the board and then notifies. A refused reply raises the failure event and
 * leaves the cache as it was. The reward lookup stands apart: it reads fixed tables and touches no
 * manager state.
 */
#include "app/manager/RankDataMgr.h"

#include "G.h"
#include "Log.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/DataEvents.h"
#include "app/network/HttpNetwork.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

using eng::Json;

enum class Cache { Score, Shared };

// A board's events of today (day 0) and of yesterday (day 1).
struct BoardEvents {
    const Event<int, Json>* success[2];
    const Event<>* failure[2];
};
const BoardEvents kScoreEvents{{&kUpScoreRank0, &kUpScoreRank1},
                               {&kUpScoreRankFaild0, &kUpScoreRankFaild1}};
const BoardEvents kInviteEvents{{&kUpGxRank0, &kUpGxRank1}, {&kUpGxRankFaild0, &kUpGxRankFaild1}};
const BoardEvents kContributionEvents{{&kUpScoreRank0, &kUpScoreRank1},
                                      {&kUpGxRankFaild0, &kUpGxRankFaild1}};

}  // namespace

// The shared path reads these fields instead of branching on the board, so a difference between
// boards belongs here. The instances are function-local statics, which lets fetch keep a plain
// pointer to one until the reply comes.
struct RankDataMgr::Board {
    const char* action;
    const char* valueKey;                 // becomes `num`
    bool wholeValue;                      // `num` made a whole number
    // Without a key the rows get no `award` at all, as on the score board.
    std::optional<const char*> awardKey;  // becomes a whole-number `award`
    bool ownIsHarvest;                    // the own value is `_harvest` (else `_xyvalue`)
    const BoardEvents* events;
    Cache cache;
};

namespace {

const RankDataMgr::Board& scoreBoard() {
    static const RankDataMgr::Board b{"getscoreranklist", "score",     false, std::nullopt, true,
                                      &kScoreEvents,      Cache::Score};
    return b;
}
const RankDataMgr::Board& inviteBoard() {
    static const RankDataMgr::Board b{"getinvitescorerank", "invite_score", true, "award", false,
                                      &kInviteEvents,       Cache::Shared};
    return b;
}
const RankDataMgr::Board& contributionBoard() {
    static const RankDataMgr::Board b{"getcontranklist",    "s_tec",      false, "draw_val", false,
                                      &kContributionEvents, Cache::Shared};
    return b;
}

// The board's event of the day; the boards are of today and yesterday only.
template <class E>
const E* eventOf(const E* const (&family)[2], int day) {
    // The range check guards the two-element array. On a null result the callers skip the
    // notification, but a fetched board has been stored by then.
    if (day == 0 || day == 1) return family[day];
    log("no rank event for day", day);
    return nullptr;
}

const std::vector<std::vector<RankDataMgr::RewardRow>>& rewardTables() {
    using R = RankDataMgr::RewardRow;
    // The outer index is the table number less 1. Each row reads type, best place, worst place,
    // reward, with both places inside the band.
    static const std::vector<std::vector<R>> tables{
        {{2, 1, 1, 30},
         {2, 2, 2, 15},
         {2, 3, 3, 5},
         {2, 4, 10, 2},
         {2, 11, 30, 1},
         {2, 31, 100, 0.5}},
        {{1, 1, 1, 268},
         {1, 2, 2, 128},
         {1, 3, 3, 88},
         {1, 4, 10, 38},
         {1, 11, 30, 10},
         {1, 31, 100, 5},
         {1, 101, 200, 3},
         {1, 201, 300, 2}},
        {{1, 1, 1, 128},
         {1, 2, 2, 68},
         {1, 3, 3, 30},
         {1, 4, 10, 15},
         {1, 11, 30, 8},
         {1, 31, 100, 5},
         {1, 101, 200, 3},
         {1, 201, 500, 2}},
        {{1, 1, 1, 588},
         {1, 2, 2, 388},
         {1, 3, 3, 288},
         {1, 4, 4, 188},
         {1, 5, 5, 118},
         {1, 11, 20, 30},
         {1, 21, 50, 20},
         {1, 51, 100, 10},
         {1, 101, 200, 3},
         {1, 201, 300, 1}},
    };
    return tables;
}

// Drops rows without a listed player and gives the others `num`, `name` and the award.
void normalise(Json& rows, const RankDataMgr::Board& board) {
    // Runs from the back, so that erasing a row does not shift the ones still to be visited.
    for (std::size_t i = rows.size(); i-- > 0;) {
        Json& row = rows[i];
        // A missing or non-numeric uid counts as 0 and drops the row, so the code after this point
        // can rely on objects with a positive uid.
        if (!row.is_object() || act::number(act::field(row, "uid")).value_or(0) <= 0) {
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const Json value = act::field(row, board.valueKey);
        row["num"] = board.wholeValue ? Json(act::wholeNumber(value)) : value;
        row["name"] = act::field(row, "nick_name");
        if (board.awardKey) row["award"] = act::wholeNumber(act::field(row, *board.awardKey));
    }
}

}  // namespace

RankDataMgr::Links RankDataMgr::Links::ofFrame() {
    Links l;
    l.fetch = [](const std::string& action, int day, Fetched done) {
        // Without a frame the answer comes at once, inside the call, and fetch turns it into the
        // failure event.
        if (!G::hasFrame()) return done(false, std::nullopt);
        auto answer = [done](bool ok, const HttpNetwork::Reply& reply) { done(ok, reply); };
        // The action is a std::string, so this compares text, not pointers. An action that matches
        // neither test goes to the contribution request.
        if (action == scoreBoard().action) return G::HttpNetwork().requestRankScore(day, answer);
        if (action == inviteBoard().action) return G::HttpNetwork().getXYRank(day, answer);
        G::HttpNetwork().getGxRank(day, answer);
    };
    l.ownUid = [] { return links::ownUid(); };
    return l;
}

std::map<int, Json>& RankDataMgr::cacheOf(const Board& board, int day) {
    if (board.cache == Cache::Shared) return _doDayGxRanks;
    return day == 0 ? _day : _Yesterday;
}

void RankDataMgr::listenToDayChange() {
    // Subscribes once; later requests find the subscription valid and leave it.
    if (dayListener_.get().valid()) return;
    // Today's boards stay in place here; checkClearDayRank is what drops them.
    dayListener_ = act::listen(kNeedZeroRefresh, life_.bind([this] {
        _Yesterday.clear();
        _doDayGxRanks.erase(1);
    }));
}

void RankDataMgr::request(const Board& board, int day) {
    listenToDayChange();
    auto& cache = cacheOf(board, day);
    // A hit notifies before this call returns, so a caller has to be listening before it asks.
    if (auto it = cache.find(day); it != cache.end()) {
        if (const auto* e = eventOf(board.events->success, day)) bus::notify(*e, day, it->second);
        return;
    }
    fetch(board, day);
}

void RankDataMgr::fetch(const Board& board, int day) {
    if (!links_.fetch) return;
    // The lambda outlives the `board` reference parameter's scope, so it captures the address of
    // the static description.
    const Board* b = &board;
    links_.fetch(
        board.action, day, life_.bind([this, b, day](bool ok, const std::optional<Json>& reply) {
            const Json* data = ok && reply ? act::member(*reply, "data") : nullptr;
            const Json* list = data ? act::member(*data, "RankList") : nullptr;
            // `data` is tested first, which also proves that the reply exists before it is
            // dereferenced. A missing code reads as -1 and is refused. An empty RankList with code
            // 0 is accepted, cached and announced like a full one.
            const bool accepted = data && list && list->is_array() &&
                                  act::number(act::field(*reply, "code")).value_or(-1) == 0;
            if (!accepted) {
                if (reply)
                    log("rank fetch failed", b->action, act::field(*reply, "msg", "").dump());
                if (const auto* e = eventOf(b->events->failure, day)) bus::notify(*e);
                return;
            }
            Json board = *data;
            Json& rows = board["RankList"];
            // Must come before the search below, which reads the `num` that this step writes.
            normalise(rows, *b);
            // The player's own row with rank_num missing or below 1 is not a place on the board:
            // its `num` becomes the own value and the row goes. With uid 7, a row {uid 7, rank_num
            // 0, num 40} stores 40 and is removed, while rank_num 5 stays listed.
            if (day == 0 && !rows.empty()) {
                const double own = static_cast<double>(links_.ownUid());
                for (auto it = rows.begin(); it != rows.end(); ++it) {
                    if (act::number(act::field(*it, "uid")) != own) continue;
                    if (act::number(act::field(*it, "rank_num")).value_or(0) >= 1) continue;
                    (b->ownIsHarvest ? _harvest : _xyvalue) = act::field(*it, "num", 0);
                    // Erasing invalidates the iterator, so the loop has to end here.
                    rows.erase(it);
                    break;
                }
            }
            // Stored before the event, so a listener that requests the board again is answered
            // from the cache.
            cacheOf(*b, day)[day] = board;
            if (const auto* e = eventOf(b->events->success, day)) bus::notify(*e, day, board);
        }));
}

void RankDataMgr::requestScoreRank(int day) {
    request(scoreBoard(), day);
}
void RankDataMgr::requestXYRank(int day) {
    request(inviteBoard(), day);
}
void RankDataMgr::requestGxRank(int day) {
    request(contributionBoard(), day);
}
void RankDataMgr::getScoreRankDataToWeb(int day) {
    // Calls fetch directly, so neither the cache lookup nor the day-change subscription in request
    // takes place.
    fetch(scoreBoard(), day);
}
void RankDataMgr::getXYRankToWeb(int day) {
    fetch(inviteBoard(), day);
}
void RankDataMgr::getGxRankToWeb(int day) {
    fetch(contributionBoard(), day);
}

void RankDataMgr::checkClearDayRank() {
    _day.clear();
    _doDayGxRanks.clear();
}

// The first band that holds the place wins, both ends included: in table 1, place 7 lies in 4 to
// 10 and gives 2. An unknown table or a place outside the bands gives 0.
double RankDataMgr::getRankReward(int table, int place) {
    const auto* rows = getrankcg(table);
    if (!rows) return 0;
    for (const RewardRow& r : *rows) {
        if (r.rankMax <= place && place <= r.rankMin) return r.reward;
    }
    return 0;
}

// Tables count from 1. The pointer leads into static storage, so it stays valid and the caller
// must not free it.
const std::vector<RankDataMgr::RewardRow>* RankDataMgr::getrankcg(int table) {
    if (table < 1 || table > 4) return nullptr;
    return &rewardTables()[static_cast<std::size_t>(table) - 1];
}

// The own value is kept as the board delivered it and is made whole only when read.
double RankDataMgr::getMyselfVar() const {
    return act::wholeNumber(_harvest);
}

double RankDataMgr::getXyVar() const {
    return act::wholeNumber(_xyvalue);
}

void RankDataMgr::reset() {
    _day.clear();
    _doDayGxRanks.clear();
    _harvest = 0;
    _xyvalue = 0;
}

void RankDataMgr::resetRank() {
    reset();
    _Yesterday.clear();
}

}  // namespace fw
