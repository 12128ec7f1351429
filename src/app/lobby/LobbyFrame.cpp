#include "app/lobby/LobbyFrame.h"

#include "G.h"
#include "app/network/NetClient.h"
#include "engine/scene/Director.h"

namespace fw {

LobbyFrame::LobbyFrame() {
    eng::Director::getInstance()->getScheduler().scheduleUpdate(this, 0,
                                                                [this](float dt) { timeCD(dt); });
}

LobbyFrame::~LobbyFrame() {
    if (auto* d = eng::Director::peekInstance()) d->getScheduler().unscheduleUpdate(this);
}

void LobbyFrame::timeCD(float /*dt*/) {
    if (G::hasFrame() && G::frame().netClient) G::NetClient().CheckCache();
}

}  // namespace fw
