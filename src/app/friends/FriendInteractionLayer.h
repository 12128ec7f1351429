// The visit to another player's farm: the friend's six plots, dog, avatar, level, name and
// likes, the messages left there scrolling across the top, and the visitor's remaining
// steals. The visitor steals produce from a plot or the whole farm, likes it, leaves a
// message, moves on to another player's farm and goes home; leaving and moving on play
// the scene-change curtain. Every read goes to the visit manager's record.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/friends/FlyMessage.h"
#include "app/friends/FriendLandLayout.h"
#include "app/manager/AdsEvents.h"
#include "engine/ui/SkeletonAnimation.h"
#include "mvc/ViewBase.h"

namespace fw {

namespace tools {
class ShelterLayer;
}

class FriendInteractionLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.FriendInteractionLayer";
    static constexpr const char* kLayout = "friendpark/FriendInteraction.csb";
    static constexpr const char* kRuleLayout = "friendpark/FriendRuleView.csb";
    static constexpr const char* kLikeLayout = "friendpark/Node.csb";
    static constexpr int kDepth = 500;
    static constexpr float kQuickLock = 0.5f;
    static constexpr float kHomeLock = 2.0f;
    static constexpr double kRefetchAway = 300.0;
    static constexpr float kCoinStep = 0.3f;
    static constexpr float kCloudSpeed = 0.893f;
    // The ad roles of the steal videos, apart from every other role.
    static constexpr int kStealFruitRole = 101;
    static constexpr int kStealWaterRole = 102;
    static constexpr const char* kTip =
        "偷取伙伴的动物产品，可以获得<color 255,255,0>大量金币</color>和<color "
        "255,0,0>红包币</color>！自己养殖的<color 255,0,0>动物等级越高</color>，数量越多，偷取的"
        "<color 255,0,0>金币和红包币越多</color>！";

    FriendInteractionLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "FriendInteractionLayer"; }
    void onCreate(const EventArgs& args) override;
    // No opening animation: the visit comes in under the curtain.
    void onEnterTransitionFinish() override {}
    void onExitTransitionStart() override;
    void onCleanup() override;

    void onGoHome();
    void onChange();
    void onQuikSF();
    void onDianZan();
    void onLiuYan();
    void onRule();

    // ---- what tests read
    FriendLandLayout* lands() const { return lands_.get(); }
    FlyMessage* scroller() const { return fly_.get(); }
    eng::SkeletonAnimation* dog() const { return dog_.get(); }
    std::optional<bool> patrol() const { return patrol_; }
    const std::vector<std::weak_ptr<eng::Node>>& coinLabels() const { return coins_; }
    std::size_t likePool() const { return likes_.size(); }
    eng::Widget* button(const char* name) const;
    std::string text(const char* path) const;

    // The first visit's tip as the visit shows it over itself (its OK closes it); nullptr
    // when it cannot be made.
    static ViewPtr makeFirstVisitTip();

  private:
    void subscribe();
    void redraw();
    void buildDog();
    void applyPatrol(bool transition);
    void setDogLoop(bool awake);
    void refreshTimes();
    void showCoin(int place, double coins, int position);
    void playLike();
    void lockButtons(const char* greyed, bool freeHome);
    void freeButtons();
    void leave();
    void resetAfterChange();
    void onWatched(const AdRequest& request, const NetReply& reply);
    void firstVisitTip();
    void moveClouds();

    std::unique_ptr<FriendLandLayout> lands_;
    FlyMessagePtr fly_;
    std::shared_ptr<eng::SkeletonAnimation> dog_;
    std::optional<int> dogKind_;
    std::optional<bool> patrol_;
    std::vector<std::weak_ptr<eng::Node>> coins_;
    std::vector<eng::NodePtr> likes_;
    eng::NodePtr rules_;
    std::shared_ptr<tools::ShelterLayer> changeBlock_;
    float cloudOffset_ = 0.f;
    bool gone_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fw
