// The avatar-frame picker: eight frames in rows of three, each opening at a player level.
// A cell selected shows its hint (or the level it opens at); confirming asks the personal
// centre's data to change the frame, and the picker closes once the server has kept it.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "mvc/ViewBase.h"

namespace eng {
class Widget;
}

namespace fw {

class HeadLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.HeadLayer";
    static constexpr const char* kLayout = "popup/gerenzhongxin/HeadLayer.csb";
    static constexpr int kFrames = 8;
    static constexpr int kColumns = 3;
    // The player level each frame opens at, by frame number (1 to 8).
    static constexpr std::array<int, kFrames> UnlockHeadLvs = {1, 10, 30, 50, 70, 100, 150, 200};
    static constexpr const char* kChooseHint = "点击选择您得头像框";
    static constexpr const char* kLockedSuffix = "级解锁";
    static constexpr const char* kSameFrame = "不能更换相同头像框！";
    static constexpr const char* kLockedFrame = "该头像框尚未解锁不能更换！";
    static constexpr const char* kChanged = "更换成功";

    HeadLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "HeadLayer"; }
    void onCreate(const EventArgs& args) override;

    void onBtnItem(int frame);
    void onBtnDetermine();

    std::optional<int> selected() const { return selected_; }
    int level() const { return level_; }
    // The cell of a frame number, or nullptr.
    eng::Widget* cell(int frame) const;

    // Whether the frame (1 to 8) is open at the level; the hint its selection shows.
    static bool isUnlocked(int frame, int level);
    static std::string hintFor(int frame, int level);

  private:
    void buildGrid();
    void fillCell(eng::Widget& cell, int frame);
    int inUse() const;

    int level_ = 1;
    std::optional<int> selected_;
    std::array<eng::Widget*, kFrames> cells_{};
};

}  // namespace fw
