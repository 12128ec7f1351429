// Helpers of the reel tests: the failures reported to the global error handler, and a game
// frame with recorded audio.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "G.h"
#include "app/widgets/MyAudio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/ErrorTrap.h"

namespace reeltest {

// Collects the messages reported while it lives.
class ErrorCapture {
  public:
    ErrorCapture() {
        eng::setErrorHandler([this](const std::string& m) {
            messages.push_back(m);
            return m;
        });
    }
    ~ErrorCapture() { eng::setErrorHandler({}); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    // Whether a message begins with the text.
    bool saw(const std::string& text) const {
        for (const auto& m : messages)
            if (m.rfind(text, 0) == 0) return true;
        return false;
    }

    std::vector<std::string> messages;
};

// A fresh game frame (without the login scene) whose sounds are recorded, while it lives.
// Declare it after the test environment.
class GameFrame {
  public:
    GameFrame() {
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        fw::MyAudio::resetInstance();
    }
    ~GameFrame() {
        fw::MyAudio::resetInstance();
        fw::G::resetProcessForTests();
    }
    GameFrame(const GameFrame&) = delete;
    GameFrame& operator=(const GameFrame&) = delete;

    // How often the sound was played.
    int played(const std::string& path) {
        auto all = rec->played();
        return static_cast<int>(std::count(all.begin(), all.end(), path));
    }

    eng::audio::BackendScope<eng::RecordingAudioBackend> rec;
};

}  // namespace reeltest
