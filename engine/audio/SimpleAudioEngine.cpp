/*
 * Keeps one music voice and a set of effect voices by the ids the audio backend gave out, and
 * turns requests into calls on that backend. Playback methods call sync() first, because an id
 * means nothing to a backend that replaced the one it came from. An empty path never reaches the
 * backend; other paths are resolved first. The two volumes are remembered here, so voices started
 * later get them too.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include "engine/audio/AudioBackend.h"

namespace eng {

namespace {
using VoiceState = AudioBackend::VoiceState;
}  // namespace

SimpleAudioEngine& SimpleAudioEngine::getInstance() {
    static SimpleAudioEngine instance;
    instance.sync();
    return instance;
}

void SimpleAudioEngine::sync() {
    // A changed generation means the stored ids came from an earlier backend, so they are dropped
    // without a stop, and both volumes return to 1.
    if (generation_ == audio::generation()) return;
    generation_ = audio::generation();
    music_ = AudioBackend::kNoVoice;
    effects_.clear();
    musicVolume_ = 1.f;
    effectsVolume_ = 1.f;
}

void SimpleAudioEngine::prune() {
    for (auto it = effects_.begin(); it != effects_.end();) {
        // erase answers the iterator after the removed one, so the walk stays valid.
        it = audio::backend().state(*it) == VoiceState::Gone ? effects_.erase(it) : std::next(it);
    }
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    sync();
    // The old music stops before the path is checked, so an empty path leaves silence.
    stopBackgroundMusic();
    if (path.empty()) return;
    music_ = audio::backend().play(audio::resolve(path), loop, musicVolume_);
}

void SimpleAudioEngine::stopBackgroundMusic() {
    sync();
    if (music_ != AudioBackend::kNoVoice) audio::backend().stop(music_);
    music_ = AudioBackend::kNoVoice;
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    sync();
    if (music_ != AudioBackend::kNoVoice) audio::backend().pause(music_);
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    sync();
    if (music_ != AudioBackend::kNoVoice) audio::backend().resume(music_);
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    sync();
    if (music_ != AudioBackend::kNoVoice) audio::backend().rewind(music_);
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() {
    sync();
    return music_ != AudioBackend::kNoVoice &&
           audio::backend().state(music_) == VoiceState::Playing;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    sync();
    musicVolume_ = volume;
    if (music_ != AudioBackend::kNoVoice) audio::backend().setVolume(music_, volume);
}

int SimpleAudioEngine::playEffect(const std::string& path, bool loop) {
    sync();
    // Effects that ended by themselves are dropped here, or the set would grow with every sound
    // played.
    prune();
    if (path.empty()) return AudioBackend::kNoVoice;
    int id = audio::backend().play(audio::resolve(path), loop, effectsVolume_);
    if (id != AudioBackend::kNoVoice) effects_.insert(id);
    return id;
}

void SimpleAudioEngine::stopEffect(int soundId) {
    sync();
    // An id outside the set, such as the music's or one already stopped, is ignored, so effect
    // calls cannot touch the music.
    if (!effects_.erase(soundId)) return;
    audio::backend().stop(soundId);
}

void SimpleAudioEngine::pauseEffect(int soundId) {
    sync();
    if (effects_.count(soundId)) audio::backend().pause(soundId);
}

void SimpleAudioEngine::resumeEffect(int soundId) {
    sync();
    if (effects_.count(soundId)) audio::backend().resume(soundId);
}

void SimpleAudioEngine::stopAllEffects() {
    sync();
    for (int id : effects_) audio::backend().stop(id);
    effects_.clear();
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    sync();
    prune();
    effectsVolume_ = volume;
    for (int id : effects_) audio::backend().setVolume(id, volume);
}

bool SimpleAudioEngine::preloadEffect(const std::string& path) {
    return !path.empty() && audio::backend().preload(audio::resolve(path));
}

void SimpleAudioEngine::unloadEffect(const std::string& path) {
    if (!path.empty()) audio::backend().unload(audio::resolve(path));
}

}  // namespace eng
