/*
 * Turns frame times into game time. restartTimer hangs timeCD on the director's update; timeCD
 * gathers dt in normalCD_, and once a full second is there wholeSeconds announces it and checks
 * for a new day. timeTicket feeds the time away through the same path, so normalCD_ stays the
 * single account of elapsed time.
 */
#include "app/lobby/LobbyFrame.h"

#include <cmath>
#include <string>

#include "G.h"
#include "app/language/UiText.h"
#include "app/lobby/LobbyEvents.h"
#include "app/manager/DayChange.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/tools/MessageBox.h"
#include "app/tools/UnloginBox.h"
#include "engine/base/ErrorTrap.h"
#include "engine/scene/Director.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

namespace {
constexpr const char* kNetCheckKey = "lobbyNetCheck";
constexpr int kOkOnly = BtnOkay;
}  // namespace

LobbyFrame::LobbyFrame() {
    connections.clear();
    reset();
}

LobbyFrame::~LobbyFrame() {
    closeTimer();
    // This also cancels a network check still waiting from timeTicket; its callback holds this and
    // must not outlive the frame.
    if (auto* d = eng::Director::peekInstance()) d->getScheduler().unscheduleAllForTarget(this);
    for (auto& s : connections) s.remove();
    connections.clear();
}

void LobbyFrame::restartTimer() {
    if (ticking_) return;
    // With no director ticking_ stays false, so a later call can still schedule the tick.
    auto* d = eng::Director::peekInstance();
    if (!d) return;
    d->getScheduler().scheduleUpdate(this, 0, [this](float dt) { timeCD(dt); });
    ticking_ = true;
}

void LobbyFrame::closeTimer() {
    if (!ticking_) return;
    ticking_ = false;
    if (auto* d = eng::Director::peekInstance()) d->getScheduler().unscheduleUpdate(this);
}

void LobbyFrame::timeCD(double dt) {
    if (!G::hasFrame()) return;
    Frame& frame = G::frame();
    if (frame.netClient) G::NetClient().CheckCache();
    normalCD_ += dt;
    if (normalCD_ >= 1.0) wholeSeconds();
    if (frame.mainGame) G::MainGame().get<ManorDataMgr>().updateTime(dt);
}

void LobbyFrame::wholeSeconds() {
    const double n = std::floor(normalCD_);
    if (G::frame().mainGame) G::MainGame().get<TaskDataMgr>().taskWatchTimer();
    // Only the whole part is taken off, before the notice goes out: 2.3 gathered seconds announce
    // 2 and leave 0.3 for the next frames.
    normalCD_ -= n;
    bus::notify(kPassTime, static_cast<long long>(n));
    if (G::frame().mainGame) eng::guarded("day change", [] { DayChange::ofGame().check(); });
}

void LobbyFrame::timeTicket(double secondsAway) {
    timeCD(secondsAway);
    if (auto* d = eng::Director::peekInstance()) {
        d->getScheduler().scheduleOnce([this](float) { checkNetwork(); }, this, kNetCheckDelay,
                                       kNetCheckKey);
    }
}

void LobbyFrame::checkNetwork() {
    if (links_.hasInternet && links_.hasInternet()) return;
    const std::string text(tools::getTextById(kNetLostText).value_or(""));
    tools::UnloginBox(text, {}, kOkOnly, kNetLostStopCode);
}

}  // namespace fw
