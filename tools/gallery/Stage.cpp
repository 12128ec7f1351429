/*
 * Drives the client frame by frame on a manual clock, against servers that live in the same
 * process. The constructor opens the host and then the servers; after that a caller goes through
 * the client's own entry with startGame(), or sets the client up by hand with openLoginScene() and
 * enterLobby(). Drawn and undrawn frames both pass through step(), which moves the clock one frame
 * at a time. A failure is kept in error_, which nothing clears: from then on ok() is false and all
 * three ways in refuse.
 */
#include "gallery/Stage.h"

#include <unistd.h>

#include <filesystem>

#include "Entry.h"
#include "G.h"
#include "app/lobby/LobbyFrame.h"
#include "app/lobby/LobbyLinks.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/LobbyTools.h"
#include "app/lobby/popui/LuckBalloonView.h"
#include "app/login/LoginFrame.h"
#include "app/login/LoginScene.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetLinks.h"
#include "app/public/Enumerations.h"
#include "config/NetConfig.h"
#include "config/WeChatTable.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/crypto/Signature.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "mvc/AppBase.h"
#include "standin/game/GameServer.h"
#include "standin/update/UpdateServer.h"
#include "standin/update/UpdateSite.h"
#include "standin/web/WebService.h"
#include "standin/world/World.h"
#include "support/LoginRoad.h"

namespace gallery {

Stage::Stage(const StageOptions& options) {
    auto& files = eng::FileUtils::getInstance();
    files.setPackageRoot(FW_PACKAGE_ROOT);
    files.setSearchPaths({""});

    eng::DesktopOptions desk;
    desk.width = options.width;
    desk.height = options.height;
    desk.offscreen = !options.window;
    window_ = options.window;
    balloons_ = options.balloons;
    chancePopups_ = options.chancePopups;
    desk.softwareRenderer = true;
    desk.audio = options.audio;
    host_ = eng::DesktopHost::open(director(), desk);
    // Without a host the constructor stops before startServers(), so the server pointers stay
    // null. Ask ok() before using host(), gameServer() or webService(), which dereference their
    // pointers unchecked.
    if (!host_) {
        error_ = "no desktop host (is a display there?)";
        return;
    }
    startServers();
}

// Takes things down from the client outwards: its login frame and process state go while the
// servers and the host still exist, and the director ends before the host is released. web_ is
// null when the constructor stopped early, hence the test. The other members go in reverse order
// of declaration, so update_ is gone before the site_ it refers to, and env_, which owns the
// director, goes last.
Stage::~Stage() {
    fw::LoginFrame::resetForTests();
    fw::G::resetProcessForTests();
    if (web_) web_->stop();
    director().end();
    host_.reset();
}

bool Stage::ok() const {
    return error_.empty();
}

void Stage::startServers() {
    // The world comes first because the game server and the web service are both built on it and
    // so share its players.
    world_ = std::make_shared<standin::world::World>();
    try {
        standin::game::GameServer::Options options;
        options.world = world_;
        game_ = std::make_unique<standin::game::GameServer>(options);
    } catch (const std::exception& e) {
        error_ = std::string("no game server: ") + e.what();
        return;
    }
    web_ = std::make_unique<standin::web::WebService>(world_);
    env_.awaitWebAnswers([this] { return web_->held(); });
    // Every player of the stage may be paid: the gallery shows screens, it guards nothing.
    web_->setSessionCheck([](std::int64_t) { return true; });
    if (!web_->start(0)) error_ = "no web service";
    site_ = std::make_unique<standin::UpdateSite>(eng::crypto::SigningKey::generate());
    update_ = std::make_unique<standin::UpdateServer>(*site_);
    if (update_->port() <= 0) error_ = "no update server";
}

bool Stage::startGame() {
    if (!ok()) return false;
    // The resets come before the settings are applied further down, so that they clear an earlier
    // run and not the new values.
    fw::G::resetProcessForTests();
    fw::LoginFrame::resetForTests();
    const eng::Json game = {
        {"ip", game_->host()}, {"port", game_->port()}, {"ports", game_->ports()}};
    // The game server's address goes into the start-up document and into the settings below, so
    // that both name the same server. The document must be on the site before Entry::run() starts
    // the client.
    eng::Json doc = standin::standinDocument(update_->downloadUrl(), *site_);
    doc["ServerAddr"] = game;
    site_->setDocument(doc);
    // site_ was built with a key generated for this stage, so its public half has to travel with
    // the settings; a fixed key would not match.
    const eng::Json settings = {{"configVellUrl", {update_->documentUrl()}},
                                {"startupPublicKey", site_->key().publicKey().toBase64()},
                                {"BaseWebUrl", web_->baseUrl()},
                                {"ShareWebUrl", web_->baseUrl()},
                                {"relayPangle", web_->host()},
                                {"relayKuaishou", web_->host()},
                                {"relayGdt", web_->host()},
                                {"desktopTestAvatar", web_->headUrl("tester")},
                                {"robotImageUrl", robotHeads()},
                                {"ServerAddr", game}};
    // The same settings go to two readers. The second is asked only if the first reported nothing,
    // so err holds the first complaint.
    std::optional<std::string> err = fw::G::NetConfig().applySettingsFile(settings);
    if (!err) err = fw::G::process().wechat->applySettingsFile(settings);
    if (err) {
        error_ = "the stand-in's settings: " + *err;
        return false;
    }
    game_->attach();
    eng::FileUtils::getInstance().setSearchPaths({""});
    fw::Entry::run();
    return true;
}

std::string Stage::robotHeads() const {
    // The web stand-in draws no robots: their heads stay the default, asked of this machine.
    return web_->host() + "/robot";
}

fw::LoginScene* Stage::openLoginScene() {
    if (!ok()) return nullptr;
    fw::G::resetProcessForTests();
    fw::LoginFrame::resetForTests();
    // The entry's search list comes before anything loads (the managers load sheets).
    eng::FileUtils::getInstance().setSearchPaths({""});
    fw::Entry::installSearchPaths();
    fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
    director().runWithScene(eng::Scene::create());
    game_->attach();
    // The network client and the addresses are put in place by hand, before the login scene runs,
    // because this road does not call Entry::run() or applySettingsFile().
    fw::G::frame().netClient = std::make_unique<fw::NetClient>(eng::NativeConnection::create());
    fw::NetConfig& net = fw::G::NetConfig();
    net.ServerAddr = {game_->host(), game_->port(), {}};
    net.BaseWebUrl = web_->baseUrl();
    net.ShareWebUrl = web_->baseUrl();
    net.settings.desktopTestAvatar = web_->headUrl("tester");
    net.settings.robotImageUrl = robotHeads();
    net.connetServer = 2;  // no conversion reports
    fw::G::LocalData().setIsReadUserInfo(true);
    auto view = fw::G::app().run(fw::LoginScene::kPath);
    runFrames(2);
    // The result is a borrowed pointer, and null if the view that opened is not a LoginScene.
    return dynamic_cast<fw::LoginScene*>(view.get());
}

bool Stage::enterLobby() {
    if (!ok()) return false;
    eng::Scene* running = fw::G::hasApp() ? fw::G::app().getRunningScene() : nullptr;
    // A login scene already on screen is used as it stands; any other root view gives null here
    // and leads to a fresh start of the client.
    auto* login = running ? dynamic_cast<fw::LoginScene*>(running->getRootView()) : nullptr;
    if (!login) login = openLoginScene();
    if (!login) return false;
    // The button is pressed only when the scene would not log in unaided, so that one login is
    // started and not two.
    if (!fwtest::logsInByItself(*login)) login->onButtonClick();
    if (!runUntil([login] { return login->loginState() == fw::LoginScene::ES_LoginFinish; })) {
        error_ = "the login did not finish";
        return false;
    }
    if (!runUntil([this] { return lobby() != nullptr; })) {
        error_ = "the lobby did not open";
        return false;
    }
    runFor(0.5f);
    // The first visit's guide covers the lobby: the gallery shows it on its own.
    fw::NewLobbyScene* scene = lobby();
    // guideView is a weak reference: when there is no guide, lock() gives null and there is
    // nothing to remove.
    if (auto guide = scene->guideView.lock()) guide->removeFromParent();
    fw::G::BaseDataMgr().isGuide = false;
    fw::lobby::setLight(*scene, fw::lobby::kLit);
    runFrames(2);
    return true;
}

// Answers null before the app exists, without a running scene, and while another root view such as
// the login scene is up. That lets enterLobby() poll it and holdBalloons() call it after each
// frame.
fw::NewLobbyScene* Stage::lobby() const {
    if (!fw::G::hasApp()) return nullptr;
    eng::Scene* s = fw::G::app().getRunningScene();
    return s ? dynamic_cast<fw::NewLobbyScene*>(s->getRootView()) : nullptr;
}

void Stage::runFrames(int count) {
    for (int i = 0; i < count; ++i) step(true);
}

void Stage::step(bool draw) {
    host_->pollEvents();
    // The stand-ins' answers on their way are in before the clock moves.
    env_.settle();
    clock().advance(kFrameSeconds);
    if (draw)
        host_->step(kFrameSeconds);
    else
        director().mainLoop(kFrameSeconds);
    // The holds run after the client's frame, so that what the frame has just shown or created is
    // dealt with before the next step polls for taps.
    holdBalloons();
    holdChancePopups();
}

void Stage::holdBalloons() {
    fw::NewLobbyScene* scene = balloons_ ? nullptr : lobby();
    eng::Node* layer = scene && scene->nodePopup ? scene->nodePopup->getParent() : nullptr;
    if (!layer) return;
    for (const eng::NodePtr& child : layer->getChildren()) {
        auto* view = dynamic_cast<fw::LuckBalloonView*>(child.get());
        // Only a visible balloon is switched, so the call is not repeated each frame; one that
        // shows itself again is caught after that frame.
        if (view && view->isVisible()) view->setViewState(false);
    }
}

void Stage::holdChancePopups() {
    if (chancePopups_ || !fw::G::hasFrame() || !fw::G::frame().mainGame) return;
    fw::LobbyFrame* frame = fw::G::MainGame().lobbyFrame.get();
    if (!frame) return;
    // The surprise envelope opens only where its video could be watched.
    frame->links().canWatchAds = [](int role) {
        static const auto videos = fw::LobbyLinks::defaults().canWatchAds;
        return role != fw::EC_UiType::surprised && videos(role);
    };
}

// Runs count frames in all, the last one drawn: settle(10) makes nine without a renderer and one
// with it. A count of zero or less still draws one frame.
void Stage::settle(int count) {
    eng::Renderer* renderer = director().getRenderer();
    director().setRenderer(nullptr);
    for (int i = 1; i < count; ++i) step(false);
    director().setRenderer(renderer);
    runFrames(1);
}

void Stage::runFor(float seconds) {
    // Adding a half rounds to the nearest frame instead of cutting off: 0.5 s gives 30 frames, and
    // 0.02 s, which is 1.2 frames, gives 1.
    runFrames(static_cast<int>(seconds / kFrameSeconds + 0.5f));
}

// Asks before each frame and once more after the last, so a condition already met costs no frame
// and one met by the final frame still counts. The default limit of 1200 frames is 20 seconds on
// the stage's clock.
bool Stage::runUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        runFrames(1);
    }
    return done();
}

bool Stage::readScreenshot(eng::PixelImage& out) {
    return host_->readScreenshot(out);
}

bool Stage::saveScreenshot(const std::string& path) {
    return host_->saveScreenshot(path);
}

}  // namespace gallery
