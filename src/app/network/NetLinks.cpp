/*
 * Carries the socket client's requests to the real parts of the client, mostly by a single
 * forwarding call. The work done here is guarding: the app, the frame and the main game may not
 * exist yet while the network already runs, and a request that needs one of them is then dropped
 * silently.
 */
#include "app/network/NetLinks.h"

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/MarqueeData.h"
#include "app/models/MainGame.h"
#include "app/network/LoginFlags.h"
#include "app/tools/MessageBox.h"
#include "app/tools/UnloginBox.h"
#include "engine/base/Log.h"
#include "engine/host/Host.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

// The frame is tested before its main game, as the second test reads through the first. Without
// either the answer is false, which callers take as the login screen.
bool NetLinks::isLobby() {
    return G::hasFrame() && G::frame().mainGame && G::MainGame().isLobby;
}

void NetLinks::showLoading() {
    tools::loading();
}

void NetLinks::closeLoading() {
    tools::closeLoading();
}

void NetLinks::toast(const std::string& text) {
    if (G::hasApp()) G::app().showFadeOnTop(text);
}

void NetLinks::unloginBox(const std::string& text, std::optional<int> stopCode) {
    tools::UnloginBox(text, {}, std::nullopt, stopCode);
}

void NetLinks::restartBox(const std::string& text, std::optional<int> stopCode) {
    tools::RestartBox(text, {}, std::nullopt, stopCode);
}

void NetLinks::exitBox(const std::string& text) {
    MessageBox::show(
        [](std::optional<bool> ok) {
            // An empty answer or a false one keeps the box open.
            if (ok && *ok) {
                if (auto* host = eng::Host::getInstance()) host->quit();
                return false;
            }
            return true;  // only OK closes it
        },
        nullptr, text);
}

void NetLinks::notify(const std::string& event, const Payload& payload) {
    bus::raise(event, payload);
}

namespace {
// Null until the main game exists; callers must test it.
BaseDataMgr* baseData() {
    return G::hasFrame() && G::frame().mainGame ? &G::MainGame().get<BaseDataMgr>() : nullptr;
}
}  // namespace

// The id is logged even when there is no base record to take it.
void NetLinks::setUid(std::uint64_t uid) {
    eng::logInfo("login uid " + std::to_string(uid));
    if (auto* base = baseData()) base->setUid(static_cast<std::int64_t>(uid));
}

void NetLinks::updateBaseData(const BaseRecord& record) {
    if (auto* base = baseData()) base->updateBaseData(record);
}

void NetLinks::addSystemMsg(const Json& notices) {
    MarqueeData::addSystemMsg(notices);
}

void NetLinks::setAutoLoginAccount(bool on) {
    LoginFlags::setAutoLoginAccount(on);
}

void NetLinks::setFirstPort(int port) {
    LoginFlags::setFirstPort(port);
}

}  // namespace fw
