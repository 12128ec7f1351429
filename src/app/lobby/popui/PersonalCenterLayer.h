// The personal centre: the player's avatar, name, game id, level with the
// experience of the level, the cash and coin balances, and the rows that lead on (invite
// friends, settings, user agreement, privacy policy, contact us), the avatar-frame picker,
// the daily cash withdrawal and logging out. Everything it opens lies above it as its own
// child. At most one tap a wall-clock second is taken (none in the second it opened),
// except for logging out.
#pragma once

#include <cstdint>
#include <string>

#include "mvc/ViewBase.h"

namespace fw {

class PersonalCenterLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.PersonalCenterLayer";
    static constexpr const char* kLayout = "popup/gerenzhongxin/PersonalCenterLayer.csb";
    static constexpr const char* kHeadMask = "popup/gerenzhongxin/txk_2.png";
    static constexpr const char* kBarImage = "popup/gerenzhongxin/jdt_2.png";
    static constexpr const char* kHeadPath = "app.lobby.popui.HeadLayer";
    static constexpr const char* kSettingPath = "app.lobby.popui.SettingLayer";
    static constexpr const char* kDetailsPath = "app.lobby.popui.HelpDetailsLayer";
    static constexpr const char* kDailyBonusPath = "app.lobby.popui.DailyBonus";
    static constexpr const char* kInvitePath = "app.lobby.popui.InviteFriendLayer";
    static constexpr const char* kAgreementPath = "app.lobby.popui.UserAgreementLayer";
    static constexpr const char* kPrivacyPath = "app.lobby.popui.PrivacyExplainLayer";
    static constexpr const char* kNoName = "名字";
    static constexpr const char* kContactTitle = "联系我们";
    static constexpr float kRowSpacing = 104;
    // How far the experience bar moves right for a level of three digits.
    static constexpr float kWideLevelShift = 15;

    PersonalCenterLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "PersonalCenterLayer"; }
    void onCreate(const EventArgs& args) override;

    // The controls.
    void onBtnClose();
    void onBtnHead();
    void onBtnWithdraw();
    void onBtnCopy();
    void onPanelInviteBuddy();
    void onPanelSet();
    void onPanelContactUs();
    void onProtocol();
    void onPrivacy();
    void onBtnExitGame();

    // What the screen shows: the name cut to 7 wide characters ("名字" for none); a balance
    // of 1/10000 yuan as "%0.2f元" cut to the fen; the experience percent cut to two
    // decimals, and its label (at most 100, no trailing zeros, "%").
    static std::string nameText(const std::string& name);
    static std::string cashText(double units);
    static double expPercent(double percent);
    static std::string expText(double percent);

  private:
    // The tap guard and the click effect; false for a tap refused.
    bool acceptTap();
    void showPlayer();
    void showExperience(int level);
    void showCash();
    void showCoins();
    void arrangeRows();
    void bindControls();
    void open(const char* path, const EventArgs& args = {});

    std::int64_t lastTap_ = 0;
};

}  // namespace fw
