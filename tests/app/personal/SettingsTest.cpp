// The settings: the volumes applied at once, kept in the local settings when a thumb is let
// go and read back after a restart; the store-review links; the version check.
#include "PersonalFixture.h"
#include "app/lobby/popui/SettingLayer.h"
#include "app/manager/LocalSettings.h"
#include "app/widgets/MyAudio.h"
#include "app/widgets/RichTextFormat.h"
#include "app/widgets/SoundMng.h"
#include "app/widgets/WidgetEvents.h"
#include "config/NetConfig.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/Slider.h"

namespace personaltest {
namespace {

using fw::SettingLayer;
using Slide = eng::Slider::EventType;

// Opens the settings screen and follows a volume from the slider to the audio, the local settings
// and the file on disk. drag plays the slider's events by hand: a change applies the volume and
// marks the settings as changed, and the release writes them. The volume is 0 to 100 on the slider
// and in the file, and 0 to 1 in the audio. Other tests cover the agreement links, the pages
// opened above the screen and the version check. The review flag has to be set before the screen
// opens, because the links are expected as soon as it does.
class Settings : public PersonalFixture {
  protected:
    SettingLayer* openSettings() { return open<SettingLayer>(SettingLayer::kPath); }
    // Drags a slider to the percent and lets it go.
    static void drag(SettingLayer* v, bool music, int percent, bool release = true) {
        // The same helper serves both sliders. With release false the thumb stays held, so the
        // change is applied but not yet written.
        auto* slider =
            dynamic_cast<eng::Slider*>(find(v, music ? "Slider_music" : "Slider_effect"));
        // An ASSERT leaves only this function, and it compiles here because drag returns void.
        ASSERT_NE(slider, nullptr);
        slider->setPercent(percent);
        // The handlers take the event as a plain int, so the scoped enum has to be cast.
        auto fire = [&](Slide e) {
            music ? v->onMusicSlider(static_cast<int>(e)) : v->onEffectSlider(static_cast<int>(e));
        };
        fire(Slide::ON_PERCENTAGE_CHANGED);
        if (release) fire(Slide::ON_SLIDEBALL_UP);
    }
    static float fill(const SettingLayer* v, const char* name) {
        return find(v, name)->getContentSize().width;
    }
    // A file that does not exist yet reads as empty text, so a search in it simply finds nothing.
    std::string settingsFile() const {
        return eng::FileUtils::getInstance()
            .getStringFromFile(fw::G::LocalData().filename())
            .value_or("");
    }
};

TEST(SettingsFill, SpansFromTwentyEightToTheWidthLessTwentyEight) {
    EXPECT_FLOAT_EQ(SettingLayer::fillWidth(440, 0), 28);
    // The fill runs over 440 - 2 * 28 = 384 points, so 40 percent gives 28 + 153.6 = 181.6.
    EXPECT_FLOAT_EQ(SettingLayer::fillWidth(440, 40), 28 + 384 * 0.4f);
    EXPECT_FLOAT_EQ(SettingLayer::fillWidth(440, 100), 412);
}

TEST_F(Settings, AFirstStartShowsBothVolumesFullAndAppliesThem) {
    auto* v = openSettings();
    // With nothing stored yet, both volumes count as 100 percent.
    EXPECT_EQ(dynamic_cast<eng::Slider*>(find(v, "Slider_effect"))->getPercent(), 100);
    EXPECT_FLOAT_EQ(fill(v, "Image_effectFill"), 412);
    EXPECT_FLOAT_EQ(fill(v, "Image_musicFill"), 412);
    EXPECT_FLOAT_EQ(fw::MyAudio::getInstance().getEffectsVolume(), 1.f);
    EXPECT_FLOAT_EQ(fw::MyAudio::getInstance().getBackgroundMusicVolume(), 1.f);
}

TEST_F(Settings, AVolumeTakesEffectAtOnceAndIsWrittenWhenTheThumbIsLetGo) {
    eng::audio::BackendScope<eng::RecordingAudioBackend> audio;
    auto* v = openSettings();
    // Still held: the audio already plays at 0.4 and the settings are marked as changed, but the
    // file does not have the key yet.
    drag(v, false, 40, false);
    EXPECT_FLOAT_EQ(fill(v, "Image_effectFill"), 28 + 384 * 0.4f);
    EXPECT_FLOAT_EQ(fw::MyAudio::getInstance().getEffectsVolume(), 0.4f);
    EXPECT_TRUE(fw::G::LocalData().isChanged());
    EXPECT_EQ(settingsFile().find("effectsVolume"), std::string::npos) << "written only on release";

    // The next click plays at the new volume.
    audio->clear();
    fw::G::SoundMng().playEffect("sound/click.mp3");
    // Checked first, because back() on an empty list is undefined.
    ASSERT_FALSE(audio->calls("play").empty());
    EXPECT_FLOAT_EQ(audio->calls("play").back().volume, 0.4f);

    // The percent is the same as before, but the release now writes the pending change and clears
    // the mark.
    drag(v, false, 40);
    EXPECT_FALSE(fw::G::LocalData().isChanged());
    EXPECT_NE(settingsFile().find("\"effectsVolume\":40"), std::string::npos) << settingsFile();

    // A drag that ends where it began marks nothing.
    drag(v, false, 40);
    EXPECT_FALSE(fw::G::LocalData().isChanged());

    // Silence is a value of its own: 0 must be written out and not treated as a missing setting.
    drag(v, true, 0);
    EXPECT_FLOAT_EQ(fw::MyAudio::getInstance().getBackgroundMusicVolume(), 0.f);
    EXPECT_NE(settingsFile().find("\"musicVolume\":0"), std::string::npos);
}

TEST_F(Settings, TheVolumesAreReadBackAfterARestart) {
    // drag releases the thumb here, so 25 is in the file before the restart.
    drag(openSettings(), true, 25);
    // The screens go before the process state they were built on, in the same order as in the
    // fixture's destructor.
    views.clear();
    fw::G::resetProcessForTests();
    fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
    // open adds screens to the scene member, so the new scene has to replace it there as well as
    // run.
    env.director().runWithScene(scene = eng::Scene::create("again"));
    auto* again = openSettings();
    EXPECT_EQ(dynamic_cast<eng::Slider*>(find(again, "Slider_music"))->getPercent(), 25);
    // The stored 25 percent reaches the audio as 0.25.
    EXPECT_FLOAT_EQ(fw::MyAudio::getInstance().getBackgroundMusicVolume(), 0.25f);
}

TEST_F(Settings, StoreReviewAddsTheAgreementLinksAndTheirEventsOpenThePages) {
    auto* plain = openSettings();
    EXPECT_EQ(plain->getResourceNode()->getChildByName("RichText_links"), nullptr);

    // The flag is set only now, so the screen above was built without the links and this one gets
    // them.
    fw::G::NetConfig().AppStoreReview = true;
    auto* v = openSettings();
    auto* links =
        dynamic_cast<fw::RichTextFormat*>(v->getResourceNode()->getChildByName("RichText_links"));
    ASSERT_NE(links, nullptr);
    EXPECT_NE(links->getData().find("ClickUserAgree"), std::string::npos);
    // The link text names an event, and sending that event on the bus does the same as a click on
    // it.
    fw::G::app().notify(fw::kClickUserAgree);
    EXPECT_NE(child(v, "UserAgreementLayer"), nullptr);
    fw::G::app().notify(fw::kClickPrivacy);
    EXPECT_NE(child(v, "PrivacyExplainLayer"), nullptr);
}

TEST_F(Settings, EntriesOpenTheirPagesAboveTheSettings) {
    auto* v = openSettings();
    v->onPanelAboutGame();
    // No clock step is needed between the two taps: unlike the personal centre, the settings open
    // both pages one right after the other.
    v->onPanelContactus();
    EXPECT_NE(child(v, "AboutGameLayer"), nullptr);
    auto* contact = child(v, "HelpDetailsLayer");
    ASSERT_NE(contact, nullptr);
    EXPECT_TRUE(shown(contact, "Panel_contact"));
}

TEST_F(Settings, TheVersionCheckSaysTheGameIsCurrentWhateverTheServerAnnounces) {
    // The update step has run before the lobby (and never runs on the desktop): the check
    // promises no update that a restart would not bring.
    auto* v = openSettings();
    const auto before = fw::G::NetConfig().AppVersion;
    // No announcement, version 3.1 and a far higher 99.9 must all give the same answer.
    for (const auto& announced :
         {std::optional<fw::AppVersionData>{}, std::optional<fw::AppVersionData>{{3, 1}},
          std::optional<fw::AppVersionData>{{99, 9}}}) {
        fw::G::NetConfig().AppVersion = announced;
        v->onPanelCheckVersion();
        EXPECT_EQ(lastToast(), "游戏是最新版本");
    }
    // Puts back the announced version that the loop replaced.
    fw::G::NetConfig().AppVersion = before;
}

}  // namespace
}  // namespace personaltest
