/*
 * Holds the one installed backend and, on top of it, the service that plays sounds by id. An id is
 * the backend's own voice number; the service adds a map from id to last volume, and methods
 * taking an id reach the backend only when the map holds it. Each install raises a generation
 * count, and sync() empties the map when that count has moved, so the map must be synced before it
 * is used. Paths given to preloadAsync are loaded one by one from the scheduler.
 */
#include "engine/audio/AudioEngine.h"

#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"

namespace eng {

// ---- the installed backend

namespace audio {

namespace {

struct Installed {
    std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    unsigned generation = 1;
    bool asyncPreload = true;
};

Installed& installed() {
    static Installed i;
    return i;
}

}  // namespace

AudioBackend& backend() {
    return *installed().backend;
}

void install(std::unique_ptr<AudioBackend> b) {
    Installed& i = installed();
    i.backend = b ? std::move(b) : std::make_unique<SilentAudioBackend>();
    // Raised on every install, since a new backend may hand out voice numbers that the old one had
    // used.
    ++i.generation;
}

unsigned generation() {
    return installed().generation;
}

SoundFile resolve(const std::string& name) {
    return SoundFile{
        name, name.empty() ? std::string{} : FileUtils::getInstance().fullPathForFilename(name)};
}

bool hasAsyncPreload() {
    return installed().asyncPreload;
}
void setAsyncPreload(bool available) {
    installed().asyncPreload = available;
}

void preloadAsync(int /*kind*/, std::vector<std::string> paths, PreloadReport report) {
    // An empty list must end here: size() - 1 below would wrap to a huge repeat count.
    if (paths.empty()) return;
    // Both services share one cache: the kind only says which of them asked.
    auto job = std::make_shared<std::vector<std::string>>(std::move(paths));
    auto next = std::make_shared<std::size_t>(0);
    unsigned gen = generation();
    auto step = [job, next, gen, report](float) {
        if (*next >= job->size()) return;
        const std::string& path = (*job)[(*next)++];
        // After a change of backend the remaining paths are still reported, but as not loaded, and
        // the new backend is not asked.
        bool loaded = gen == generation() && backend().preload(resolve(path));
        if (report) report(path, loaded);
    };
    // Repeats come on top of the first run: three paths give 2 repeats and so three calls.
    auto repeats = static_cast<unsigned>(job->size() - 1);
    Director::getInstance()->getScheduler().schedule(step, nullptr, 0.f, repeats, 0.f, false, {});
}

}  // namespace audio

// ---- the per-id service

namespace {

struct Started {
    unsigned generation = 0;
    std::map<int, float> volumes;  // id -> volume, for every id this service started

    std::map<int, float>& sync() {
        if (generation != audio::generation()) {
            volumes.clear();
            generation = audio::generation();
        }
        return volumes;
    }
};

Started& started() {
    static Started s;
    return s;
}

bool known(int id) {
    return started().sync().count(id) != 0;
}

}  // namespace

int AudioEngine::play2d(const std::string& path, bool loop, float volume) {
    auto& ids = started().sync();
    // Ended sounds are dropped here, so the list stays as long as what plays.
    for (auto it = ids.begin(); it != ids.end();) {
        it = audio::backend().state(it->first) == AudioBackend::VoiceState::Gone ? ids.erase(it)
                                                                                 : std::next(it);
    }
    // Tested after the sweep, so a call with an empty path still drops ended sounds.
    if (path.empty()) return kInvalidAudioId;
    int id = audio::backend().play(audio::resolve(path), loop, volume);
    if (id == AudioBackend::kNoVoice) return kInvalidAudioId;
    ids[id] = volume;
    return id;
}

void AudioEngine::setVolume(int id, float volume) {
    if (!known(id)) return;
    // known() has just synced the map, so it can be used directly here.
    started().volumes[id] = volume;
    audio::backend().setVolume(id, volume);
}

float AudioEngine::getVolume(int id) {
    auto& ids = started().sync();
    auto it = ids.find(id);
    // An ended sound keeps its last volume here until the next play2d sweeps it out.
    return it == ids.end() ? 1.f : it->second;
}

void AudioEngine::pause(int id) {
    if (known(id)) audio::backend().pause(id);
}

void AudioEngine::resume(int id) {
    if (known(id)) audio::backend().resume(id);
}

void AudioEngine::stop(int id) {
    if (!known(id)) return;
    started().volumes.erase(id);
    audio::backend().stop(id);
}

void AudioEngine::stopAll() {
    // This must be a copy: the map is emptied before the loop that still needs the ids.
    auto ids = started().sync();
    started().volumes.clear();
    for (const auto& [id, volume] : ids) audio::backend().stop(id);
}

AudioEngine::State AudioEngine::getState(int id) {
    if (!known(id)) return State::Error;
    // An ended sound can still be in the map, so the backend's answer decides; Gone falls to the
    // default and becomes Error.
    switch (audio::backend().state(id)) {
        case AudioBackend::VoiceState::Playing:
            return State::Playing;
        case AudioBackend::VoiceState::Paused:
            return State::Paused;
        default:
            return State::Error;
    }
}

bool AudioEngine::preload(const std::string& path) {
    return !path.empty() && audio::backend().preload(audio::resolve(path));
}

void AudioEngine::uncache(const std::string& path) {
    if (!path.empty()) audio::backend().unload(audio::resolve(path));
}

}  // namespace eng
