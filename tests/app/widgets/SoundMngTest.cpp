/*
 * Checks the sound manager, and the audio layer it plays through, by reading the calls and voices
 * kept by a recording backend. The parameterised suite runs every case on a desktop and a phone
 * target, because unblocking music and repeating a sound differ between them; a second suite
 * covers rules of the desktop variant alone. The audio instance and the process state are shared,
 * so the fixtures reset the audio instance on both sides of each test. Stored settings are changed
 * through the local settings, and their effect is read from the voices.
 */
#include <gtest/gtest.h>

#include <set>

#include "G.h"
#include "app/language/ToastProbe.h"
#include "app/manager/LocalSettings.h"
#include "app/widgets/MyAudio.h"
#include "app/widgets/SoundMng.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Platform.h"
#include "support/TestEnv.h"

namespace {

using Recorder = eng::audio::BackendScope<eng::RecordingAudioBackend>;

// A sound manager over a recording backend, with fresh local settings, on a platform.
class SoundMngTest : public ::testing::TestWithParam<int> {
  protected:
    // The members are built before this body runs, so the audio instance is dropped once the
    // target platform and the recorder are in place, and the next one is created under them.
    SoundMngTest() : target_(GetParam()) {
        fw::G::resetProcessForTests();
        fw::G::process().localData = fw::LocalSettings::create();
        fw::MyAudio::resetInstance();
    }
    ~SoundMngTest() override {
        // The body of a destructor runs before its members go, so the audio instance is dropped
        // while the backend and the platform are still there.
        fw::MyAudio::resetInstance();
        fw::G::resetProcessForTests();
    }
    fw::LocalSettings& settings() { return fw::G::LocalData(); }
    bool desktop() const { return GetParam() == eng::platform::kWindows; }
    // The voice of the music last started.
    int music() { return rec->calls("play").back().voice; }

    // Declared first, so the platform is set before the other members are built and is given back
    // after they are gone.
    eng::platform::TargetScope target_;
    fwtest::TestEnv env;
    Recorder rec;
    fw::SoundMng sound;
};

// gtest needs a distinct name for each parameter, so the two targets get different words.
INSTANTIATE_TEST_SUITE_P(Platforms, SoundMngTest,
                         ::testing::Values(eng::platform::kWindows, eng::platform::kAndroid),
                         [](const auto& info) { return info.param == 0 ? "desktop" : "phone"; });

TEST_P(SoundMngTest, MusicOffOnlyRemembersAndTurningItOnStartsFromTheBeginning) {
    settings().setMusicEnabled(false);
    sound.playBgMusic("res/sound/bg.mp3");
    EXPECT_TRUE(rec->played().empty());
    EXPECT_EQ(sound.getPlayPath(), "res/sound/bg.mp3");
    sound.playBgMusic("   ");  // blank: ignored
    EXPECT_EQ(sound.getPlayPath(), "res/sound/bg.mp3");

    // Turning music on both stores the setting and starts the remembered path, which also shows
    // that the blank path did not replace it.
    sound.setLocalMusicEnabled(true);
    EXPECT_TRUE(settings().getMusicEnabled());
    ASSERT_EQ(rec->played(), std::vector<std::string>{"res/sound/bg.mp3"});
    EXPECT_TRUE(rec->calls("play").back().loop);
    EXPECT_TRUE(fw::MyAudio::getInstance().isBackgroundMusicPlaying());

    // Away and back: the music pauses and comes back.
    sound.applicationDidEnterBackground();
    EXPECT_FALSE(fw::MyAudio::getInstance().isBackgroundMusicPlaying());
    sound.applicationWillEnterForeground();
    EXPECT_TRUE(fw::MyAudio::getInstance().isBackgroundMusicPlaying());

    sound.setLocalMusicEnabled(false);
    // Turning music off ends the voice instead of pausing it. The log of calls keeps the old play
    // entry, so music() can still name the voice that is gone.
    EXPECT_EQ(rec->voice(music()), nullptr);
    EXPECT_EQ(sound.getPlayPath(), "res/sound/bg.mp3");  // still remembered
}

TEST_P(SoundMngTest, MusicTakesTheStoredVolume) {
    // Volumes are stored as percentages and reach the voice as fractions: 40 becomes 0.4.
    settings().setMusicVolume(40);
    sound.playBgMusic("res/sound/bg.mp3");
    EXPECT_FLOAT_EQ(rec->voice(music())->volume, 0.4f);
}

TEST_P(SoundMngTest, BlockedMusicStaysPausedThroughBackgroundAndForeground) {
    sound.playBgMusic("res/sound/bg.mp3");
    // The id is taken once, so the checks below follow the same voice and a restart under a new
    // one would not pass.
    int voice = music();
    sound.forbidMusicEnabled(true);
    EXPECT_TRUE(rec->voice(voice)->paused);
    sound.applicationDidEnterBackground();
    // Coming to the foreground normally resumes the music, but the block outranks it.
    sound.applicationWillEnterForeground();
    EXPECT_TRUE(rec->voice(voice)->paused);
    sound.playBgMusic("res/sound/other.mp3");  // remembered, not started while blocked
    EXPECT_EQ(rec->played().size(), 1u);

    // Clears the log so that only the rewind caused by unblocking is counted; the voices
    // themselves survive a clear.
    rec->clear();
    sound.forbidMusicEnabled(false);
    EXPECT_FALSE(rec->voice(voice)->paused);
    // Phones rewind the music; the desktop service has no rewind.
    EXPECT_EQ(rec->calls("rewind").size(), desktop() ? 0u : 1u);
}

TEST_P(SoundMngTest, EffectsFollowTheMuteTheSwitchesAndTheStoredVolume) {
    sound.notEnableEffect = true;
    // Refusals come in two forms: nothing for the mute or an empty path, and -1 when one of the
    // switches is off.
    EXPECT_EQ(sound.playEffect("sound/click.mp3"), std::nullopt);
    sound.notEnableEffect = false;
    EXPECT_EQ(sound.playEffect(""), std::nullopt);

    settings().setEffectsVolume(50);
    auto first = sound.playEffect("sound/a.mp3", true);
    ASSERT_TRUE(first);
    EXPECT_GE(*first, 0);
    EXPECT_FLOAT_EQ(rec->voice(*first)->volume, 0.5f);
    settings().setEffectsVolume(20);
    auto second = sound.playEffect("sound/b.mp3");
    EXPECT_FLOAT_EQ(rec->voice(*second)->volume, 0.2f);
    EXPECT_FLOAT_EQ(rec->voice(*first)->volume, 0.2f);  // effects playing follow too

    sound.setLocalEffectEnabled(false);
    EXPECT_EQ(sound.playEffect("sound/click.mp3"), -1);
    // The first switch goes back on before the second goes off, so each -1 has a single cause.
    sound.setLocalEffectEnabled(true);
    sound.setEffectSwitch(false);
    EXPECT_EQ(sound.playEffect("sound/click.mp3"), -1);
    // Only a.mp3 and b.mp3 reached the backend; the four refused calls left no trace.
    EXPECT_EQ(rec->played().size(), 2u);
}

TEST_P(SoundMngTest, TableRowsPickOnePathAndRetriggerOnlyOnPhones) {
    // The fixed seed makes the picks repeatable, and twenty of them give both paths of the row
    // room to appear. Comparing whole sets also rules out a third path.
    eng::random().seed(7);
    std::set<std::string> picked;
    for (int i = 0; i < 20; ++i) {
        sound.playSoundById(10001);
        picked.insert(rec->played().back());
        EXPECT_TRUE(rec->calls("play").back().loop);
    }
    EXPECT_EQ(picked, (std::set<std::string>{"sound/baitian.mp3", "sound/baitian2.mp3"}));

    rec->clear();
    sound.playSoundById(10003);
    // A repeat while the sound is still playing starts it again on phones, giving 2, and is
    // ignored on the desktop, giving 1.
    sound.playSoundById(10003);
    EXPECT_EQ(rec->played().size(), desktop() ? 1u : 2u);
    // Once the voice has ended the desktop plays the sound again, so both counts rise by one: 1 to
    // 2 and 2 to 3.
    rec->finish(rec->calls("play").back().voice);
    sound.playSoundById(10003);
    EXPECT_EQ(rec->played().size(), desktop() ? 2u : 3u);

    rec->clear();
    eng::logging::Capture log;
    EXPECT_EQ(sound.getSoundById(99), nullptr);
    EXPECT_TRUE(log.contains("没有找到ID为 99 的音效文件"));
    sound.playSoundById(99);
    EXPECT_TRUE(rec->played().empty());
}

TEST_P(SoundMngTest, CommonEffectsPreloadWithAndWithoutTheNativePreload) {
    int calls = 0;
    sound.preloadAllEffectAnsyc([&](bool ok) {
        EXPECT_TRUE(ok);
        ++calls;
    });
    env.runFrames(7);
    EXPECT_EQ(calls, 0);  // 8 files, one report per frame
    // Twelve frames in all are more than the eight reports need, so a callback made per file or
    // repeated would show here.
    env.runFrames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rec->calls("preload").size(), 8u);

    // A new instance has no memory of the files preloaded above, so all eight are requested again.
    fw::MyAudio::resetInstance();
    rec->clear();
    // This switch outlives the fixture, so it is turned back on at the end for the tests that
    // follow.
    eng::audio::setAsyncPreload(false);
    sound.preloadAllEffectAnsyc([&](bool) { ++calls; });
    EXPECT_EQ(rec->calls("preload").size(), 8u);  // at once
    env.runFrames(10);
    // Still 1 from the first round: without the native preload the callback is not called, even
    // after ten frames.
    EXPECT_EQ(calls, 1);
    eng::audio::setAsyncPreload(true);
}

TEST_P(SoundMngTest, AFileReportedNotLoadedIsPreloadedAgain) {
    rec->refuse("sound/bad.mp3");
    auto& audio = fw::MyAudio::getInstance();
    audio.preloadEffectAnsyc({"sound/bad.mp3", "sound/good.mp3", "sound/later.mp3"}, {});
    EXPECT_EQ(audio.preloadState("sound/later.mp3"), true);  // handed over counts
    audio.preloadEffect("sound/later.mp3");
    // Nothing reaches the backend before the first frame, and the single preload is skipped
    // because the file already counts as loaded.
    EXPECT_TRUE(rec->calls("preload").empty());
    env.runFrames(4);
    EXPECT_EQ(audio.preloadState("sound/bad.mp3"), false);
    rec->clear();
    audio.preloadEffect("sound/bad.mp3");
    audio.preloadEffect("sound/good.mp3");
    // The refused file is requested again, while the one that loaded is not.
    ASSERT_EQ(rec->calls("preload").size(), 1u);
    EXPECT_EQ(rec->calls("preload")[0].name, "sound/bad.mp3");
}

// The desktop variant's own rules.
class DesktopAudioTest : public ::testing::Test {
  protected:
    DesktopAudioTest() { fw::MyAudio::resetInstance(); }
    ~DesktopAudioTest() override { fw::MyAudio::resetInstance(); }
    eng::platform::TargetScope target{eng::platform::kWindows};
    fwtest::TestEnv env;
    Recorder rec;
};

TEST_F(DesktopAudioTest, MusicVolumeEffectsRegisterAndEndedIds) {
    auto& audio = fw::MyAudio::getInstance();
    // The isDestroyed checks below mean something only where the variant offers them, so the test
    // stops here otherwise.
    ASSERT_TRUE(audio.offersIsDestroyed());
    // The volume is set before any music exists and has to be kept for the music started next.
    audio.setBackgroundMusicVolume(0.3f);
    auto first = audio.playBackgroundMusic("sound/a.mp3");
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(rec->voice(*first)->volume, 0.3f);
    auto second = audio.playBackgroundMusic("sound/b.mp3");
    EXPECT_EQ(rec->voice(*first), nullptr);  // a second music replaces the first

    int effect = audio.playEffect("sound/x.mp3", true);
    EXPECT_EQ(audio.isDestroyed(effect), false);
    // Stopping the effects must leave the music alone, as the two checks after the effect's own
    // show.
    audio.stopAllEffects();
    EXPECT_EQ(audio.isDestroyed(effect), true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_NE(rec->voice(*second), nullptr);

    EXPECT_EQ(audio.isDestroyed(4242), true);  // never started here
    // The answer has three states: false while playing, true once ended or for an unknown id, and
    // nothing when no id is given.
    EXPECT_EQ(audio.isDestroyed(std::nullopt), std::nullopt);
    int shot = audio.playEffect("sound/y.mp3");
    // Runs a tenth of a second past the backend's default length for a one-shot, so the effect
    // ends by itself.
    env.runFor(eng::SilentAudioBackend::kDefaultOneShotSeconds + 0.1f);
    EXPECT_EQ(audio.isDestroyed(shot), true);  // ended effects leave the register
    audio.stopEffect(std::nullopt);            // nothing for an absent id
}

// Uses the manager that G holds, with a frame started, so the missing id can be seen as a toast
// and not only in the log.
TEST(SoundMngToast, AMissingIdShowsItsToast) {
    fwtest::TestEnv env;
    fw::G::resetProcessForTests();
    fw::G::startFrame();
    env.runFrames(1);
    fw::G::SoundMng().playSoundById(99);
    EXPECT_EQ(fwtest::toastTexts(), std::vector<std::string>{"没有找到ID为 99 的音效文件"});
    fw::G::resetProcessForTests();
}

}  // namespace
