/*
 * Builds the default lobby links as small functions that look up the running game's managers at
 * the moment they are called. Most check hasGame first, so the links can be made before a game
 * exists and then give a neutral answer.
 */
#include "app/lobby/LobbyLinks.h"

#include "G.h"
#include "app/manager/AdsTools.h"
#include "app/manager/AnimalDataMgr.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FishDataMgr.h"
#include "app/manager/FoodDataMgr.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/LandDataMgr.h"
#include "app/manager/OrderDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"

namespace fw {

namespace {

bool hasGame() {
    return G::hasFrame() && G::frame().mainGame;
}

template <class M>
M& mgr() {
    return G::MainGame().get<M>();
}

}  // namespace

LobbyLinks LobbyLinks::defaults() {
    LobbyLinks l;
    l.isGuide = [] { return hasGame() && mgr<GDataMgr>()._isGuide; };
    // Two managers hold a guide flag, and both are cleared together so that they cannot disagree.
    l.clearGuide = [] {
        if (!hasGame()) return;
        mgr<GDataMgr>()._isGuide = false;
        mgr<BaseDataMgr>().isGuide = false;
    };
    // Without a game the field counts as empty, so initGuide does not take a missing game for a
    // farm already in use.
    l.allLandEmpty = [] { return !hasGame() || mgr<LandDataMgr>().getAllLandEmpty(); };
    l.plotNeedsWater = [](int plot) {
        return hasGame() && mgr<LandDataMgr>().getWaterByIdxOK(plot);
    };
    l.penHasAnimal = [] { return hasGame() && mgr<AnimalDataMgr>().getIsWY(); };
    l.refreshLocks = [] {
        if (!hasGame()) return;
        mgr<AnimalDataMgr>().refreshLock();
        mgr<FishDataMgr>().refreshLock();
    };
    l.hasCurrentOrder = [] { return hasGame() && mgr<OrderDataMgr>().getCurOrder() != nullptr; };
    l.foodImage = [](int foodId) -> std::optional<std::string> {
        if (!hasGame()) return std::nullopt;
        auto row = mgr<FoodDataMgr>().getConfigById(foodId);
        // An unknown food and a row with an empty image give the same answer, nothing.
        if (!row || row->image.empty()) return std::nullopt;
        return row->image;
    };
    l.canWatchAds = [](int role) { return tools::checkIsCanWatchAds(role); };
    l.hasInternet = [] { return G::hasFrame() && G::NetClient().checkIsInternet(); };
    return l;
}

}  // namespace fw
