// The new-player guide: an overlay over the whole lobby that walks the guide's steps. Each
// step shows its tip in a speech bubble with its voice, lights the one widget the player is
// to tap (found in the guide's widget registry), points at it with a finger and moves on
// when the step is done: a tap anywhere, a tap on the widget, or the farm's "refreshGuide".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/manager/GuideDataMgr.h"
#include "engine/scene/EventDispatcher.h"
#include "mvc/ViewBase.h"

namespace fw {

class GuideView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.GuideView";
    static constexpr const char* kLayout = "yindao/GuideView.csb";
    static constexpr const char* kSheet = "res/yindao/Plist.plist";
    static constexpr const char* kOkImage = "res/yindao/btn_wzdl.png";
    static constexpr const char* kFinger = "public/shouzi_dj.csb";
    static constexpr const char* kSecondVoice = "sound/voice1_1.mp3";
    static constexpr float kSecondVoiceDelay = 6.8f;
    static constexpr float kTipBelowCentre = 220.f;
    static constexpr int kNetLostText = 200068;
    static constexpr int kNetLostStopCode = 10050;

    GuideView(std::string name, std::string path);
    std::string_view getDescription() const override { return "GuideView"; }

    // args: the end callback (std::function<void()>), called when the guide ends.
    void onCreate(const EventArgs& args) override;
    // No opening animation.
    void onEnterTransitionFinish() override {}
    void onExitTransitionStart() override;

    // Takes the current step of the guide data and shows it after its delay.
    void start();
    // Shows a step; with no step, nothing.
    void doStep(const GuideStep* row);
    // Leaves the current step: its target is cleared after `disTime` (0 when absent), and
    // after the step's own delay the guide ends (`isEnd`) or shows the next step.
    void onContinue(std::optional<float> disTime = std::nullopt, bool isEnd = false);
    // Ends the guide: the flag is cleared, the end callback runs next frame and the overlay goes.
    void endFinish();

    // ---- state, as the touch handling reads it
    const std::optional<GuideStep>& current() const { return guideInfo_; }
    std::shared_ptr<eng::Node> target() const { return UIWidget_.lock(); }
    bool isClick() const { return isClick_; }
    // Whether the step waits under a popup it does not point at: its bubble, finger and OK
    // are hidden and every touch goes to the popup, until the popup has gone.
    bool waiting() const { return waiting_; }

    // What the guide reads and changes of the farm: its flag. The lobby's links by default.
    std::function<bool()> isGuide;
    std::function<void()> clearGuide;

  private:
    bool onPress(eng::Touch& touch);
    void onRelease(eng::Touch& touch);
    bool isPlotKey() const;
    void lightTarget(const std::shared_ptr<eng::Node>& node, const std::string& key);
    void showFinger(const std::shared_ptr<eng::Node>& node);
    void showTip(const std::string& des);
    void playVoice(const GuideStep& row);
    void clearTarget();
    // A shown popup in the lobby's popup layer that does not hold the step's target.
    bool popupOver() const;
    void watchPopups();
    // The bubble, the finger and the OK as the step shows them, hidden while it waits.
    void showParts();
    GuideDataMgr& data() const;

    std::optional<GuideStep> guideInfo_;
    std::weak_ptr<eng::Node> UIWidget_;
    bool touchRect_ = false;
    bool isClick_ = false;
    bool bContains_ = false;
    bool waiting_ = false;
    bool tipShown_ = false, fingerShown_ = false, okShown_ = false;
    std::optional<int> audioId_;
    std::function<void()> callBack_;
    eng::TouchListenerPtr listener_;
    eng::Node* panel_ = nullptr;
    eng::Node* finger_ = nullptr;
    eng::Node* tip_ = nullptr;
    eng::Node* ok_ = nullptr;
};

}  // namespace fw
