/*
 * Logs each backend call and passes it on to the silent backend, which keeps the voices and the
 * cache. Calls with a result are logged once it is known, the others before they are carried out,
 * so even a call on a voice that is gone leaves an entry.
 */
#include "engine/audio/RecordingAudioBackend.h"

namespace eng {

void RecordingAudioBackend::log(std::string op, int voice, std::string name, bool loop,
                                float volume, bool ok) {
    calls_.push_back(Call{std::move(op), voice, std::move(name), loop, volume, ok});
}

int RecordingAudioBackend::play(const SoundFile& file, bool loop, float volume) {
    // A refused file does not reach the silent backend and uses up no voice number; its log entry
    // has kNoVoice as the voice, while ok stays true.
    int voice = refused_.count(file.name) ? kNoVoice : SilentAudioBackend::play(file, loop, volume);
    log("play", voice, file.name, loop, volume);
    return voice;
}

void RecordingAudioBackend::stop(int voice) {
    log("stop", voice);
    SilentAudioBackend::stop(voice);
}

void RecordingAudioBackend::pause(int voice) {
    log("pause", voice);
    SilentAudioBackend::pause(voice);
}

void RecordingAudioBackend::resume(int voice) {
    log("resume", voice);
    SilentAudioBackend::resume(voice);
}

void RecordingAudioBackend::rewind(int voice) {
    log("rewind", voice);
    SilentAudioBackend::rewind(voice);
}

void RecordingAudioBackend::setVolume(int voice, float volume) {
    log("volume", voice, {}, false, volume);
    SilentAudioBackend::setVolume(voice, volume);
}

bool RecordingAudioBackend::preload(const SoundFile& file) {
    // Refusal is tested first, so a refused name is not added to the cache.
    bool ok = !refused_.count(file.name) && SilentAudioBackend::preload(file);
    log("preload", kNoVoice, file.name, false, 0.f, ok);
    return ok;
}

void RecordingAudioBackend::unload(const SoundFile& file) {
    log("unload", kNoVoice, file.name);
    SilentAudioBackend::unload(file);
}

std::vector<RecordingAudioBackend::Call> RecordingAudioBackend::calls(const std::string& op) const {
    std::vector<Call> out;
    for (const auto& c : calls_) {
        if (c.op == op) out.push_back(c);
    }
    return out;
}

std::vector<std::string> RecordingAudioBackend::played() const {
    std::vector<std::string> out;
    for (const auto& c : calls_) {
        // Goes by the op alone, so a play that gave kNoVoice is listed too.
        if (c.op == "play") out.push_back(c.name);
    }
    return out;
}

}  // namespace eng
