/*
 * Plays decoded sounds on SDL_mixer channels and hands out increasing voice numbers for them.
 * Playing fetches the sound from the path cache, takes a free channel and records the link both
 * ways: the voice knows its channel, and the channel knows its owner. The other controls go
 * through that link first, so a number whose sound has ended does nothing to whatever plays on the
 * channel now. A finished sound's records stay until its channel is reused, the voice is stopped
 * or the sound is unloaded.
 */
#include "engine/desktop/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

namespace {

// Maps 0 to 1 onto the mixer's 0 to 128, so 0.5 gives 64; values outside are clamped.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// Also the cache key, so loading and unloading must both take it from here.
const std::string& pathOf(const SoundFile& file) {
    return file.path.empty() ? file.name : file.path;
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logInfo(std::string("audio: no sound: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logInfo(std::string("audio: no sound device: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend);
    // Sized by the count the mixer reports, so each channel number is a valid index; -1 marks a
    // channel without a voice.
    b->owner_.assign(static_cast<std::size_t>(Mix_AllocateChannels(32)), -1);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Channels are silenced before their chunks are freed, as the mixer reads the samples while
    // they play.
    Mix_HaltChannel(-1);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::chunk(const SoundFile& file) {
    const std::string& path = pathOf(file);
    if (path.empty()) return nullptr;
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    // A failed load is not cached, so the next request tries the file again and warns again.
    if (!c) {
        logWarn("audio: cannot load " + file.name + ": " + Mix_GetError());
        return nullptr;
    }
    return chunks_.emplace(path, c).first->second;
}

int SdlAudioBackend::channelOf(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return -1;
    int ch = it->second.channel;
    // A paused channel still counts as playing for the mixer, so a paused voice keeps its channel
    // here.
    if (owner_[static_cast<std::size_t>(ch)] != voice || !Mix_Playing(ch)) return -1;
    return ch;
}

int SdlAudioBackend::startOn(int channel, Mix_Chunk* c, bool loop) {
    return Mix_PlayChannel(channel, c, loop ? -1 : 0);
}

int SdlAudioBackend::play(const SoundFile& file, bool loop, float volume) {
    Mix_Chunk* c = chunk(file);
    if (!c) return kNoVoice;
    int ch = startOn(-1, c, loop);
    // The count doubles from 32 through 64 and 128 to 256, and the sound is then tried once more.
    if (ch < 0 && static_cast<int>(owner_.size()) < kMaxChannels) {
        // Every channel sounds: make more.
        int count = std::min(kMaxChannels, static_cast<int>(owner_.size()) * 2);
        owner_.resize(static_cast<std::size_t>(Mix_AllocateChannels(count)), -1);
        ch = startOn(-1, c, loop);
    }
    if (ch < 0) return kNoVoice;
    Mix_Volume(ch, mixVolume(volume));
    int id = next_++;
    // The mixer picked this channel as free, so a voice still noted on it has finished and its
    // record can go.
    int previous = owner_[static_cast<std::size_t>(ch)];
    if (previous >= 0) voices_.erase(previous);
    owner_[static_cast<std::size_t>(ch)] = id;
    voices_[id] = {ch, c, loop};
    return id;
}

void SdlAudioBackend::stop(int voice) {
    int ch = channelOf(voice);
    if (ch >= 0) {
        Mix_HaltChannel(ch);
        owner_[static_cast<std::size_t>(ch)] = -1;
    }
    voices_.erase(voice);
}

void SdlAudioBackend::pause(int voice) {
    if (int ch = channelOf(voice); ch >= 0) Mix_Pause(ch);
}

void SdlAudioBackend::resume(int voice) {
    if (int ch = channelOf(voice); ch >= 0) Mix_Resume(ch);
}

void SdlAudioBackend::rewind(int voice) {
    int ch = channelOf(voice);
    if (ch < 0) return;
    const Voice& v = voices_.at(voice);
    // Starting a channel again clears its pause, so the state is read first and restored after.
    bool paused = Mix_Paused(ch) != 0;
    int volume = Mix_Volume(ch, -1);
    startOn(ch, v.chunk, v.loop);
    Mix_Volume(ch, volume);
    if (paused) Mix_Pause(ch);
}

void SdlAudioBackend::setVolume(int voice, float volume) {
    if (int ch = channelOf(voice); ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

AudioBackend::VoiceState SdlAudioBackend::state(int voice) const {
    int ch = channelOf(voice);
    if (ch < 0) return VoiceState::Gone;
    return Mix_Paused(ch) ? VoiceState::Paused : VoiceState::Playing;
}

bool SdlAudioBackend::preload(const SoundFile& file) {
    return chunk(file) != nullptr;
}

void SdlAudioBackend::unload(const SoundFile& file) {
    auto it = chunks_.find(pathOf(file));
    if (it == chunks_.end()) return;
    // A sound still playing is stopped before it is freed.
    for (auto v = voices_.begin(); v != voices_.end();) {
        if (v->second.chunk == it->second) {
            // The channel is halted just when this voice still owns it, so another voice's sound
            // is not cut off.
            if (owner_[static_cast<std::size_t>(v->second.channel)] == v->first) {
                Mix_HaltChannel(v->second.channel);
                owner_[static_cast<std::size_t>(v->second.channel)] = -1;
            }
            v = voices_.erase(v);
        } else {
            ++v;
        }
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

}  // namespace eng
