// The seven-day task of new players: seven day tabs, each listing up to four cumulative
// tasks (sign-in, lucky golden turtle, turntable, videos). A claimed task adds its share to
// one total progress; at 100 % (with enough videos and the level asked) the player claims
// the prize of phone credit. Everything shown comes from the base record's seven-day model,
// which must be loaded before the popup is made.
#pragma once

#include <functional>

#include "app/manager/SevenDayTask.h"
#include "engine/ui/TableView.h"
#include "mvc/ViewBase.h"

namespace eng {
class LoadingBar;
class Widget;
}  // namespace eng

namespace fw {

class newSevenTask : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.newSevenTask";
    static constexpr const char* kLayout = "popup/newSevenTask/Node.csb";
    static constexpr const char* kImages = "popup/newSevenTask/";
    static constexpr int kDays = 7;
    static constexpr int kAlwaysOpenDays = 3;
    static constexpr int kVideoKind = 4;
    static constexpr int kDimmed = 100;
    static constexpr float kBarSeconds = 0.5f;

    newSevenTask(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    // Runs once when the close button closes the popup.
    void setClickCloseCallFunc(std::function<void()> callback) { onClose_ = std::move(callback); }

    // Selects a day (a tab, the opening, or a forced redraw after a refresh).
    void selectDay(int day, bool force = false);
    // The button of the selected day's row (from 0).
    void onClickItem(std::size_t row);
    void onClickGetPhoneBill();
    void onClickPopBind();
    void onClickclose();

    int selectedDay() const { return day_; }
    bool claiming() const { return claiming_; }
    eng::TableView* table() const { return table_.get(); }
    // The row titles by kind.
    static const char* titleOf(int kind);

  private:
    static SevenTaskTab& tab();
    int openDays() const;
    double count(int kind) const;
    const std::vector<SevenTaskEntry>* dayRows() const;
    void fillCell(eng::TableViewCell& cell, std::size_t row);
    void drawTabs();
    void drawPoints();
    void drawProgress();
    void jump(int kind);
    void claimed(std::size_t row, double rate);
    void showGain(std::size_t row, double rate);

    std::function<void()> onClose_;
    int day_ = 0;
    bool claiming_ = false;
    bool sendingPrize_ = false;
    eng::TableViewPtr table_;
    eng::Widget* item_ = nullptr;
    eng::LoadingBar* bar_ = nullptr;
};

}  // namespace fw
