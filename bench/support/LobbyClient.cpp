/*
 * Brings a game client up to its lobby inside the benchmark process and then drives it frame by
 * frame. The constructor resets process-wide state, applies the settings, prepares the data
 * directory and opens a host before it starts the client's entry point. From then on every frame
 * goes through frame(): realTime() feeds it measured wall time during start-up, and runFor() feeds
 * it fixed steps afterwards. The client's state lives in globals under fw::G, so the constructor
 * and destructor both reset it.
 */
#include "support/LobbyClient.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "Entry.h"
#include "G.h"
#include "app/lobby/LobbyScene.h"
#include "app/login/LoginFrame.h"
#include "app/models/MainGame.h"
#include "config/NetConfig.h"
#include "config/WeChatTable.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "mvc/AppBase.h"

namespace fwbench {

namespace {

// A file that cannot be opened reads as empty text and is left to the parser. A true result from
// either applySettingsFile() counts as failure and ends in the exception.
void applySettings(const std::string& path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto settings = eng::json::parse(text);
    if (!settings || fw::G::NetConfig().applySettingsFile(*settings) ||
        fw::G::process().wechat->applySettingsFile(*settings)) {
        throw std::runtime_error("the stand-in's settings file cannot be used: " + path);
    }
}

}  // namespace

LobbyClient::LobbyClient(const HostMaker& makeHost) {
    if (!standin_.ready()) throw std::runtime_error("the stand-in did not start");
    fw::G::resetProcessForTests();
    fw::LoginFrame::resetForTests();
    eng::logging::setLevel(eng::LogLevel::Warn);
    applySettings(standin_.endpoints());
    prepareAutoLogin(data_.path());
    auto& files = eng::FileUtils::getInstance();
    files.setPackageRoot(FW_PACKAGE_ROOT);
    files.setWritablePath(data_.path());
    if (makeHost) {
        ClientHost made = makeHost(director_.get());
        if (!made.host) throw std::runtime_error("the client's host did not open");
        host_ = std::move(made.host);
        step_ = std::move(made.step);
    } else {
        host_ = std::make_unique<eng::HeadlessHost>(director_.get());
    }
    fw::Entry::run();
    // The road to the lobby (the start-up document, the login and its request batch) and
    // the lobby's opening, in real time: the stand-in answers at its own pace.
    realTime(20.f, [this] { return inLobby(); });
    if (!inLobby()) throw std::runtime_error("the client did not reach the lobby");
    // The condition never holds, so this runs for its full two seconds.
    realTime(2.f, [] { return false; });
}

void LobbyClient::realTime(float seconds, const std::function<bool()>& done) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto last = start;
    // The condition is tested before each frame, so nothing runs if it already holds. Each step is
    // the time since the previous frame, sleep included, which keeps game time level with the wall
    // clock.
    while (!done() && clock::now() - start < std::chrono::duration<float>(seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto now = clock::now();
        frame(std::chrono::duration<float>(now - last).count());
        last = now;
    }
}

LobbyClient::~LobbyClient() {
    // The host quits while the director and the clock still exist, since members are destroyed
    // only after this body.
    host_->quit();
    fw::G::dropFrame();
    fw::LoginFrame::resetForTests();
    fw::G::resetProcessForTests();
}

bool LobbyClient::inLobby() const {
    // hasFrame() comes first so that MainGame() is reached only when there is a frame.
    return fw::G::hasFrame() && fw::G::MainGame().isLobby && lobby() != nullptr;
}

// Null without an app or a running scene, or while the root view is of another type, such as
// before the lobby opens.
fw::NewLobbyScene* LobbyClient::lobby() const {
    eng::Scene* s = fw::G::hasApp() ? fw::G::app().getRunningScene() : nullptr;
    return s ? dynamic_cast<fw::NewLobbyScene*>(s->getRootView()) : nullptr;
}

void LobbyClient::frame(float dt) {
    // The clock moves first, so code run by the step already sees the new time.
    clock_.advance(dt);
    if (step_) {
        step_(dt);
    } else {
        director_->mainLoop(dt);
    }
}

void LobbyClient::runFor(float seconds, float dt) {
    // Part of a step counts as a whole frame: 0.05 s in steps of 0.02 s takes three. `dt` must be
    // above zero for the loop to end.
    for (float t = 0; t < seconds; t += dt) frame(dt);
}

}  // namespace fwbench
