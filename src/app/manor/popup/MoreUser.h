// The player's apprentices beyond the three on the manor's plots, three to a row: each with
// its avatar, name, today's contribution and the bubble of contribution ready to collect.
// The list follows the manager's apprentice list while it is open and asks for the next
// page whenever it is scrolled near its end. Taps go to the manor scene's handlers.
#pragma once

#include <string>
#include <vector>

#include "app/manager/ManorRecords.h"
#include "engine/ui/TableView.h"
#include "mvc/ViewBase.h"

namespace fw {

class MoreUser : public ViewBase {
  public:
    static constexpr const char* kPath = "app.manor.popup.MoreUser";
    static constexpr const char* kLayout = "zhuangyuan/popup/MoreUser.csb";
    static constexpr int kPlaces = 3;
    static constexpr float kHeadScale = 0.8f;
    // How near the end of the list a page is asked for, in points.
    static constexpr float kPagingReach = 200;

    MoreUser(std::string name, std::string path);
    std::string_view getDescription() const override { return "MoreUser"; }

    // Argument: the kind of apprentices ("mid" when none).
    void onCreate(const EventArgs& args) override;

    // Rows for the records loaded so far, the plots' three included.
    std::size_t rowCount() const;
    // The apprentices after the plots' three.
    const std::vector<ManorApprentice>& popupList() const { return list_; }
    eng::TableView* table() const { return table_.get(); }
    float bottomY() const { return bottomY_; }
    // Draws the list again, keeping the rows in view where they are.
    void redraw();
    // Asks for the next page when the list is near its end.
    void checkPaging();

  private:
    void fillRow(eng::TableViewCell& cell, std::size_t row);

    std::string kind_ = "mid";
    std::vector<ManorApprentice> list_;
    eng::TableViewPtr table_;
    eng::NodePtr line_;
    float bottomY_ = 0;
};

}  // namespace fw
