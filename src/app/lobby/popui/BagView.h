// The animal bag: a strip along the foot of the screen listing the animals of the bag
// (BagDataMgr) that the selected land of the bag (LandDataMgr) can raise, largest kind id
// first; a tap on one breeds it on that land. It slides up from below the window when it
// opens. No screen and no event opens it: it is reached by its path alone.
#pragma once

#include <vector>

#include "app/friends/BagDataMgr.h"
#include "engine/ui/TableView.h"
#include "mvc/ViewBase.h"

namespace fw {

class NewBagView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.BagView";
    static constexpr const char* kLayout = "bag/csd/NewBagView.csb";
    static constexpr const char* kGuideKey = "Bag_item";
    static constexpr const char* kNoLandText = "没有可饲养的对应等级养殖区域";
    // The strip's centre above the window's foot, and how far below it the strip starts.
    static constexpr float kRise = 152;
    static constexpr float kSlideSeconds = 0.15f;

    NewBagView(std::string name, std::string path);
    ~NewBagView() override;
    std::string_view getDescription() const override { return "NewBagView"; }
    void onCreate(const EventArgs& args) override;
    void onEnter() override;
    void onEnterTransitionFinish() override;

    // The rows the strip lists: the bag's animals the selected land raises, largest first.
    static std::vector<BagDataMgr::GoodsRow> listedGoods();
    void refreshData();
    void updateItem(eng::TableViewCell& cell, std::size_t index);
    // A tap on the item of the row at that index.
    void onItem(std::size_t index);
    void onClose();
    void onUpLevel();

    const std::vector<BagDataMgr::GoodsRow>& rows() const { return rows_; }
    eng::TableView* list() const { return table_.get(); }

  private:
    eng::Node* part(const char* path) const;
    void showUpLevel(bool shown);
    // The strip's resting height on the holder, which stands at the window's centre.
    float restingY() const;

    std::vector<BagDataMgr::GoodsRow> rows_;
    eng::TableViewPtr table_;
    eng::NodePtr template_;
};

}  // namespace fw
