// What plays sound: a set of voices, each one sound file started once or looping, with its
// own volume, that can be paused, resumed, rewound and stopped. The headless host uses the
// silent backend; the desktop host installs one that reaches the sound card. The engine's
// two audio services (AudioEngine and SimpleAudioEngine) are built on this interface and
// are the only callers of it.
#pragma once

#include <memory>
#include <string>

namespace eng {

// A sound file as the caller named it ("sound/click.mp3") and where the search list found
// it (empty when it found nothing; a backend may still try the name itself).
struct SoundFile {
    std::string name;
    std::string path;
};

class AudioBackend {
  public:
    static constexpr int kNoVoice = -1;
    enum class VoiceState { Gone = -1, Playing = 1, Paused = 2 };

    virtual ~AudioBackend() = default;

    // Starts the file at a volume from 0 to 1 and gives its voice (0 or more, never reused
    // while the backend lives), or kNoVoice when it cannot be played.
    virtual int play(const SoundFile& file, bool loop, float volume) = 0;
    // Stopping, pausing or changing a voice that is gone does nothing.
    virtual void stop(int voice) = 0;
    virtual void pause(int voice) = 0;
    virtual void resume(int voice) = 0;
    // Back to the beginning; a paused voice stays paused.
    virtual void rewind(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    // Gone once the voice has ended, was stopped, or was never started here.
    virtual VoiceState state(int voice) const = 0;

    // Loads the file into the cache so that playing it starts at once; false when the file
    // cannot be loaded.
    virtual bool preload(const SoundFile& file) = 0;
    virtual void unload(const SoundFile& file) = 0;
};

namespace audio {

// The installed backend; the silent one until a host or a test installs another.
AudioBackend& backend();
// Installs `b` (nullptr: a fresh silent backend). Everything the audio services knew of
// the previous backend's voices is forgotten.
void install(std::unique_ptr<AudioBackend> b);
// How often a backend has been installed; services compare it to drop stale voices.
unsigned generation();

// Resolves a name through the file search list.
SoundFile resolve(const std::string& name);

// Installs a backend for the lifetime of the scope and a silent one afterwards (tests).
template <class B>
class BackendScope {
  public:
    template <class... A>
    explicit BackendScope(A&&... args) {
        auto b = std::make_unique<B>(std::forward<A>(args)...);
        backend_ = b.get();
        install(std::move(b));
    }
    ~BackendScope() { install(nullptr); }
    BackendScope(const BackendScope&) = delete;
    BackendScope& operator=(const BackendScope&) = delete;

    B& operator*() { return *backend_; }
    B* operator->() { return backend_; }

  private:
    B* backend_;
};

}  // namespace audio
}  // namespace eng
