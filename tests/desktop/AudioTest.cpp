// Sound on the desktop: voices on the mixer when a device opens (the dummy device under
// the virtual display), the silent backend when none does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "DesktopSupport.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"

namespace {

using namespace dtest;
using State = eng::AudioBackend::VoiceState;

// Half a second of a 440 Hz tone, 16-bit mono PCM.
std::string toneFile(const std::string& dir) {
    // Makes 11025 samples, which is 22050 bytes of data at two bytes each.
    const int rate = 22050, samples = rate / 2;
    std::string data;
    for (int i = 0; i < samples; ++i) {
        auto s = static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate));
        data.push_back(static_cast<char>(s & 0xff));
        data.push_back(static_cast<char>((s >> 8) & 0xff));
    }
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    // The RIFF size counts what follows its own field: 36 bytes of headers plus the data, here
    // 22086. The byte rate is 22050 * 2 because one mono 16-bit sample takes two bytes.
    std::string wav = "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " +
                      u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) +
                      "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
    std::string path = dir + "tone.wav";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary) << wav;
    return path;
}

// Sets an environment variable for one scope and puts the earlier value back, or removes the
// variable if there was none. The old text is copied before setenv, which may invalidate the
// pointer from getenv.
class EnvScope {
  public:
    EnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~EnvScope() { old_.empty() ? ::unsetenv(name_) : ::setenv(name_, old_.c_str(), 1); }

  private:
    // Kept as a pointer, so the name must outlive the scope; the tests pass literals.
    const char* name_;
    std::string old_;
};

TEST(DesktopAudio, VoicesPlayPauseRewindAndStopOnTheMixer) {
    // Declared before Desk so that the driver is set when the host opens audio and restored only
    // after Desk is gone.
    EnvScope driver("SDL_AUDIODRIVER", "dummy");
    Desk d(true);
    ASSERT_TRUE(d.host);
    ASSERT_TRUE(d.host->hasAudio());
    eng::AudioBackend& b = eng::audio::backend();
    eng::SoundFile tone{"sound/tone.wav", toneFile(d.env.writable())};

    EXPECT_TRUE(b.preload(tone));
    EXPECT_FALSE(b.preload({"sound/none.mp3", ""}));
    EXPECT_EQ(b.play({"sound/none.mp3", ""}, false, 1.f), eng::AudioBackend::kNoVoice);

    // Looped, because the tone lasts half a second and a voice that ended by itself would spoil
    // the state checks.
    int music = b.play(tone, true, 0.5f);
    ASSERT_NE(music, eng::AudioBackend::kNoVoice);
    EXPECT_EQ(b.state(music), State::Playing);
    b.pause(music);
    EXPECT_EQ(b.state(music), State::Paused);
    // Rewinding a paused voice does not start it.
    b.rewind(music);
    EXPECT_EQ(b.state(music), State::Paused);
    b.resume(music);
    b.setVolume(music, 0.2f);
    EXPECT_EQ(b.state(music), State::Playing);
    b.stop(music);
    EXPECT_EQ(b.state(music), State::Gone);
    b.pause(music);  // gone: nothing happens
    EXPECT_EQ(b.state(12345), State::Gone);

    // More voices at once than the mixer starts with.
    std::vector<int> many;
    for (int i = 0; i < 40; ++i) many.push_back(b.play(tone, true, 0.1f));
    for (int v : many) EXPECT_EQ(b.state(v), State::Playing);
    // Unloading a sound that plays stops its voices first.
    b.unload(tone);
    for (int v : many) EXPECT_EQ(b.state(v), State::Gone);
    EXPECT_NE(b.play(tone, false, 1.f), eng::AudioBackend::kNoVoice);  // loads again
}

TEST(DesktopAudio, WithoutASoundDeviceTheGameStaysSilentAndWorks) {
    EnvScope driver("SDL_AUDIODRIVER", "no-such-driver");
    Desk d(true);
    ASSERT_TRUE(d.host);
    // The host itself still comes up; only its audio is missing, and the silent backend stands
    // behind the engine's calls below.
    EXPECT_FALSE(d.host->hasAudio());
    EXPECT_NE(dynamic_cast<eng::SilentAudioBackend*>(&eng::audio::backend()), nullptr);
    auto& engine = eng::SimpleAudioEngine::getInstance();
    engine.playBackgroundMusic("sound/bgm.mp3", true);
    engine.playEffect("sound/click.mp3");
    engine.stopBackgroundMusic();
    d.frame();
}

}  // namespace
