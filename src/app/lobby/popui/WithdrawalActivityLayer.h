// The withdrawal activity: a prize wheel of eight cash amounts for each of three kinds of
// draws the game server grants (task, invitation and collection draws; the level-up draws
// have no tab). A draw runs a light around the wheel to the cell the server chose; the amount
// won goes to the activity balance, withdrawn whole once it reaches 0.3 yuan. The data
// operations are the base data's (WithdrawalActivity.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "mvc/ViewBase.h"

namespace fw {

class WithdrawalActivityLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.WithdrawalActivityLayer";
    static constexpr const char* kLayout = "popup/tixianhuodong/WithdrawalActivityLayer.csb";
    static constexpr const char* kExplainPath = "app.lobby.popui.WithdrawalActivityExplainLayer";
    static constexpr const char* kRecordPath = "app.lobby.popui.WithdrawalActivityRecordLayer";
    static constexpr const char* kResultPath = "app.lobby.popui.WithdrawalActivityResultLayer";
    static constexpr const char* kRedDot = "animations/zjmxgn/yd_30.csb";
    static constexpr const char* kStartGlow = "animations/hd_txhd/Node_0.csb";
    static constexpr const char* kItemLight = "animations/hd_txhd/Node_2.csb";
    static constexpr const char* kStepSound = "sound/tixianhuodong2.mp3";
    static constexpr const char* kResultSound = "sound/tixianhuodong1.mp3";
    static constexpr int kCells = 8, kKinds = 4;
    static constexpr int kMaxLevel = 255, kCollectDone = 9, kCollectLeast = 2;
    static constexpr std::int64_t kLeastWithdrawal = 30;  // fen
    static constexpr int kChildDepth = 999;
    static constexpr int kSceneDepth = 200;

    enum MenuType { Null = 0, Menu_1 = 1, Menu_2 = 2, Menu_3 = 3, Menu_4 = 4 };

    // The prizes of the wheel in fen, cells 1 to 8, by kind 1 to 4 (shown only).
    static const std::array<std::array<std::int64_t, kCells>, kKinds>& activityConfig();
    // Steps of a run from the resting cell to the winning one (both 1 to 8).
    static int stepsOf(int resting, int winning);
    // The wait after a step, with `made` steps made and `left` still to go.
    static float stepWait(int made, int left);

    WithdrawalActivityLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "WithdrawalActivityLayer"; }

    // Arguments: the popup node that takes the screens it opens (a node), the start kind
    // (2 when absent).
    void onCreate(const EventArgs& args) override;

    // Taps.
    void selectMenu(int kind);
    void onStart();
    void onGoto();
    void onWithdrawAll();
    void onRecord();
    void onExplain();
    void onClose();

    // What the screen holds.
    int currentMenuType() const { return currentMenuType_; }
    const std::array<int, kKinds>& surplusCountList() const { return surplusCountList_; }
    const std::array<int, kKinds>& adsCountList() const { return adsCountList_; }
    int collect() const { return collect_; }
    int actionIndex() const { return actionIndex_; }
    int rewardIndex() const { return rewardIndex_; }
    int playCount() const { return playCount_; }
    int playTotalCount() const { return playTotalCount_; }
    bool drawing() const { return drawing_; }
    void setActionIndex(int cell) { actionIndex_ = cell; }

  private:
    eng::Node* find(const char* path) const;
    eng::Node* menuItem(int kind) const;
    eng::Node* rewardItem(int cell) const;
    void subscribe();
    void takeCounts(const eng::Json& record, bool withContribute);
    void onCounts(const eng::Json& record);
    void onDraw(const eng::Json& record);
    void step(int cell);
    void finishRun();
    void drawCountText();
    void drawGlow();
    void drawConditions();
    void drawRedDots();
    void drawBalance();
    void openChild(const char* path, const EventArgs& args, int depth);

    std::weak_ptr<eng::Node> popupNode_;
    int currentMenuType_ = Null;
    std::array<int, kKinds> surplusCountList_{};
    std::array<int, kKinds> adsCountList_{};
    int nextUpgradeLevel_ = 0;
    std::int64_t contribute_ = 0;
    int collect_ = 0;
    int actionIndex_ = 1;
    int rewardIndex_ = kCells;
    int playCount_ = 0, playTotalCount_ = 0;
    std::int64_t getRewardNum_ = 0;  // fen
    bool drawing_ = false;
    bool withdrawing_ = false;
};

}  // namespace fw
