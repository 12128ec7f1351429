// The manor, the invitation estate, as a full-screen view: the red-envelope balance with
// the withdraw-now button along the top; the big plot with the red packet, the manor wallet
// and the record buttons; three apprentice plots with the apprentice count, collect-all and
// more-apprentices; the invitation rules; and the trails that carry collected amounts to
// the wallet. Its handlers and listeners are those of ManorEvent.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "mvc/ViewBase.h"

namespace eng {
class ParticleSystem;
}

namespace fw {

class LayoutLandMax;
class LayoutLandMid;

class ManorScene : public ViewBase {
  public:
    static constexpr const char* kPath = "app.manor.ManorScene";
    static constexpr const char* kLayout = "zhuangyuan/ManorScene.csb";
    static constexpr const char* kTrailParticle = "zhuangyuan/particle/zy_tuoweia.plist";
    static constexpr const char* kCollectSound = "sound/zhuangyuanlingqukejidian.mp3";
    static constexpr int kBackdropOpacity = 125;
    static constexpr float kPeopleWidth = 195, kMoneyWidth = 136;
    static constexpr int kPulseTag = 7301;

    ManorScene(std::string name, std::string path);
    ~ManorScene() override;
    std::string_view getDescription() const override { return "ManorScene"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    // Opens a popup of the manor in the scene, at the popup depth unless told otherwise.
    ViewPtr openPopup(const std::string& path, const EventArgs& args = {}, int depth = ORDER_POPUP);

    // What the listeners do (ManorEvent).
    void showBaseRecord(const eng::Json& base);
    void showApprentices();
    void showTopMoney();
    void showWallet(double amount);
    void onCollected(const std::string& kind, int index, bool fromPopup, double amount);
    void onRebatePaid(int index);
    // A trail from a plot's bubble (its receive button for a rebate), or from the
    // more-apprentices button for indexes above 3, to the wallet; with an ending, the
    // collect sound first and the ending when it lands.
    void runTrail(int index, bool rebate, std::function<void()> ending = {});
    void setButtonsEnabled(bool on);
    // The collect-all button pulses while some apprentice has contribution to collect.
    void setCollectPulse(bool on);

    LayoutLandMax* landMax() const { return landMax_.get(); }
    LayoutLandMid* landMid() const { return landMid_.get(); }
    eng::Node* find(const char* path) const;
    // Trails running now, and all made so far.
    int trailsRunning() const;
    std::size_t trailsMade() const { return trails_.size(); }
    std::optional<bool> pulse() const { return pulse_; }

  private:
    void fitToScreen();
    std::shared_ptr<eng::ParticleSystem> takeTrail();

    std::unique_ptr<LayoutLandMax> landMax_;
    std::unique_ptr<LayoutLandMid> landMid_;
    std::vector<std::shared_ptr<eng::ParticleSystem>> trails_;
    std::optional<bool> pulse_;
};

}  // namespace fw
