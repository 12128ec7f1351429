// The kind shop: the kinds of one farm kind with their rewards and lock state, crops three
// to a row, animals and fish one to a row. An unlocked kind is sown (or placed) at once by
// "plant"; a locked one opens the buy popup, and a purchase unlocks it for good and uploads
// the player's unlock list. Made with (kind, kind id to point at or absent, callback or
// absent).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/table/PlantTable.h"
#include "engine/ui/ListView.h"
#include "mvc/ViewBase.h"

namespace fw {

class GoldShopView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.GoldShopView";
    static constexpr const char* kLayout = "popup/goldshop/goldshop.csb";
    static constexpr const char* kFinger = "public/shouzi_dj.csb";
    static constexpr const char* kGuideKey = "plant_item";
    static constexpr int kCropsPerRow = 3;
    static constexpr int kReviewCropRows = 2;
    static constexpr int kBuyDepth = 999;

    // One shown kind: a copy of its row, its unlock state (absent without an entry), its
    // number from 1, and its item.
    struct Entry {
        PlantRow row;
        std::optional<int> state;
        int number = 0;
        eng::Node* item = nullptr;
    };

    GoldShopView(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    void onClickItem(int number);
    void setTreeSelected(std::optional<int> id);
    void setUnLock(int number, bool isLock);
    void onClose();

    const std::vector<Entry>& entries() const { return entries_; }
    eng::ListView* list() const { return list_; }
    eng::Node* finger() const { return finger_.get(); }
    eng::Node* fingerItem() const { return fingerItem_; }

  private:
    void buildList();
    void fillItem(Entry& entry, eng::Node& item);
    void unlocked(int number);
    void pointAt(const Entry& entry);
    void removeFinger();
    eng::Json* unlockList();

    int kind_ = 0;
    std::function<void(bool)> callback_;
    eng::Json unlockList_ = eng::Json::array();
    std::vector<Entry> entries_;
    eng::ListView* list_ = nullptr;
    eng::NodePtr finger_;
    eng::Node* fingerItem_ = nullptr;
    bool review_ = false;
};

}  // namespace fw
