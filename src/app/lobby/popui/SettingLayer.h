// The settings: the volumes of the sound effects and of the music, applied at once and kept
// in the local settings (written when a slider's thumb is let go), logging out, and the
// entries to the about page, the user agreement, the privacy policy, the version check and
// the contact page. In store-review mode a line of agreement links lies under it.
#pragma once

#include <string>

#include "engine/ui/Slider.h"
#include "mvc/ViewBase.h"

namespace fw {

class SettingLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.SettingLayer";
    static constexpr const char* kLayout = "popup/gerenzhongxin/SettingLayer.csb";
    static constexpr const char* kAboutPath = "app.lobby.popui.AboutGameLayer";
    static constexpr const char* kAgreementPath = "app.lobby.popui.UserAgreementLayer";
    static constexpr const char* kPrivacyPath = "app.lobby.popui.PrivacyExplainLayer";
    static constexpr const char* kDetailsPath = "app.lobby.popui.HelpDetailsLayer";
    static constexpr const char* kUpToDate = "游戏是最新版本";
    // The fill of a slider spans 28 units at 0 % and its laid-out width less 28 at 100 %.
    static constexpr float kFillEnd = 28;

    SettingLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "SettingLayer"; }
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    void onBtnExitGame();
    void onPanelAboutGame();
    void onPanelPrivacy();
    void onPanelUserAgreement();
    void onPanelCheckVersion();
    void onPanelContactus();

    // A slider's event: a change applies the slider's percent, the thumb's release writes
    // the local settings.
    void onEffectSlider(int eventType);
    void onMusicSlider(int eventType);

    // The width of a fill laid out `full` wide at a percent.
    static float fillWidth(float full, int percent);

  private:
    struct Volume {
        eng::Slider* slider = nullptr;
        eng::Node* fill = nullptr;
        eng::Size full;
        int applied = -1;
        bool music = false;
    };

    void buildSlider(Volume& volume, const char* slider, const char* fill, bool music);
    void onSlider(Volume& volume, int eventType);
    void apply(Volume& volume, int percent);
    void addReviewLinks();
    void open(const char* path, const EventArgs& args = {});

    Volume effects_;
    Volume music_;
};

}  // namespace fw
