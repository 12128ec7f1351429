// The client in this process, headless, logged in to the lobby against the stand-in
// servers running as their own process: what the lobby and popup benchmarks measure.
// Game time moves by 1/60 s per frame on a manual clock, so a run does the same work
// however fast the machine is; the network runs in real time.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Clock.h"
#include "engine/host/Host.h"
#include "engine/scene/Director.h"
#include "support/Process.h"

namespace fw {
class NewLobbyScene;
}

namespace fwbench {

// The host a client runs on, with its frame: drawn and shown where the host has a window.
struct ClientHost {
    std::unique_ptr<eng::Host> host;
    std::function<void(float)> step;
};

class LobbyClient {
  public:
    // Headless without a maker; the maker's host otherwise (a window).
    using HostMaker = std::function<ClientHost(eng::Director&)>;
    explicit LobbyClient(const HostMaker& makeHost = {});
    ~LobbyClient();
    LobbyClient(const LobbyClient&) = delete;
    LobbyClient& operator=(const LobbyClient&) = delete;

    // Whether the lobby is on screen.
    bool inLobby() const;
    fw::NewLobbyScene* lobby() const;
    // One frame of `dt` seconds of game time.
    void frame(float dt = 1.f / 60.f);
    // Frames until `seconds` of game time have passed.
    void runFor(float seconds, float dt = 1.f / 60.f);

  private:
    // Frames as the wall clock goes, for up to `seconds` or until `done`.
    void realTime(float seconds, const std::function<bool()>& done);

    StandinProcess standin_;
    TempDir data_;
    eng::ManualClock clock_;
    eng::ClockScope clockScope_{clock_};
    eng::DirectorScope director_;
    std::unique_ptr<eng::Host> host_;
    std::function<void(float)> step_;
};

}  // namespace fwbench
