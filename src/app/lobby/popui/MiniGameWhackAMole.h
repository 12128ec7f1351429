// Whack-a-mole: the attack button hits a mole of random hit points, shown on a bar; the
// mole regains hit points every whole second, and after its protected hits any hit may
// knock it out at once. At zero hit points the server grants the award, which the reward
// popup shows. One game per opening.
#pragma once

#include <optional>

#include "mvc/ViewBase.h"

namespace eng {
class SkeletonAnimation;
}

namespace fw {

class MiniGameWhackAMole : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.MiniGameWhackAMole";
    static constexpr const char* kLayout = "popup/dadishu/MiniGameWhackAMole.csb";
    static constexpr const char* kSkeleton = "popup/dadishu/dishu";
    static constexpr const char* kHitSound = "res/sound/WhackAMole.mp3";
    static constexpr const char* kNoConfig = "数据获取失败";
    static constexpr int kBursts = 6;
    static constexpr int kDimmed = 180;
    static constexpr float kBarSeconds = 0.2f;
    static constexpr float kAdvertDelay = 1.f;

    // The game's settings, read from the base data's record. Ranges are put in order and
    // the hit points are at least 1; nothing when the record lacks a field.
    struct Config {
        int hpMin = 1, hpMax = 1;
        int addHpSecond = 0;
        int seckillProtect = 0;
        int seckillPro = 0;
        int attackMin = 0, attackMax = 0;
        static std::optional<Config> from(const eng::Json& record);
    };

    MiniGameWhackAMole(std::string name, std::string path);
    std::string_view getDescription() const override { return "MiniGameWhackAMole"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    using ViewBase::closeView;
    // Refused while the award is asked for; otherwise the game stops and the screen leaves.
    void closeView(eng::Widget* sender) override;
    void onBtnAttack();
    // Regeneration: `dt` seconds of frames.
    void updateTime(float dt);

    int maxHp() const { return maxHp_; }
    int curHp() const { return curHp_; }
    int attackCount() const { return attackCount_; }
    // The burst the next hit plays, 1 to 6.
    int burstIndex() const { return burst_; }
    bool requesting() const { return isRequest_; }
    bool configured() const { return config_.has_value(); }
    eng::Widget* widget(const char* name) const;

  private:
    void setHpBar();
    void requireAward();
    void onAward(const eng::Json& data);

    std::optional<Config> config_;
    int maxHp_ = 1;
    int curHp_ = 1;
    int attackCount_ = 0;
    float addHpClock_ = 0;
    std::optional<int> soundid_;
    bool isRequest_ = false;
    int burst_ = 1;
    std::shared_ptr<eng::SkeletonAnimation> mole_;
};

}  // namespace fw
