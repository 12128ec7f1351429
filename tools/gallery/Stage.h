// The client in a desktop window against the stand-in servers in this process, for the
// screen gallery and the tests that look at screens: the test environment (a manual clock
// that frames move, a writable directory of its own), the package on the search list, the
// game server, the web service and the update server on loopback, and the road into the
// lobby.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Geometry.h"
#include "engine/desktop/DesktopHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/Renderer.h"
#include "support/TestEnv.h"

namespace standin::game {
class GameServer;
}
namespace standin::web {
class WebService;
}
namespace standin::world {
class World;
}
namespace standin {
class UpdateSite;
class UpdateServer;
}  // namespace standin
namespace fw {
class LoginScene;
class NewLobbyScene;
}  // namespace fw

namespace gallery {

struct StageOptions {
    int width = 375;
    int height = 667;
    // A window on the display; otherwise the frames are drawn in memory.
    bool window = true;
    // Music and effects through the sound device (a silent one under the tests).
    bool audio = false;
    // The lucky balloons fly across the lobby and take the taps that meet them; a stage
    // without them keeps their layer hidden, so that taps meant for the lobby reach it.
    bool balloons = false;
    // The lobby's popups of chance (the surprise red envelope after a harvest) may open; a
    // stage without them refuses their chance, so that no popup a test did not ask for
    // covers what it taps next.
    bool chancePopups = false;
};

class Stage {
  public:
    static constexpr float kFrameSeconds = 1.f / 60.f;

    // Opens the host and the stand-ins and starts a frame of the client without a scene;
    // ok() tells whether all of it came up.
    explicit Stage(const StageOptions& options);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    bool ok() const;
    // Whether the frames go to a window on the display (else they are drawn in memory).
    bool windowed() const { return window_; }
    const std::string& error() const { return error_; }

    // Starts the client as the desktop program does: the entry and the start-up road with
    // the stand-ins' settings (the signed start-up document, the game server's address),
    // a fresh writable folder, no consent given yet.
    bool startGame();
    // Starts a frame of the client on the login scene (consent given before).
    fw::LoginScene* openLoginScene();
    // Plays the login road from the login scene's button (opening the scene first when it
    // is not open) into the lobby, with the first visit's guide put away; false when the
    // lobby is not reached.
    bool enterLobby();
    // The lobby on screen, or nullptr.
    fw::NewLobbyScene* lobby() const;

    // Frames of 1/60 s: window events, the clock, a frame drawn. Before the clock moves,
    // the answers of the stand-ins on their way are in (fwtest::TestEnv::settle()).
    void runFrames(int count);
    // The same without drawing (quicker, for waiting), then one frame drawn.
    void settle(int count);
    void runFor(float seconds);
    // Frames until `done` answers true, at most `limit`; whether it did.
    bool runUntil(const std::function<bool()>& done, int limit = 1200);

    bool readScreenshot(eng::PixelImage& out);
    bool saveScreenshot(const std::string& path);

    eng::Director& director() { return env_.director(); }
    eng::DesktopHost& host() { return *host_; }
    eng::ManualClock& clock() { return env_.clock(); }
    standin::game::GameServer& gameServer() { return *game_; }
    standin::web::WebService& webService() { return *web_; }
    const std::string& writable() const { return env_.writable(); }

  private:
    void startServers();
    // Where the robots' head pictures are asked for.
    std::string robotHeads() const;
    // Keeps the balloons' layer hidden on a stage without balloons.
    void holdBalloons();
    // Refuses the lobby's popups of chance on a stage without them.
    void holdChancePopups();
    // One frame of window events, the clock and the client.
    void step(bool draw);

    // The clock, the director and a writable folder of its own, as every test has.
    fwtest::TestEnv env_;
    std::unique_ptr<eng::DesktopHost> host_;
    // One world of players behind the game server and the web service.
    std::shared_ptr<standin::world::World> world_;
    std::unique_ptr<standin::game::GameServer> game_;
    std::unique_ptr<standin::web::WebService> web_;
    std::unique_ptr<standin::UpdateSite> site_;
    std::unique_ptr<standin::UpdateServer> update_;
    std::string error_;
    bool window_ = true;
    bool balloons_ = false;
    bool chancePopups_ = false;
};

}  // namespace gallery
