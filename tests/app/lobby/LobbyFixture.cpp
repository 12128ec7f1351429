/*
 * Sets up and tears down the process state the lobby tests run in. The constructor resets the
 * globals, registers ProbeView under each listed popup path and starts a frame without the login
 * scene, so a popup opened by the lobby turns into a probe that adds itself to one shared list. A
 * test calls prepareLobby, may then change the links of the new frame, and calls runLobby to build
 * the scene from them.
 */
#include "LobbyFixture.h"

#include "config/NetConfig.h"

namespace fwtest {

namespace {

// Every popup path the lobby routes to, answered by a probe.
const char* const kProbePaths[] = {
    fw::LobbyEvent::kJubaopen,
    fw::LobbyEvent::kInviteFriend,
    fw::LobbyEvent::kManor,
    fw::LobbyEvent::kClockin,
    fw::LobbyEvent::kParkManage,
    fw::LobbyEvent::kTaskView,
    fw::LobbyEvent::kWithdraw,
    fw::LobbyEvent::kOneNode,
    fw::LobbyEvent::kPersonalCenter,
    fw::LobbyEvent::kTaskLong,
    fw::LobbyEvent::kWarehouse,
    fw::LobbyEvent::kAllOrders,
    fw::LobbyEvent::kSurprise,
    fw::LobbyEvent::kPopNotice,
    fw::LobbyEvent::kGift,
    fw::LobbyEvent::kFairyGift,
    fw::LobbyEvent::kUpSpeed,
    fw::LobbyEvent::kGoldShop,
    fw::LobbyEvent::kDailyBonus,
    fw::LobbyEvent::kOffline,
    fw::LobbyEvent::kRedView,
    fw::LobbyEvent::kCongratulations,
    fw::LobbyEvent::kSignIn,
    fw::LobbyEvent::kSignInOffer,
    fw::LobbyEvent::kConvert,
    fw::LobbyEvent::kBindPhone,
    fw::LobbyEvent::kSevenDayBind,
    "app.lobby.popui.OrderBoardView",
    "app.lobby.popui.LuckBalloonRedPack",
};

}  // namespace

void ProbeView::onCreate(const fw::EventArgs& a) {
    args = a;
    // The list holds a strong reference, so a test can still read a probe's path and arguments
    // after the lobby has removed it.
    probes().push_back(std::static_pointer_cast<ProbeView>(shared_from_this()));
}

std::vector<std::shared_ptr<ProbeView>>& probes() {
    static std::vector<std::shared_ptr<ProbeView>> list;
    return list;
}

LobbyFixture::LobbyFixture() {
    fw::G::resetProcessForTests();
    for (const char* path : kProbePaths) fw::RegisterView<ProbeView> reg(path);
    probes().clear();
    fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
    fw::G::app().installSearchPaths();
}

LobbyFixture::~LobbyFixture() {
    probes().clear();
    fw::G::resetProcessForTests();
}

void LobbyFixture::prepareLobby() {
    fw::G::MainGame().lobbyFrame = std::make_unique<fw::LobbyFrame>();
}

void LobbyFixture::openLobbyWithoutPopups() {
    // The flag is up just while the scene is built, which keeps the opening popups away; the test
    // body then runs with it down and an empty probe list.
    fw::G::NetConfig().AppStoreReview = true;
    openLobby();
    fw::G::NetConfig().AppStoreReview = false;
    probes().clear();
}

void LobbyFixture::runLobby() {
    fw::G::app().run(fw::NewLobbyScene::kPath);
    env.runFrames(2);
}

fw::NewLobbyScene* LobbyFixture::scene() const {
    // Null comes back when there is no app, no running scene, or a root view of another type.
    eng::Scene* s = fw::G::hasApp() ? fw::G::app().getRunningScene() : nullptr;
    return s ? dynamic_cast<fw::NewLobbyScene*>(s->getRootView()) : nullptr;
}

}  // namespace fwtest
