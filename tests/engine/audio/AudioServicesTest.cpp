#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "support/TestEnv.h"

namespace {

using eng::AudioEngine;
using Recorder = eng::audio::BackendScope<eng::RecordingAudioBackend>;

TEST(AudioEngine, OneShotEndsAfterItsLengthLoopRunsUntilStopped) {
    fwtest::TestEnv env;
    Recorder rec;
    int shot = AudioEngine::play2d("sound/click.mp3");
    int loop = AudioEngine::play2d("sound/bg.mp3", true, 0.5f);
    ASSERT_NE(shot, AudioEngine::kInvalidAudioId);
    EXPECT_EQ(AudioEngine::getState(shot), AudioEngine::State::Playing);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(loop), 0.5f);

    env.runFor(eng::SilentAudioBackend::kDefaultOneShotSeconds + 0.1f);
    EXPECT_EQ(AudioEngine::getState(shot), AudioEngine::State::Error);
    EXPECT_EQ(AudioEngine::getState(loop), AudioEngine::State::Playing);

    AudioEngine::pause(loop);
    EXPECT_EQ(AudioEngine::getState(loop), AudioEngine::State::Paused);
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getState(loop), AudioEngine::State::Error);
    // An id nobody started is unknown.
    EXPECT_EQ(AudioEngine::getState(12345), AudioEngine::State::Error);
}

TEST(AudioEngine, RefusedFileGivesNoIdAndNewBackendForgetsOldIds) {
    fwtest::TestEnv env;
    int old = -1;
    {
        Recorder rec;
        rec->refuse("sound/missing.mp3");
        EXPECT_EQ(AudioEngine::play2d("sound/missing.mp3"), AudioEngine::kInvalidAudioId);
        EXPECT_EQ(AudioEngine::play2d(""), AudioEngine::kInvalidAudioId);
        old = AudioEngine::play2d("sound/bg.mp3", true);
    }
    Recorder fresh;
    EXPECT_EQ(AudioEngine::getState(old), AudioEngine::State::Error);
    AudioEngine::stop(old);
    EXPECT_TRUE(fresh->calls("stop").empty());
}

TEST(SimpleAudioEngine, OneMusicChannelAndOneVolumeForAllEffects) {
    fwtest::TestEnv env;
    Recorder rec;
    auto& audio = eng::SimpleAudioEngine::getInstance();
    audio.playBackgroundMusic("sound/a.mp3", true);
    audio.playBackgroundMusic("sound/b.mp3", true);
    ASSERT_EQ(rec->calls("stop").size(), 1u);  // the first music stopped
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.rewindBackgroundMusic();
    EXPECT_EQ(rec->calls("rewind").size(), 1u);

    int e1 = audio.playEffect("sound/x.mp3", true);
    int e2 = audio.playEffect("sound/y.mp3");
    audio.setEffectsVolume(0.25f);
    EXPECT_FLOAT_EQ(rec->voice(e1)->volume, 0.25f);
    EXPECT_FLOAT_EQ(rec->voice(e2)->volume, 0.25f);
    int e3 = audio.playEffect("sound/z.mp3");
    EXPECT_FLOAT_EQ(rec->voice(e3)->volume, 0.25f);

    audio.stopAllEffects();
    EXPECT_EQ(rec->voice(e1), nullptr);
    EXPECT_NE(rec->voice(rec->calls("play")[1].voice), nullptr);  // the music goes on
}

TEST(AsyncPreload, ReportsEveryFileOncePerFrameInOrder) {
    fwtest::TestEnv env;
    Recorder rec;
    rec->refuse("sound/bad.mp3");
    std::vector<std::pair<std::string, bool>> reports;
    eng::audio::preloadAsync(2, {"sound/a.mp3", "sound/bad.mp3", "sound/c.mp3"},
                             [&](const std::string& p, bool ok) { reports.emplace_back(p, ok); });
    EXPECT_TRUE(reports.empty());  // never inside the call
    env.runFrames(1);
    EXPECT_EQ(reports.size(), 1u);
    env.runFrames(5);
    using R = std::pair<std::string, bool>;
    EXPECT_EQ(
        reports,
        (std::vector<R>{{"sound/a.mp3", true}, {"sound/bad.mp3", false}, {"sound/c.mp3", true}}));
    EXPECT_TRUE(rec->isCached("sound/c.mp3"));
}

}  // namespace
