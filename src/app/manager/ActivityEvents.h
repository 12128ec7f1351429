// The events of the activity managers: the lucky eggs, the egg-smashing video record, the
// balloons and the rank boards. (How to raise and hear: mvc/Event.h.)
#pragma once

#include <functional>

#include "app/public/Enumerations.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// ---- the lucky eggs
inline const Event<> kUpdateLuckEggsData{"updateLuckEggsData"};
inline const Event<> kUpdateLuckEggsRecord{"updateLuckEggsRecord"};
inline const Event<> kUpdateEggLastTimes{"updateEggLastTimes"};
inline const Event<> kSmashFaild{"SmashFaild"};
// "SmashSuccess"(symbols, award, win log, ad data), for the eggs' screen when it is open;
// the lobby hears "openSmashEggsAward" otherwise.
inline const Event<eng::Json, eng::Json, eng::Json, eng::Json> kSmashSuccess{"SmashSuccess"};
// "openSmashEggsAward"(award info {count, count1}, win log, ad data): the lobby's popup of
// the smash's award.
inline const Event<eng::Json, eng::Json, eng::Json> kOpenSmashEggsAward{"openSmashEggsAward"};

// ---- the egg record: "updateEggData"(the reply's data, null without), and the free
// egg's report code
inline const Event<eng::Json> kUpdateEggData{"updateEggData"};
inline const Event<int> kUpdateFreeEggData{"updateFreeEggData"};
// The day's egg counters arrived from the server (after a login or the day change).
inline const Event<> kUpdateEggCountData{"updateEggCountData"};

// ---- the balloons: "balloonRound"(wait in seconds, balloons in the round)
inline const Event<int, int> kBalloonRound{"balloonRound"};
inline const Event<> kOpenBegin{"openBegin"};
inline const Event<> kOpenOver{"openOver"};
// The balloon envelope's answer: true when the free envelope was opened or the video's award
// was granted; false when it was closed, declined or failed. It comes once.
using BalloonEnvelopeDone = std::function<void(bool taken)>;
// "PopuBalloonRedPack"(entry, kind (1 free, 2 video), answer, the reward popup's display
// value): the envelope of a tapped balloon. (The small amount popup's "PopuAdvRedPack"
// carries another payload.)
inline const Event<ExtensionEntryPtr, int, BalloonEnvelopeDone, int> kPopuBalloonRedPack{
    "PopuBalloonRedPack"};

// ---- the rank boards, of today and yesterday: (day, board) or nothing when it failed
inline const Event<int, eng::Json> kUpScoreRank0{"upScoreRank0"};
inline const Event<int, eng::Json> kUpScoreRank1{"upScoreRank1"};
inline const Event<> kUpScoreRankFaild0{"upScoreRankFaild0"};
inline const Event<> kUpScoreRankFaild1{"upScoreRankFaild1"};
inline const Event<int, eng::Json> kUpGxRank0{"upGxRank0"};
inline const Event<int, eng::Json> kUpGxRank1{"upGxRank1"};
inline const Event<> kUpGxRankFaild0{"upGxRankFaild0"};
inline const Event<> kUpGxRankFaild1{"upGxRankFaild1"};

}  // namespace fw
