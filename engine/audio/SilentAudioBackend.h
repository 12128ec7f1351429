// A backend that plays nothing but keeps every voice as a sound card would: a one-shot
// voice ends after a fixed length of the engine clock, a looping one runs until stopped.
// The headless host runs on it.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace eng {

class SilentAudioBackend : public AudioBackend {
  public:
    // How long a one-shot sound lasts, in seconds of the engine clock.
    static constexpr double kDefaultOneShotSeconds = 1.0;

    int play(const SoundFile& file, bool loop, float volume) override;
    void stop(int voice) override;
    void pause(int voice) override;
    void resume(int voice) override;
    void rewind(int voice) override;
    void setVolume(int voice, float volume) override;
    VoiceState state(int voice) const override;
    bool preload(const SoundFile& file) override;
    void unload(const SoundFile& file) override;

    void setOneShotSeconds(double seconds) { oneShotSeconds_ = seconds; }

    // What a voice was started with, for tests and the recorder.
    struct Voice {
        std::string name;
        bool loop = false;
        float volume = 1.f;
        bool paused = false;
        double endsAt = 0.0;     // monotonic time a playing one-shot ends
        double remaining = 0.0;  // what a paused one-shot has left
    };
    // The voice, or nullptr once it is gone.
    const Voice* voice(int id) const;
    bool isCached(const std::string& name) const { return cache_.count(name) != 0; }

  protected:
    Voice* live(int id);

  private:
    std::map<int, Voice> voices_;
    std::set<std::string> cache_;
    int next_ = 0;
    double oneShotSeconds_ = kDefaultOneShotSeconds;
};

}  // namespace eng
