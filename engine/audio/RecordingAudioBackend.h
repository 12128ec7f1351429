// The silent backend with a log of every call, for tests: what was played with which loop
// flag and volume, what was paused, rewound, stopped and preloaded, in order. A test can
// end a voice by hand or make files unplayable.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/audio/SilentAudioBackend.h"

namespace eng {

class RecordingAudioBackend final : public SilentAudioBackend {
  public:
    struct Call {
        std::string
            op;  // "play", "stop", "pause", "resume", "rewind", "volume", "preload", "unload"
        int voice = kNoVoice;
        std::string name;
        bool loop = false;
        float volume = 0.f;
        bool ok = true;  // for preload: whether the file loaded
    };

    int play(const SoundFile& file, bool loop, float volume) override;
    void stop(int voice) override;
    void pause(int voice) override;
    void resume(int voice) override;
    void rewind(int voice) override;
    void setVolume(int voice, float volume) override;
    bool preload(const SoundFile& file) override;
    void unload(const SoundFile& file) override;

    // Ends a voice as if its sound had played to the end.
    void finish(int voice) { SilentAudioBackend::stop(voice); }
    // Files whose play and preload fail.
    void refuse(const std::string& name) { refused_.insert(name); }

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> calls(const std::string& op) const;
    // Names started, in order.
    std::vector<std::string> played() const;
    void clear() { calls_.clear(); }

  private:
    void log(std::string op, int voice, std::string name = {}, bool loop = false,
             float volume = 0.f, bool ok = true);

    std::vector<Call> calls_;
    std::set<std::string> refused_;
};

}  // namespace eng
