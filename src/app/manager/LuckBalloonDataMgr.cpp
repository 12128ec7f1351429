/*
 * Tracks how many free and video envelopes are left today and turns taps on balloons into
 * openings. The allowances arrive through requestConfig; overRound reads them to announce a round,
 * and openBalloon picks a kind from them and hands over to a popup by a bus event that carries a
 * callback. The callbacks lead back to endOpening, which settles the allowance and releases the
 * `opening` lock. They are bound to `life_`, so replacing it in reset cuts off whatever the last
 * login still had under way.
 */
#include "app/manager/LuckBalloonDataMgr.h"

#include <any>
#include <vector>

#include "G.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "engine/base/Random.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

using eng::Json;

// The reward popup's display value: the end callback runs before the icons fly.
constexpr int kIconsAfterEnd = 3;
constexpr const char* kTooFast = "点击速度过快,请一个一个来";
constexpr const char* kNoneToday = "今日次数已达上限";

}  // namespace

// The frame is looked up at each call, not here, so the manager can be built before the frame
// exists. Until then videos count as unavailable and a claim ends at once with an empty reply.
LuckBalloonDataMgr::Links LuckBalloonDataMgr::Links::ofFrame() {
    Links l;
    l.timesOnline = [] { return G::hasFrame() && G::BaseDataMgr().TimesOnline(); };
    l.claimFree = [](const ExtensionEntry& entry, ActivityLinks::ReplyFn done) {
        // Without an amount range the base record sends no claim and never answers; the
        // opening must end all the same.
        if (!G::hasFrame() || !entry.randArea.is_object()) return done(NetReply{});
        G::BaseDataMgr().rcvFreeRedPack(entry, std::move(done));
    };
    l.random = [](int lo, int hi) { return static_cast<int>(eng::random().range(lo, hi)); };
    return l;
}

LuckBalloonDataMgr::LuckBalloonDataMgr() {
    reset();
}

// Dropping the subscription means listener() has to be called again afterwards: the old handler
// was bound to the lifetime replaced here.
void LuckBalloonDataMgr::reset() {
    bFirst = true;
    opening = false;
    freeCfg.reset();
    advCfg.reset();
    connections = {};
    life_ = links::Lifetime();
}

void LuckBalloonDataMgr::requestConfig(std::function<void()> done) {
    // Shared by both asks and counted down once for each. If the free entry is missing, 2 becomes
    // 1 at once and the video reply brings it to 0, which runs `done`. When neither can be sent,
    // `done` runs before this method returns.
    auto waiting = std::make_shared<int>(2);
    auto answered = [waiting, done = std::move(done)] {
        if (--*waiting == 0 && done) done();
    };
    const auto ask = [&](const char* cmd, const ExtensionEntryPtr& entry,
                         void (LuckBalloonDataMgr::*set)(const Json&)) {
        links::ReplyFn got = life_.bind([this, set, answered](const NetReply& reply) {
            if (links::hasData(reply)) (this->*set)(*reply.data);
            answered();
        });
        // A queued ask is answered after the next login; only one that never goes is done.
        if (!entry || !SendResult::answers(links_.send("welfare", cmd, {{"id", entry->id}}, got)))
            answered();
    };
    ask("free_red", EC_ExtensionCfg().Free.find("Balloon"), &LuckBalloonDataMgr::setFreeRedConfig);
    ask("adv_red", EC_ExtensionCfg().Adv.find("Balloon"), &LuckBalloonDataMgr::setAdvRedConfig);
}

void LuckBalloonDataMgr::listener() {
    if (connections.get().valid()) return;
    connections = act::listen(kNeedZeroRefresh, life_.bind([this] { onDayChange(); }));
}

void LuckBalloonDataMgr::setFreeRedConfig(const Json& record) {
    freeCfg = act::field(record, "today_surplus", Json::object());
}

void LuckBalloonDataMgr::setAdvRedConfig(const Json& record) {
    advCfg = act::field(record, "today_surplus", Json::object());
}

// An allowance not yet received, or one without a number, counts as 0, so no envelope of that kind
// opens before the server has answered.
double LuckBalloonDataMgr::left(const std::optional<Json>& cfg) {
    return cfg ? act::number(act::field(*cfg, "molecule", 0)).value_or(0) : 0;
}

void LuckBalloonDataMgr::setLeft(std::optional<Json>& cfg, double value) {
    if (!cfg || !cfg->is_object()) cfg = Json::object();
    (*cfg)["molecule"] = value;
}

void LuckBalloonDataMgr::overRound() {
    // The video allowance is overwritten, not just skipped, so it stays 0 until the day change or
    // a new configuration even if videos become available again.
    if (!links_.timesOnline()) setLeft(advCfg, 0);
    double n = left(freeCfg) + left(advCfg);
    bDayOver = n <= 0;
    if (bDayOver) return;
    // The sum only decides whether a round happens: 3 free and 2 video give 5, which is replaced
    // by a draw from 1 to 1, so one balloon flies.
    if (n > 1) n = links_.random(kRoundBalloonsMin, kRoundBalloonsMax);
    const int wait = bFirst ? kFirstWait : links_.random(kRoundWaitMin, kRoundWaitMax);
    bFirst = false;
    bus::notify(kBalloonRound, wait, static_cast<int>(n));
}

std::pair<bool, std::string> LuckBalloonDataMgr::openBalloon() {
    if (opening) {
        links::toast(kTooFast);
        return {false, kTooFast};
    }
    std::vector<int> kinds;
    if (left(freeCfg) > 0) kinds.push_back(ItemType::free);
    if (left(advCfg) > 0 && links_.timesOnline()) kinds.push_back(ItemType::adv);
    if (kinds.empty()) {
        links::toast(kNoneToday);
        return {false, kNoneToday};
    }
    opening = true;
    bus::notify(kOpenBegin);
    // The list holds one entry for each available kind, whatever the amounts: with 5 free and 1
    // video left, a draw of 1 takes index 0 (free) and 2 takes index 1 (video).
    const int pick =
        kinds[static_cast<std::size_t>(links_.random(1, static_cast<int>(kinds.size())) - 1)];
    if (pick == ItemType::free) {
        openFree();
    } else {
        openVideo();
    }
    return {true, {}};
}

// Runs in three stages: the envelope popup reports whether it was taken, the claim goes to the
// server, and the reward popup reports its end. The allowance drops only after the last stage, and
// a failure in an earlier one ends the opening without using it up.
void LuckBalloonDataMgr::openFree() {
    const ExtensionEntryPtr entry = EC_ExtensionCfg().Free.find("Balloon");
    if (!entry) return endOpening(ItemType::free, RcvState::RcvFaild);
    BalloonEnvelopeDone opened = life_.bind([this, entry](bool taken) {
        if (!taken) return endOpening(ItemType::free, RcvState::RcvFaild);
        links_.claimFree(*entry, life_.bind([this, entry](const NetReply& reply) {
            if (!links::hasData(reply)) return claimRefused(reply);
            AwardEnd landed = life_.bind(
                [this](const Json&) { endOpening(ItemType::free, RcvState::RcvSuccess); });
            bus::notify(kFreeRedPackAward, act::field(*reply.data, "get_redpack", 0), entry, Json(),
                        landed, kIconsAfterEnd);
        }));
    });
    bus::notify(kPopuBalloonRedPack, entry, ItemType::free, opened, kFreeVar);
}

void LuckBalloonDataMgr::claimRefused(const NetReply& reply) {
    if (!links::serverError(reply, links::showServerError)) links::toast(cmd::socket(reply.code));
    // Only this code empties the free allowance; after another error the count stays and the
    // player may try again.
    const bool noneLeft = reply.errCode() == kNoneLeft;
    endOpening(ItemType::free, noneLeft ? RcvState::TimesOut : RcvState::RcvFaild);
}

void LuckBalloonDataMgr::openVideo() {
    const ExtensionEntryPtr entry = EC_ExtensionCfg().Adv.find("Balloon");
    BalloonEnvelopeDone watched = life_.bind([this](bool granted) {
        endOpening(ItemType::adv, granted ? RcvState::RcvSuccess : RcvState::RcvFaild);
    });
    bus::notify(kPopuBalloonRedPack, entry, ItemType::adv, watched, kVideoVar);
}

// On success 3 left becomes 2, on TimesOut it becomes 0, and on RcvFaild it is unchanged. The lock
// is released before kOpenOver goes out, so a listener may start another opening from it.
void LuckBalloonDataMgr::endOpening(int kind, RcvState state) {
    std::optional<Json>& cfg = kind == ItemType::free ? freeCfg : advCfg;
    if (state == RcvState::TimesOut) setLeft(cfg, 0);
    if (state == RcvState::RcvSuccess) setLeft(cfg, left(cfg) - 1);
    opening = false;
    bus::notify(kOpenOver);
}

// Refills each allowance received so far to its daily amount. A round is announced from here only
// if the last overRound call found nothing left; otherwise that call has already announced one.
void LuckBalloonDataMgr::onDayChange() {
    for (std::optional<Json>* cfg : {&freeCfg, &advCfg}) {
        if (*cfg && (*cfg)->is_object()) (**cfg)["molecule"] = act::field(**cfg, "denominator", 0);
    }
    if (bDayOver) overRound();
}

}  // namespace fw
