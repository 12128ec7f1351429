// The lucky wheel: eight sectors, one spin per rewarded video while the day's spins last.
// Once the video's report has brought its award, the plate turns ten times and on to the
// sector of the award's red-envelope amount, stops, and the reward popup shows the award.
#pragma once

#include <array>
#include <optional>

#include "app/lobby/popui/MiniGameTools.h"
#include "app/manager/AdsEvents.h"
#include "mvc/ViewBase.h"

namespace fw {

class LuckSlotView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.LuckSlotView";
    static constexpr const char* kLayout = "popup/zhuanpan/LuckSlotView.csb";
    static constexpr const char* kNoSpins = "今日转盘可玩次数已达上限";
    static constexpr const char* kRollSound = "sound/roll.mp3";
    static constexpr float kSector = 45;
    static constexpr float kExtraTurns = 3600;
    static constexpr float kAccel = 0.5f, kSteady = 1.f, kDecel = 1.6f;
    static constexpr float kAwardPause = 0.8f;
    static constexpr int kDimmed = 153;
    static constexpr int kPopupDepth = 999;
    static constexpr float kRaise = 100;

    // The sector of a red-envelope amount: thresholds from the top, 0 below the last.
    static int sectorOf(double amount);
    // The sector a video's award lands on; without its amounts a random one of 0 to 5.
    static int sectorOfAward(const eng::Json& data, int randomSector);
    // The turn to the sector from the plate's rotation `s`.
    static float totalAngle(int index, float s);
    // The angle turned `t` seconds into a spin of `total` degrees.
    static float turned(float total, float t);
    // The reward popup's list for a spin's data.
    static eng::Json awardList(const eng::Json& data);

    LuckSlotView(std::string name, std::string path);
    std::string_view getDescription() const override { return "LuckSlotView"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void onClickStart();
    void onClickClose();
    void onClickHelp();
    void onClickClosehelp();
    void onWatched(const NetReply& reply, const AdRequest& request);
    void starRoll(const eng::Json& data);
    // One frame of the spin (the per-frame update).
    void tick(float dt);

    bool isTurn() const { return isTurn_; }
    eng::Widget* button(const char* path) const;
    eng::Node* plate() const;
    minigame::VideoPlayer& videoPlayer() { return playVideo_; }

  private:
    void showCount();
    void setUsable(const char* path, bool usable);
    void restoreButtons();
    void stopped();
    void showAward();

    bool isTurn_ = false;
    double watchTime_ = 0;
    // The running spin.
    eng::Json data_;
    float start_ = 0, total_ = 0, t_ = 0;
    int phase_ = 0;
    minigame::VideoPlayer playVideo_;
};

}  // namespace fw
