/*
 * Wraps up to three plot nodes in LandHead objects and reaches them by a 1-based index. Calls go
 * through head(), so an index without a head ends in a no-op or the origin, not a crash.
 */
#include "app/manor/LayoutLandMid.h"

#include <string>

#include "app/manor/LandHead.h"

namespace fw {

LayoutLandMid::LayoutLandMid(eng::Node& node) {
    for (int i = 1; i <= ITEM_COUNT; ++i) {
        eng::Node* item = node.getChildByName("landHeadItem" + std::to_string(i));
        // A missing node still takes a slot, so that head i stays at position i - 1.
        heads_.push_back(item ? LandHead::attach(item->self(), "mid", i, false) : nullptr);
    }
}

LandHead* LayoutLandMid::head(int index) const {
    if (index < 1 || index > static_cast<int>(heads_.size())) return nullptr;
    return heads_[static_cast<std::size_t>(index - 1)].get();
}

void LayoutLandMid::setLandHeadItem(const std::vector<ManorApprentice>& list) {
    for (int i = 1; i <= ITEM_COUNT; ++i) {
        if (LandHead* h = head(i)) {
            const auto at = static_cast<std::size_t>(i - 1);
            // With one record, head 1 gets it while heads 2 and 3 get null, the empty plot.
            h->setUserInfo(at < list.size() ? &list[at] : nullptr, false);
        }
    }
}

eng::Vec2 LayoutLandMid::getUserNodeSkillWorldPos(int index) const {
    LandHead* h = head(index);
    return h ? h->getNodeSkillWorldPos() : eng::Vec2{};
}

eng::Vec2 LayoutLandMid::getUserNodeRewardWorldPos(int index) const {
    LandHead* h = head(index);
    return h ? h->getNodeRewardWorldPos() : eng::Vec2{};
}

void LayoutLandMid::updateRewardBtnStatus(int index) {
    if (LandHead* h = head(index)) h->updateRewardBtnStatus();
}

}  // namespace fw
