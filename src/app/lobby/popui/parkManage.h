// The park facilities: the warehouse, the land, the fish pond and the scarecrow, each raised
// from level 1 to 10 by paying coins (or, short of coins, by the single offer's video). Each
// row shows the facility's picture, name and level, its bonus at that level (the server's
// description filled with the bonus) and the cost of the next level, or the highest-level
// mark. Levels and bonuses are the base manager's (ParkResources); an upgrade stores and
// uploads the level list, announces itself with "parkThingUp" and the two-line notice.
// Opened by the lobby's facility button, without arguments.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/ui/TableView.h"
#include "mvc/ViewBase.h"

namespace fw {

class parkManage : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.parkManage";
    static constexpr const char* kLayout = "popup/xiaoyuaguanli/Node.csb";
    static constexpr const char* kRulesPath = "app.lobby.popui.popLiuyanNotice";
    static constexpr int kFacilities = 4;
    static constexpr int kMaxLevel = 10;
    static constexpr int kRulesDepth = 999;

    parkManage(std::string name, std::string path);
    ~parkManage() override;
    void onCreate(const EventArgs& args) override;

    // The facility's description at a level: its `desc` with the bonus `config`[level]
    // filled in as data (never as a format); empty without a row.
    static std::string description(int facility, int level);
    // The cost of raising the facility from `level` to the next: `upLevelCoin`[level + 1];
    // nothing at the highest level or without the table's entry.
    static std::optional<double> nextCost(int facility, int level);

    std::size_t getListViewItemCount() const { return kFacilities; }
    void getListViewItem(eng::TableViewCell& cell, std::size_t index);
    void clickUplevel(int facility);
    void onClickClose() { closeView(); }
    void onClickNotice();

    // The row of a facility (1 to 4) while it is shown.
    eng::Node* rowOf(int facility) const;

  private:
    void upgrade(int facility);

    eng::TableViewPtr table_;
    eng::NodePtr template_;
    // The cost each row's button was filled with, by facility.
    std::map<int, double> costs_;
};

}  // namespace fw
