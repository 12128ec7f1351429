// The engine's simple audio service, as phones have it: one music channel, effects with
// sound ids, one volume for the music and one for every effect.
#pragma once

#include <set>
#include <string>

namespace eng {

class SimpleAudioEngine {
  public:
    static SimpleAudioEngine& getInstance();

    // Plays the file as the music; the music that was playing stops.
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Back to the beginning of the music; a paused music stays paused.
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setBackgroundMusicVolume(float volume);

    // Gives the effect's sound id, or -1 when it cannot be played.
    int playEffect(const std::string& path, bool loop = false);
    void stopEffect(int soundId);
    void pauseEffect(int soundId);
    void resumeEffect(int soundId);
    void stopAllEffects();
    float getEffectsVolume() const { return effectsVolume_; }
    // Applies to every effect playing and to those started later.
    void setEffectsVolume(float volume);
    bool preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

  private:
    // Forgets the voices of a backend that has been replaced.
    void sync();
    void prune();

    unsigned generation_ = 0;
    int music_ = -1;
    std::set<int> effects_;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace eng
