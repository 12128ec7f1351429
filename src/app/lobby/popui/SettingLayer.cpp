/*
 * Keeps two volume sliders, their fill bars, the audio player and the local settings in step, and
 * opens child pages for most of the other entries. Creation binds each slider to a Volume record
 * and sends the stored percent through apply, the same step that later slider changes take. The
 * agreement and privacy link events are heard only from the end of the enter transition.
 */
#include "app/lobby/popui/SettingLayer.h"

#include "G.h"
#include "app/lobby/popui/PersonalParts.h"
#include "app/lobby/popui/popPrivacyLayer.h"
#include "app/manager/LocalSettings.h"
#include "app/tools/Utilities.h"
#include "app/widgets/MyAudio.h"
#include "app/widgets/RichTextFormat.h"
#include "app/widgets/WidgetEvents.h"
#include "config/NetConfig.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<SettingLayer> registration(SettingLayer::kPath);

constexpr const char* kFont = "fonts/ziti.ttf";
constexpr const char* kContactTitle = "联系我们";
constexpr float kLinkGap = 20;
constexpr int kLinkDepth = 9;
// The store-review line: two links eight spaces apart.
constexpr const char* kReviewLinks =
    "<link {color=cc.c3b(255,0,0),eventName=\"ClickUserAgree\"}>用户协议</link>"
    "        "
    "<link {color=cc.c3b(255,0,0),eventName=\"ClickPrivacy\"}>隐私政策</link>";

using SliderEvent = eng::Slider::EventType;

}  // namespace

SettingLayer::SettingLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onPanelAboutGame", [this](const HandlerCall&) { onPanelAboutGame(); });
    handle("onPanelPrivacy", [this](const HandlerCall&) { onPanelPrivacy(); });
    handle("onPanelUserAgreement", [this](const HandlerCall&) { onPanelUserAgreement(); });
    handle("onPanelCheckVersion", [this](const HandlerCall&) { onPanelCheckVersion(); });
    handle("onPanelContactus", [this](const HandlerCall&) { onPanelContactus(); });
}

float SettingLayer::fillWidth(float full, int percent) {
    // Linear between the two ends. For a full width of 428, 0 % gives 28, 50 % gives 28 + 372 *
    // 0.5 = 214 and 100 % gives 400.
    return kFillEnd + (full - 2 * kFillEnd) * static_cast<float>(percent) / 100.f;
}

void SettingLayer::onCreate(const EventArgs& /*args*/) {
    buildSlider(effects_, "Slider_effect", "Image_effectFill", false);
    buildSlider(music_, "Slider_music", "Image_musicFill", true);
    personal::closeOnTap(*this, "Button_close");
    personal::onTapSilent(*this, "Button_exit", [this] { onBtnExitGame(); });
    if (G::NetConfig().AppStoreReview) addReviewLinks();
}

void SettingLayer::onEnterTransitionFinish() {
    ViewBase::onEnterTransitionFinish();
    // Both handlers capture the bare view pointer, so these connections must not outlive the view.
    connections.push_back(
        G::app().on(kClickUserAgree, [this] { popPrivacyLayer::onClickUserAgree(this); }));
    connections.push_back(
        G::app().on(kClickPrivacy, [this] { popPrivacyLayer::onClickPrivacy(this); }));
}

void SettingLayer::buildSlider(Volume& volume, const char* slider, const char* fill, bool music) {
    // Set before apply runs, because apply chooses the audio channel and the stored setting by
    // this flag.
    volume.music = music;
    volume.slider = personal::partAs<eng::Slider>(*this, slider);
    volume.fill = personal::part(*this, fill);
    // Remembers the laid-out size before apply first resizes the fill. Every later width is
    // computed from this one; using the current width instead would shrink the bar further at each
    // change.
    if (volume.fill) volume.full = volume.fill->getContentSize();
    const LocalSettings& local = G::LocalData();
    const int percent = music ? local.getMusicVolume() : local.getEffectsVolume();
    if (volume.slider) {
        // The thumb is placed before the listener is added, so setting the start value cannot come
        // back through onSlider.
        volume.slider->setPercent(percent);
        // The listener holds a reference to the record, so buildSlider must be given a member such
        // as effects_ or music_, not a local.
        volume.slider->addEventListener(
            [this, &volume](eng::Node*, int type) { onSlider(volume, type); });
    }
    // Runs even when the layout has no such slider, so the stored volume still reaches the audio
    // player and the fill.
    apply(volume, percent);
}

void SettingLayer::onEffectSlider(int eventType) {
    onSlider(effects_, eventType);
}

void SettingLayer::onMusicSlider(int eventType) {
    onSlider(music_, eventType);
}

void SettingLayer::onSlider(Volume& volume, int eventType) {
    // A release does not read the percent again: it saves what the change events before it have
    // applied. Other event types are ignored.
    if (eventType == static_cast<int>(SliderEvent::ON_PERCENTAGE_CHANGED) && volume.slider) {
        apply(volume, volume.slider->getPercent());
    } else if (eventType == static_cast<int>(SliderEvent::ON_SLIDEBALL_UP)) {
        G::LocalData().save();
    }
}

void SettingLayer::apply(Volume& volume, int percent) {
    // Skips the work when the percent has not moved. The record starts at -1, so the first call
    // gets through even for a stored 0.
    if (percent == volume.applied) return;
    volume.applied = percent;
    if (volume.fill) {
        volume.fill->setContentSize({fillWidth(volume.full.width, percent), volume.full.height});
    }
    // The audio player takes a fraction while the settings keep the whole percent: 35 is played as
    // 0.35 and stored as 35.
    const float fraction = static_cast<float>(percent) * 0.01f;
    LocalSettings& local = G::LocalData();
    if (volume.music) {
        MyAudio::getInstance().setBackgroundMusicVolume(fraction);
        local.setMusicVolume(percent);
    } else {
        MyAudio::getInstance().setEffectsVolume(fraction);
        local.setEffectsVolume(percent);
    }
}

void SettingLayer::addReviewLinks() {
    eng::Node* bg = personal::part(*this, "Image_bg");
    // The line is added as a sibling of the background, so the background's parent is needed too.
    if (!bg || !bg->getParent()) return;
    RichTextFormat::setFont(kFont);
    auto line =
        RichTextFormat::create(30, std::nullopt, std::nullopt, 30, 60, eng::Color3B{207, 113, 66});
    line->setData(kReviewLinks);
    line->setAnchorPoint({0.5f, 1.f});
    const eng::Vec2 at = bg->getPosition();
    // The background's bottom edge, whatever its anchor. At y = 400, 600 high and anchored at 0.5,
    // it is 100; the line hangs from its top centre, so its top lies at 80.
    const float bottom = at.y - bg->getContentSize().height * bg->getAnchorPoint().y;
    line->setPosition(at.x, bottom - kLinkGap);
    line->setName("RichText_links");
    bg->getParent()->addChild(line, kLinkDepth);
}

void SettingLayer::open(const char* path, const EventArgs& args) {
    personal::openChild(*this, path, args);
}

void SettingLayer::onBtnExitGame() {
    personal::logOut();
}

void SettingLayer::onPanelAboutGame() {
    tools::playPressButtonSound();
    open(kAboutPath);
}

void SettingLayer::onPanelPrivacy() {
    tools::playPressButtonSound();
    open(kPrivacyPath);
}

void SettingLayer::onPanelUserAgreement() {
    tools::playPressButtonSound();
    open(kAgreementPath);
}

void SettingLayer::onPanelCheckVersion() {
    tools::playPressButtonSound();
    // The update step brings the game to the server's version before the lobby opens, so
    // the check asks nothing.
    G::app().showFadeOnTop(kUpToDate);
}

void SettingLayer::onPanelContactus() {
    tools::playPressButtonSound();
    open(kDetailsPath, EventArgs::of(eng::Json{{"title", kContactTitle}, {"content", ""}}));
}

}  // namespace fw
