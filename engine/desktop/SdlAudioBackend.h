// Sound through SDL's mixer: every voice is a decoded sound on a mixer channel, kept in a
// cache by file. A voice ends when its sound has played out or its channel went to
// another voice.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace eng {

class SdlAudioBackend final : public AudioBackend {
  public:
    // Opens the sound device; nullptr (with the reason logged) when there is none.
    static std::unique_ptr<SdlAudioBackend> open();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    int play(const SoundFile& file, bool loop, float volume) override;
    void stop(int voice) override;
    void pause(int voice) override;
    void resume(int voice) override;
    void rewind(int voice) override;
    void setVolume(int voice, float volume) override;
    VoiceState state(int voice) const override;
    bool preload(const SoundFile& file) override;
    void unload(const SoundFile& file) override;

    // Mixer channels at most (more voices at once than this start nothing).
    static constexpr int kMaxChannels = 256;

  private:
    SdlAudioBackend() = default;

    struct Voice {
        int channel;
        Mix_Chunk* chunk;
        bool loop;
    };
    Mix_Chunk* chunk(const SoundFile& file);
    // The channel of a voice still sounding, or -1.
    int channelOf(int voice) const;
    int startOn(int channel, Mix_Chunk* chunk, bool loop);

    std::map<std::string, Mix_Chunk*> chunks_;  // by path
    std::map<int, Voice> voices_;
    std::vector<int> owner_;  // voice on each channel
    int next_ = 0;
};

}  // namespace eng
