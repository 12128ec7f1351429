/*
 * Turns passing server time into whole-second ticks and puts each tick through the pond, the pen
 * and the plots in that order, changing the data of each before asking the view to redraw it. A
 * locked pond, pen or plot is skipped, so its countdown stands still.
 */
#include "app/gameCenter/GameControl.h"

#include <cmath>

#include "app/gameCenter/FarmEvents.h"
#include "app/gameCenter/FarmViewTools.h"
#include "app/gameCenter/GameView.h"
#include "app/manager/AnimalDataMgr.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FishDataMgr.h"
#include "app/manager/LandDataMgr.h"
#include "mvc/Bus.h"

namespace fw {

GameControl::GameControl(GameView& view)
    : serverTime(G::BaseDataMgr().getServerTime()), view_(view) {}

void GameControl::restartTimer() {
    if (running_) return;
    running_ = true;
    // The scheduled callback holds a bare this, so closeTimer must run if the clock is destroyed
    // while the view lives on.
    view_.schedule([this](float) { timeCD(); }, 0.f, kScheduleKey);
}

void GameControl::closeTimer() {
    if (!running_) return;
    // serverTime is left as it was, so the first frame after a restart counts the whole pause.
    running_ = false;
    view_.unschedule(kScheduleKey);
}

void GameControl::timeCD() {
    const double now = G::BaseDataMgr().getServerTime();
    normalCD += now - serverTime;
    serverTime = now;
    if (normalCD < 1.0) return;
    // With 0.4 s carried over and 2.3 s passed, 2.7 gives one tick of 2 s and leaves 0.7 for later
    // frames.
    const double whole = std::floor(normalCD);
    normalCD -= whole;
    updateAnimalCD(whole);
}

void GameControl::updateAnimalCD(double seconds) {
    FishDataMgr& pond = farm::mgr<FishDataMgr>();
    if (pond.getData() && !pond.getLock()) {
        if (pond.subCD(seconds)) bus::notify(kPlayFishNodeEffect);
        view_.updateFishCD();
    }
    AnimalDataMgr& pen = farm::mgr<AnimalDataMgr>();
    if (!pen.getLock()) {
        bool grown = false;
        for (const PenPlace& place : pen.getAniData()) {
            if (place.holdsAnimal() && pen.subPlantCD(place.idx, seconds)) grown = true;
        }
        if (grown) bus::notify(kPlayAnimalNodeEffect);
        view_.updateAniCD();
    }
    auto& table = farm::mgr<LandDataMgr>().getLandData();
    for (std::size_t k = 0; k < table.size(); ++k) {
        const int kind = static_cast<int>(k) + 1;
        for (Plot& plot : table[k]) {
            if (plot.isEmpty || plot.lock || plot.cd <= 0) continue;
            // No floor: a tick longer than the time left leaves the plot below zero, ripe.
            plot.cd -= seconds;
            // From 1 s left, a 1 s tick lands on 0 and raises the event; a 3 s tick lands on -2
            // and does not.
            if (plot.cd == 0) bus::notify(kPlayNodeEffect, kind, plot.idx);
        }
    }
    view_.updateLandCD();
}

}  // namespace fw
