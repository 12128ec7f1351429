// The engine's audio service in which every sound started has an id of its own, with a
// state, a loop flag and a volume; and the host's asynchronous preload of sound files.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

class AudioEngine {
  public:
    static constexpr int kInvalidAudioId = -1;
    // Error stands for an id that is unknown or whose sound has ended.
    enum class State { Error = -1, Playing = 1, Paused = 2 };

    // Starts the file (found through the search list) and gives its id, or kInvalidAudioId.
    static int play2d(const std::string& path, bool loop = false, float volume = 1.f);
    static void setVolume(int id, float volume);
    // The volume the id was last given; 1 for an unknown id.
    static float getVolume(int id);
    static void pause(int id);
    static void resume(int id);
    static void stop(int id);
    // Stops every sound this service started.
    static void stopAll();
    static State getState(int id);
    static bool preload(const std::string& path);
    static void uncache(const std::string& path);
};

namespace audio {

// The host's preload that loads files off the frame's work and reports each one later, on
// the main thread. Whether the host offers it is a setting of the host (on by default).
using PreloadReport = std::function<void(const std::string& path, bool loaded)>;
bool hasAsyncPreload();
void setAsyncPreload(bool available);
// `kind` names the service whose cache is filled (1 the simple service, 2 the per-id one).
// Every path is reported once, in list order, one per frame from the next frame on.
void preloadAsync(int kind, std::vector<std::string> paths, PreloadReport report);

}  // namespace audio
}  // namespace eng
