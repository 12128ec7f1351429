/*
 * Makes no sound but keeps time for its voices, so that they start, pause and end by the clock. No
 * timer runs: a voice stores the moment it ends, and live() and voice() compare that with the
 * clock when asked. While a voice is paused, its remaining time counts instead.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/base/Clock.h"

namespace eng {

namespace {
double now() {
    return clock().monotonic();
}
}  // namespace

int SilentAudioBackend::play(const SoundFile& file, bool loop, float volume) {
    if (file.name.empty()) return kNoVoice;
    int id = next_++;
    Voice v;
    v.name = file.name;
    v.loop = loop;
    v.volume = volume;
    v.endsAt = now() + oneShotSeconds_;
    voices_[id] = v;
    return id;
}

SilentAudioBackend::Voice* SilentAudioBackend::live(int id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return nullptr;
    const Voice& v = it->second;
    // Looping and paused voices do not run out; the endsAt of a paused one is out of date until
    // resume() sets it anew.
    if (!v.loop && !v.paused && now() >= v.endsAt) {
        voices_.erase(it);
        return nullptr;
    }
    return &it->second;
}

const SilentAudioBackend::Voice* SilentAudioBackend::voice(int id) const {
    auto it = voices_.find(id);
    if (it == voices_.end()) return nullptr;
    const Voice& v = it->second;
    // This must stay the same test as in live(); being const, it leaves the ended voice in the
    // map.
    if (!v.loop && !v.paused && now() >= v.endsAt) return nullptr;
    return &v;
}

void SilentAudioBackend::stop(int voice) {
    voices_.erase(voice);
}

void SilentAudioBackend::pause(int voice) {
    Voice* v = live(voice);
    if (!v || v->paused) return;
    v->paused = true;
    // With an end at 12, a pause at 11.5 keeps 0.5, and a resume at 20 moves the end to 20.5.
    v->remaining = v->endsAt - now();
}

void SilentAudioBackend::resume(int voice) {
    Voice* v = live(voice);
    if (!v || !v->paused) return;
    v->paused = false;
    v->endsAt = now() + v->remaining;
}

void SilentAudioBackend::rewind(int voice) {
    Voice* v = live(voice);
    if (!v) return;
    if (v->paused) {
        // A paused voice gets its full length back as remaining time, which starts to run at
        // resume().
        v->remaining = oneShotSeconds_;
    } else {
        v->endsAt = now() + oneShotSeconds_;
    }
}

void SilentAudioBackend::setVolume(int voice, float volume) {
    if (Voice* v = live(voice)) v->volume = volume;
}

AudioBackend::VoiceState SilentAudioBackend::state(int voice) const {
    const Voice* v = this->voice(voice);
    if (!v) return VoiceState::Gone;
    return v->paused ? VoiceState::Paused : VoiceState::Playing;
}

bool SilentAudioBackend::preload(const SoundFile& file) {
    if (file.name.empty()) return false;
    cache_.insert(file.name);
    return true;
}

void SilentAudioBackend::unload(const SoundFile& file) {
    cache_.erase(file.name);
}

}  // namespace eng
