// The six plots of a visited farm, one plot item per layout node "FileNode_1".."FileNode_6",
// each drawn from the visit manager's record. A tap on plot i marks it selected (and no
// other) and hands i to the visit screen.
#pragma once

#include <functional>
#include <vector>

#include "app/friends/LobbyLandItem.h"

namespace fw {

class FriendLandLayout {
  public:
    static constexpr int kPlots = 6;

    // Takes over the layout's plot node and builds every plot at once.
    explicit FriendLandLayout(eng::Node* landLayout);

    const std::vector<LobbyLandItemPtr>& getLandItemList() const { return items_; }
    // The item of plot idx (1..6), or null.
    LobbyLandItem* item(int idx) const;
    void setClickLandItemFunc(std::function<void(int idx)> fn) { onClick_ = std::move(fn); }
    // Draws plot idx again from the record; nothing for an index without an item.
    void refreshItem(int idx);

  private:
    void clicked(int idx);

    std::vector<LobbyLandItemPtr> items_;
    std::function<void(int)> onClick_;
};

}  // namespace fw
