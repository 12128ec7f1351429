/*
 * Keeps six land items bound to the plot nodes of a visited farm and fills them from the visit
 * manager's orchard record. The constructor creates an item per node it finds and draws it at
 * once; refreshItem can redraw a single plot later. A tap returns from the item through clicked,
 * which moves the selection mark before calling the handler set from outside.
 */
#include "app/friends/FriendLandLayout.h"

#include "G.h"
#include "app/friends/FriendInteractionDataMgr.h"
#include "app/models/MainGame.h"

namespace fw {

using eng::Json;

FriendLandLayout::FriendLandLayout(eng::Node* landLayout) {
    for (int i = 1; i <= kPlots; ++i) {
        eng::Node* node =
            landLayout ? landLayout->getChildByName("FileNode_" + std::to_string(i)) : nullptr;
        // A missing node still takes a slot, as null, so plot i stays at position i - 1.
        items_.push_back(node ? LobbyLandItem::create(node->self()) : nullptr);
        refreshItem(i);
    }
}

LobbyLandItem* FriendLandLayout::item(int idx) const {
    if (idx < 1 || idx > static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<std::size_t>(idx - 1)].get();
}

void FriendLandLayout::refreshItem(int idx) {
    LobbyLandItem* it = item(idx);
    if (!it || !G::hasFrame()) return;
    const Json& info = G::MainGame().get<FriendInteractionDataMgr>().getOrchardInfo();
    Json plot = Json::object();
    if (auto lands = info.find("info"); lands != info.end() && lands->is_array()) {
        for (const Json& p : *lands) {
            if (eng::json::getInt(p, "idx") == idx) plot = p;
        }
    }
    LobbyLandItem::Params params;
    params.idx = idx;
    params.treeData = plot;
    params.treeData["bHideAward"] = false;
    // A plot absent from the record reads as level 1, land id 10001 and empty; a level 3 plot gets
    // land id 10003.
    params.landData.id = static_cast<int>(eng::json::getInt(plot, "level", 1)) + 10000;
    params.landData.idx = idx;
    params.landData.isEmpty = eng::json::getInt(plot, "id") == 0;
    params.landData.level = static_cast<int>(eng::json::getInt(plot, "level", 1));
    params.clickLandEvent = [this](int i) { clicked(i); };
    it->freeAnimal();
    it->refreshData(std::move(params));
    it->refreshUI();
}

void FriendLandLayout::clicked(int idx) {
    for (int i = 1; i <= kPlots; ++i) {
        if (LobbyLandItem* it = item(i)) {
            if (i == idx) {
                it->showSelectEffect();
            } else {
                it->hideSelectEffect();
            }
        }
    }
    if (onClick_) onClick_(idx);
}

}  // namespace fw
