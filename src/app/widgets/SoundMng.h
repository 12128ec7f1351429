// The one sound manager: whether music and effects may play and at which volume (from the
// player's sound settings in the local settings), the background music with its pause,
// block and resume around the background and video adverts, the effects, and the rows of
// the sound table by id. It plays through the audio wrapper MyAudio.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace fw {

class LocalSettings;
struct SoundRow;

class SoundMng {
  public:
    // The login mute: set while the login scene is on screen; no effect plays meanwhile.
    bool notEnableEffect = false;

    // ---- music
    // Remembers the path and, when music is on and not blocked, plays it looping from its
    // beginning at the stored music volume. A blank path is ignored.
    void playBgMusic(const std::string& path);
    void stopBgMusic();
    void pauseMusic();
    void resumeMusic();
    void rewindMusic();
    // true blocks the music (a video advert plays) and pauses it at once; false lifts the
    // block and rewinds and resumes the music.
    void forbidMusicEnabled(bool block);
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    bool isForbidden() const { return bForbid_; }
    const std::optional<std::string>& getPlayPath() const { return playPath_; }
    void setPlayPath(const std::string& path) { playPath_ = path; }

    // ---- effects
    // The audio id of the effect started, -1 with effects off, nothing for a blank path or
    // during the login mute.
    std::optional<int> playEffect(const std::string& path, bool loop = false);
    void stopEffect(std::optional<int> audioId);
    void stopAllEffects();
    void stopVoice() { stopAllEffects(); }
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    // As playEffect, without the login mute and the volume step.
    void playVoice(const std::string& path, bool loop = false);
    void preloadSound(const std::string& path);
    void resumeAllEffect() {}

    // ---- switches (stored in the local settings)
    void setLocalMusicEnabled(bool on);
    void setLocalEffectEnabled(bool on);
    bool getLocalMusicEnabled() const;
    bool getLocalEffectEnabled() const;
    // The stored switches, also cached here.
    bool getMusicEnabled();
    bool getEffectEnabled();
    bool getSystemSwitchEnabled() const;
    void setSystemSwitchEnabled(bool on);
    // Only the cached switch; the music one starts or stops the music as the stored one does.
    void setMusicEnabled(bool on);
    void setEffectEnabled(bool on) { effectEnabled_ = on; }
    // The in-memory effects switch, on by default.
    bool getEffectSwitch() const { return isSwitch_; }
    void setEffectSwitch(bool on) { isSwitch_ = on; }

    // ---- sound table
    // The row; for an id without one the toast "没有找到ID为 <id> 的音效文件" and nothing.
    const SoundRow* getSoundById(int id);
    void playSoundById(int id);
    // Hands the common effects to the wrapper's asynchronous preload.
    void preloadAllEffectAnsyc(std::function<void(bool)> handler);

    // A debugging aid: emits "errorMsg" with the value, whether music plays and the
    // remembered path; gives whether music plays.
    bool isPlayBgMusic(const std::string& value);

  private:
    LocalSettings* settings() const;
    void startRemembered();

    std::optional<std::string> playPath_;
    std::optional<std::string> backGroundMusic_;
    bool bForbid_ = false;
    bool isSwitch_ = true;
    std::map<int, int> audioIdTab_;
    bool musicEnabled_ = true;
    bool effectEnabled_ = true;
};

}  // namespace fw
