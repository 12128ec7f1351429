/*
 * Plays music and effects through one interface with two variants, and getInstance picks the
 * variant once and keeps it in a static slot. The phone variant holds no playback state and
 * forwards to the engine's singleton. The desktop variant addresses sounds by audio id, so it
 * keeps the current music's id, a map of started effects and both volumes itself. Preloading is
 * common to both: the base class records results per path and calls preloadFile or passes
 * engineKind to reach the right service. That record is shared with the asynchronous reports,
 * which may arrive after the instance has been reset.
 */
#include "app/widgets/MyAudio.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"

namespace fw {

namespace {

// Phones: the simple service.
class PhoneAudio final : public MyAudio {
  public:
    std::optional<int> playBackgroundMusic(const std::string& path, bool loop) override {
        engine().playBackgroundMusic(path, loop);
        // The simple service is controlled without ids, so there is none to hand out.
        return std::nullopt;
    }
    bool isBackgroundMusicPlaying() override { return engine().isBackgroundMusicPlaying(); }
    void stopBackgroundMusic() override { engine().stopBackgroundMusic(); }
    void pauseBackgroundMusic() override { engine().pauseBackgroundMusic(); }
    void resumeBackgroundMusic() override { engine().resumeBackgroundMusic(); }
    void rewindBackgroundMusic() override { engine().rewindBackgroundMusic(); }
    float getBackgroundMusicVolume() override { return engine().getBackgroundMusicVolume(); }
    void setBackgroundMusicVolume(float v) override { engine().setBackgroundMusicVolume(v); }
    void unloadEffect(const std::string& path) override { engine().unloadEffect(path); }
    int playEffect(const std::string& path, bool loop) override {
        return engine().playEffect(path, loop);
    }
    void stopEffect(std::optional<int> id) override {
        if (id) engine().stopEffect(*id);
    }
    float getEffectsVolume() override { return engine().getEffectsVolume(); }
    void setEffectsVolume(float v) override { engine().setEffectsVolume(v); }
    void stopAllEffects() override { engine().stopAllEffects(); }

  protected:
    void preloadFile(const std::string& path) override { engine().preloadEffect(path); }
    int engineKind() const override { return 1; }

  private:
    static eng::SimpleAudioEngine& engine() { return eng::SimpleAudioEngine::getInstance(); }
};

// The desktop build: the per-id service, one music at a time and a register of effects.
class DesktopAudio final : public MyAudio {
  public:
    using Engine = eng::AudioEngine;

    std::optional<int> playBackgroundMusic(const std::string& path, bool loop) override {
        // The old music is stopped before the new one is tried, so a failed start leaves silence
        // and an empty music_.
        stopBackgroundMusic();
        // Passing the kept volume makes a volume set while nothing was playing count for the next
        // music.
        int id = Engine::play2d(path, loop, musicVolume_);
        if (id == Engine::kInvalidAudioId) return std::nullopt;
        music_ = id;
        return id;
    }
    bool isBackgroundMusicPlaying() override {
        // Paused music answers false, although music_ still holds its id and resume works on it.
        return music_ && Engine::getState(*music_) == Engine::State::Playing;
    }
    void stopBackgroundMusic() override {
        if (!music_) return;
        int id = *music_;
        // The id is forgotten before the engine is called, so a second stop does nothing.
        music_.reset();
        Engine::stop(id);
    }
    void pauseBackgroundMusic() override {
        if (music_) Engine::pause(*music_);
    }
    void resumeBackgroundMusic() override {
        if (music_) Engine::resume(*music_);
    }
    void rewindBackgroundMusic() override {}
    float getBackgroundMusicVolume() override { return musicVolume_; }
    void setBackgroundMusicVolume(float v) override {
        musicVolume_ = v;
        if (music_) Engine::setVolume(*music_, v);
    }
    void unloadEffect(const std::string& /*path*/) override {}
    int playEffect(const std::string& path, bool loop) override {
        sweep();
        int id = Engine::play2d(path, loop, effectsVolume_);
        // A start that failed is returned to the caller but not registered, so the register holds
        // real ids only.
        if (id != Engine::kInvalidAudioId) effects_[id] = path;
        return id;
    }
    void stopEffect(std::optional<int> id) override {
        if (!id) return;
        // Once the id is out of the register, isDestroyed answers true for it without waiting for
        // the engine.
        effects_.erase(*id);
        Engine::stop(*id);
    }
    float getEffectsVolume() override { return effectsVolume_; }
    void setEffectsVolume(float v) override {
        sweep();
        // The value is kept as well as applied, because playEffect starts later effects with it.
        effectsVolume_ = v;
        for (const auto& [id, path] : effects_) Engine::setVolume(id, v);
    }
    void stopAllEffects() override {
        // The register is emptied before any stop, and the loop walks a local map, so nothing done
        // to effects_ meanwhile can disturb it. The clear is needed because a moved-from map has
        // no guaranteed content. The music's id is not in this map, so the music is untouched.
        auto started = std::move(effects_);
        effects_.clear();
        for (const auto& [id, path] : started) Engine::stop(id);
    }
    bool offersIsDestroyed() const override { return true; }
    std::optional<bool> isDestroyed(std::optional<int> id) override {
        if (!id) return std::nullopt;
        // Without the sweep, an effect that ended by itself would still be counted as alive.
        sweep();
        return effects_.count(*id) == 0;
    }

  protected:
    void preloadFile(const std::string& path) override { Engine::preload(path); }
    int engineKind() const override { return 2; }

  private:
    // Keeps in the register only the effects the engine still knows, so an effect that
    // has ended leaves it before anything reads it.
    void sweep() {
        // erase returns the following iterator, so the loop must not advance again after removing
        // an entry.
        for (auto it = effects_.begin(); it != effects_.end();) {
            it = Engine::getState(it->first) == Engine::State::Error ? effects_.erase(it)
                                                                     : std::next(it);
        }
    }

    // Empty until a music starts and again after a stop. A music that ends by itself leaves its id
    // here until the next stop or play.
    std::optional<int> music_;
    std::map<int, std::string> effects_;  // efffectMap: audio id -> file path
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

// Returns the owning pointer by reference, so that getInstance can fill it and resetInstance can
// empty the same one.
std::unique_ptr<MyAudio>& slot() {
    static std::unique_ptr<MyAudio> instance;
    return instance;
}

}  // namespace

MyAudio& MyAudio::getInstance() {
    auto& s = slot();
    if (!s) {
        // Any name other than exactly "windows" gets the phone variant.
        if (eng::platform::name() == "windows") {
            s = std::make_unique<DesktopAudio>();
        } else {
            s = std::make_unique<PhoneAudio>();
        }
    }
    return *s;
}

// References obtained from getInstance earlier are dangling after this, so callers must fetch the
// instance again.
void MyAudio::resetInstance() {
    slot().reset();
}

void MyAudio::preloadEffect(const std::string& path) {
    auto it = preloaded_->find(path);
    // An entry of false, left by a failed asynchronous report, does not stop here: the file is
    // tried again.
    if (it != preloaded_->end() && it->second) return;
    // preloadFile reports no result, so the true stored next means that the preload was requested.
    preloadFile(path);
    (*preloaded_)[path] = true;
}

// Tells three cases apart: nothing for a path not yet taken, true for one taken or loaded, false
// for one reported as failed.
std::optional<bool> MyAudio::preloadState(const std::string& path) const {
    auto it = preloaded_->find(path);
    if (it == preloaded_->end()) return std::nullopt;
    return it->second;
}

void MyAudio::preloadEffectAnsyc(const std::vector<std::string>& paths,
                                 std::function<void(bool)> handler) {
    if (!eng::audio::hasAsyncPreload()) {
        eng::logInfo("MyAudio: the native preLoadSoundAnsyc is missing, preloading at once");
        for (const auto& p : paths) preloadEffect(p);
        return;
    }
    // Marked before the reports arrive, so a preloadEffect in the meantime does not load the same
    // file twice. Each report then overwrites the mark with the real result.
    for (const auto& p : paths) (*preloaded_)[p] = true;
    // Held by shared pointer so that copies of the callback count together.
    auto reports = std::make_shared<std::size_t>(0);
    std::size_t total = paths.size();
    // The register outlives a reset instance only as long as a report still needs it.
    auto registerOf = preloaded_;
    // The callback captures the shared register instead of `this`, which may be gone by the time a
    // report comes.
    eng::audio::preloadAsync(
        engineKind(), paths,
        [registerOf, reports, total, handler](const std::string& path, bool loaded) {
            eng::logInfo("preLoadSoundAnsyc: " + path + " " + (loaded ? "true" : "false"));
            (*registerOf)[path] = loaded;
            ++*reports;
            // With three paths the handler runs on the third report. It gets true even if a file
            // failed, so failures have to be looked up with preloadState.
            if (handler && *reports == total) handler(true);
        });
}

}  // namespace fw
