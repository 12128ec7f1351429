// The one audio wrapper: the same operations on every platform over the engine's audio.
// Phones use the engine's simple service (one music channel, one volume for all effects);
// the desktop build uses the per-id service and shapes it the same way: one music at a
// time, a register of the effects it started, and volumes applied to them. The variant is
// chosen by the platform name when the instance is first made.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class MyAudio {
  public:
    static MyAudio& getInstance();
    // Drops the instance; the next getInstance chooses the variant anew (tests).
    static void resetInstance();

    virtual ~MyAudio() = default;

    // Plays the music, looping unless `loop` is false; the desktop variant gives its id.
    virtual std::optional<int> playBackgroundMusic(const std::string& path, bool loop = true) = 0;
    virtual bool isBackgroundMusicPlaying() = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // Back to the beginning of the music (phones only; the desktop variant does nothing).
    virtual void rewindBackgroundMusic() = 0;
    // Volumes from 0 to 1.
    virtual float getBackgroundMusicVolume() = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    // Preloads the file unless a preload already took it (or reported it loaded).
    void preloadEffect(const std::string& path);
    virtual void unloadEffect(const std::string& path) = 0;
    // Gives the effect's audio id (-1 when the engine could not start it).
    virtual int playEffect(const std::string& path, bool loop = false) = 0;
    virtual void stopEffect(std::optional<int> audioId) = 0;
    virtual float getEffectsVolume() = 0;
    // Applies to every effect playing and to those started later.
    virtual void setEffectsVolume(float volume) = 0;
    // Stops every effect; the music goes on.
    virtual void stopAllEffects() = 0;

    // Whether this variant can tell that an effect has ended (the desktop one can).
    virtual bool offersIsDestroyed() const { return false; }
    // Nothing for an absent id; true when the wrapper did not start it or it has ended.
    virtual std::optional<bool> isDestroyed(std::optional<int> /*audioId*/) { return std::nullopt; }

    // Preloads the files through the host's asynchronous preload and calls the handler
    // with true once every file has been reported; without that preload the files are
    // preloaded at once and the handler is not called.
    void preloadEffectAnsyc(const std::vector<std::string>& paths,
                            std::function<void(bool)> handler);

    // Whether a preload took the file (or what the asynchronous preload reported for it).
    std::optional<bool> preloadState(const std::string& path) const;

  protected:
    virtual void preloadFile(const std::string& path) = 0;
    // The engine kind the asynchronous preload fills: 1 simple, 2 per-id.
    virtual int engineKind() const = 0;

  private:
    std::shared_ptr<std::map<std::string, bool>> preloaded_ =
        std::make_shared<std::map<std::string, bool>>();
};

}  // namespace fw
