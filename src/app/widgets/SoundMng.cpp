/*
 * Plays music and effects through the shared MyAudio instance, subject to the switches in the
 * local settings. playPath_ remembers the music last asked for even when it may not sound, while
 * backGroundMusic_ holds the path last started; switching music on starts the remembered one.
 * playSoundById turns a table row into music or an effect and records effect ids in audioIdTab_,
 * so that an effect still sounding is not started twice.
 */
#include "app/widgets/SoundMng.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "G.h"
#include "app/language/UiText.h"
#include "app/manager/LocalSettings.h"
#include "app/table/SoundTable.h"
#include "app/widgets/MyAudio.h"
#include "app/widgets/WidgetEvents.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

bool isBlank(const std::string& s) {
    // An empty string counts as blank too, since all_of is true for an empty range.
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

MyAudio& audio() {
    return MyAudio::getInstance();
}

std::vector<std::string> splitPaths(std::string_view text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (true) {
        std::size_t at = text.find(',', from);
        // "a.mp3,b.mp3" gives two paths. Empty text gives one empty path, so the result always has
        // an element to pick.
        out.emplace_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) return out;
        from = at + 1;
    }
}

}  // namespace

LocalSettings* SoundMng::settings() const {
    // Null before local data exists; callers then take the switches as on and the volume as 100.
    return G::hasLocalData() ? &G::LocalData() : nullptr;
}

// ---- music

void SoundMng::playBgMusic(const std::string& path) {
    if (isBlank(path)) return;
    // Remembered before the switches are tested, so that music asked for while off can start once
    // it is switched on.
    playPath_ = path;
    if (!getMusicEnabled() || bForbid_) return;
    backGroundMusic_ = path;
    audio().playBackgroundMusic(path, true);
    auto* s = settings();
    // The setting is in percent, the player takes a fraction: 70 becomes 0.7.
    audio().setBackgroundMusicVolume(static_cast<float>(s ? s->getMusicVolume() : 100) / 100.f);
}

void SoundMng::stopBgMusic() {
    audio().stopBackgroundMusic();
}

void SoundMng::pauseMusic() {
    if (getMusicEnabled()) audio().pauseBackgroundMusic();
}

void SoundMng::resumeMusic() {
    // Both paths are needed: playPath_ alone may mean music that was asked for but never started.
    if (playPath_ && backGroundMusic_ && getMusicEnabled() && !bForbid_) {
        audio().resumeBackgroundMusic();
    }
}

void SoundMng::rewindMusic() {
    if (playPath_ && getMusicEnabled() && !bForbid_) audio().rewindBackgroundMusic();
}

void SoundMng::forbidMusicEnabled(bool block) {
    // Set before anything else, because rewindMusic and resumeMusic test it and would do nothing
    // if it were still true when the block is lifted.
    bForbid_ = block;
    if (block) {
        audio().pauseBackgroundMusic();
        return;
    }
    rewindMusic();
    resumeMusic();
}

void SoundMng::applicationDidEnterBackground() {
    pauseMusic();
}

void SoundMng::applicationWillEnterForeground() {
    rewindMusic();
    resumeMusic();
}

// ---- effects

std::optional<int> SoundMng::playEffect(const std::string& path, bool loop) {
    // Two kinds of refusal: no value for a blank path or when notEnableEffect is set, and -1 when
    // a switch is off.
    if (isBlank(path) || notEnableEffect) return std::nullopt;
    if (!getEffectEnabled() || !isSwitch_) return -1;
    auto* s = settings();
    // Applied before every effect, so a changed setting takes hold with the next one.
    audio().setEffectsVolume(static_cast<float>(s ? s->getEffectsVolume() : 100) / 100.f);
    return audio().playEffect(path, loop);
}

void SoundMng::stopEffect(std::optional<int> audioId) {
    audio().stopEffect(audioId);
}
void SoundMng::stopAllEffects() {
    audio().stopAllEffects();
}
void SoundMng::preloadEffect(const std::string& path) {
    audio().preloadEffect(path);
}
void SoundMng::unloadEffect(const std::string& path) {
    audio().unloadEffect(path);
}

void SoundMng::playVoice(const std::string& path, bool loop) {
    // Unlike playEffect, this ignores notEnableEffect, leaves the effects volume as it was last
    // set and returns no id to stop the voice by.
    if (isBlank(path) || !getEffectEnabled() || !isSwitch_) return;
    audio().playEffect(path, loop);
}

void SoundMng::preloadSound(const std::string& path) {
    eng::logInfo("preloadSound:" + path);
    audio().preloadEffect(path);
}

// ---- switches

void SoundMng::startRemembered() {
    // Does not test the switches itself; callers do that first. With nothing remembered, switching
    // on stays silent.
    if (!playPath_) return;
    backGroundMusic_ = playPath_;
    audio().playBackgroundMusic(*playPath_, true);
}

void SoundMng::setLocalMusicEnabled(bool on) {
    if (auto* s = settings()) s->setMusicEnabled(on);
    // The system switch must be on as well; otherwise even switching on stops the music.
    if (on && getSystemSwitchEnabled()) {
        startRemembered();
    } else {
        audio().stopBackgroundMusic();
    }
}

void SoundMng::setMusicEnabled(bool on) {
    // Changes only the member, not the stored setting, which getMusicEnabled copies over it at its
    // next call.
    musicEnabled_ = on;
    if (on && getSystemSwitchEnabled()) {
        startRemembered();
    } else {
        audio().stopBackgroundMusic();
    }
}

void SoundMng::setLocalEffectEnabled(bool on) {
    // Effects already sounding go on; the setting is tested when the next one starts.
    if (auto* s = settings()) s->setEffectEnabled(on);
}

bool SoundMng::getLocalMusicEnabled() const {
    auto* s = settings();
    return s ? s->getMusicEnabled() : true;
}

bool SoundMng::getLocalEffectEnabled() const {
    auto* s = settings();
    return s ? s->getEffectEnabled() : true;
}

bool SoundMng::getMusicEnabled() {
    // The stored setting is the authority, and the member is refreshed on every read.
    return musicEnabled_ = getLocalMusicEnabled();
}
bool SoundMng::getEffectEnabled() {
    return effectEnabled_ = getLocalEffectEnabled();
}

bool SoundMng::getSystemSwitchEnabled() const {
    auto* s = settings();
    return s ? s->getSystemSwitchEnabled() : true;
}

void SoundMng::setSystemSwitchEnabled(bool on) {
    if (auto* s = settings()) s->setSystemSwitchEnabled(on);
}

// ---- sound table

const SoundRow* SoundMng::getSoundById(int id) {
    if (const SoundRow* row = SoundTable::find(id)) return row;
    tools::showMissingId(id, "音效文件");
    return nullptr;
}

void SoundMng::playSoundById(int id) {
    auto recorded = audioIdTab_.find(id);
    if (recorded != audioIdTab_.end()) {
        // Skips the request while the recorded effect still exists. An unknown answer counts as
        // destroyed, and a player that cannot tell lets the sound start again.
        if (audio().offersIsDestroyed() && !audio().isDestroyed(recorded->second).value_or(true)) {
            return;
        }
        audioIdTab_.erase(recorded);
    }
    const SoundRow* row = getSoundById(id);
    if (!row) return;
    auto paths = splitPaths(row->path);
    // Both ends are included, so three paths draw from 0 to 2.
    auto pick = eng::random().range(0, static_cast<std::int64_t>(paths.size()) - 1);
    const std::string& path = paths[static_cast<std::size_t>(pick)];
    if (row->type == SoundTable::kMusic) {
        playBgMusic(path);
    } else if (row->type == SoundTable::kEffect) {
        // Only effects are recorded, so a music row starts afresh at each call. A refusal without
        // a value leaves no record.
        if (auto audioId = playEffect(path, row->isLoop)) audioIdTab_[id] = *audioId;
    }
}

void SoundMng::preloadAllEffectAnsyc(std::function<void(bool)> handler) {
    std::vector<std::string> files(kCommonEffects.begin(), kCommonEffects.end());
    audio().preloadEffectAnsyc(files, std::move(handler));
}

bool SoundMng::isPlayBgMusic(const std::string& value) {
    bool playing = audio().isBackgroundMusicPlaying();
    // Every query also sends a notice, such as "x/true/bgm.mp3" for the value "x"; the path part
    // is empty when no music was ever asked for.
    bus::notify(kErrorMsg, value + "/" + (playing ? "true" : "false") + "/" +
                               playPath_.value_or(std::string{}));
    return playing;
}

}  // namespace fw
