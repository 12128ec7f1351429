// The clock-in screen: the player's streak of clock-in days, the day's speed-up counter and
// one row per streak goal. A goal the server marked reached is claimed with one tap and its
// cash coins fly to the counter. The help panel opens the rules (Rulesplay).
#pragma once

#include <functional>

#include "mvc/ViewBase.h"

namespace eng {
class ScrollView;
class Widget;
}  // namespace eng

namespace fw {

class ClockinLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.ClockinLayer";
    static constexpr const char* kLayout = "popup/daka/ClockinNode.csb";
    static constexpr const char* kRowTitle = "日打卡领钱";
    static constexpr const char* kFailed = "领取失败";
    // Goal states of a row.
    static constexpr int kOpen = 0, kClaimed = 1, kClaimable = 2;

    ClockinLayer(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    // Runs once when the player closes the screen.
    void setClickCloseCallFunc(std::function<void()> callback) { onClose_ = std::move(callback); }

    // The claim button of the row (from 1).
    void onClaim(int index);
    void onClaimed(const eng::Json& record);
    void onHelp();
    void onClose();

    // The row widget of the index (from 1), or nullptr.
    eng::Widget* row(int index) const;
    // The streak as its label shows it, and the speed-up counter's text.
    static std::string streakText(long long days);
    static std::string speedText();

  private:
    void buildRows();
    void drawRow(eng::Widget& item, const eng::Json& step);

    std::function<void()> onClose_;
    eng::Widget* help_ = nullptr;
    eng::ScrollView* scroll_ = nullptr;
    eng::Widget* template_ = nullptr;
};

}  // namespace fw
