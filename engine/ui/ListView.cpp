/*
 * Keeps the children of a scroll view in a list order of its own and places them one after another
 * along the scroll direction. items_ holds weak references in that order, and an entry counts only
 * while its node still has this list as parent, so a child removed by other means drops out. Calls
 * that change the items, margin, gravity, direction or size end in doLayout, which sizes the inner
 * container and then moves the items. Touches are traced back from the pressed widget to the item
 * holding it.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

namespace eng {

std::shared_ptr<ListView> ListView::create() {
    return std::make_shared<ListView>();
}

void ListView::addChild(const NodePtr& child, int localZOrder) {
    // A null child, or one that already has a parent, is left to the base class to deal with and
    // never enters items_.
    if (!child || child->getParent()) {
        ScrollView::addChild(child, localZOrder);
        return;
    }
    ScrollView::addChild(child, localZOrder);
    if (child->getParent() == this) items_.push_back(child);
    doLayout();
}

void ListView::prune() {
    // Indexes into items_ match those from getItems only after this has run, because getItems
    // skips stale entries without removing them.
    std::erase_if(items_, [this](const std::weak_ptr<Node>& w) {
        auto n = w.lock();
        return !n || n->getParent() != this;
    });
}

std::vector<Node*> ListView::getItems() const {
    std::vector<Node*> out;
    for (const auto& w : items_) {
        auto n = w.lock();
        if (n && n->getParent() == this) out.push_back(n.get());
    }
    return out;
}

Node* ListView::getItem(std::size_t index) const {
    auto items = getItems();
    return index < items.size() ? items[index] : nullptr;
}

long ListView::getIndex(const Node* item) const {
    auto items = getItems();
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<long>(it - items.begin());
}

void ListView::pushBackDefaultItem() {
    if (model_) pushBackCustomItem(model_->clone());
}

void ListView::insertDefaultItem(std::size_t index) {
    if (model_) insertCustomItem(model_->clone(), index);
}

void ListView::pushBackCustomItem(const NodePtr& item) {
    addChild(item);
}

void ListView::insertCustomItem(const NodePtr& item, std::size_t index) {
    // An item that already has a parent is ignored, so this cannot move an item within the list.
    if (!item || item->getParent()) return;
    prune();
    // The base version is called on purpose: this class's addChild would also append the item at
    // the end of items_.
    ScrollView::addChild(item, item->getLocalZOrder());
    // An index past the end becomes an append: 9 in a list of 3 turns into 3.
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    doLayout();
}

void ListView::removeItem(std::size_t index) {
    if (Node* item = getItem(index)) {
        removeChild(item);
        prune();
        doLayout();
    }
}

void ListView::removeLastItem() {
    // Without pruning first, stale entries would make size() - 1 larger than the last index
    // getItem knows, and nothing would be removed.
    prune();
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    // getItems returns a separate vector, so removing children does not disturb the loop.
    for (Node* item : getItems()) removeChild(item);
    items_.clear();
    doLayout();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

void ListView::setGravity(Gravity g) {
    gravity_ = g;
    doLayout();
}

void ListView::setDirection(Direction d) {
    // Any direction other than HORIZONTAL is turned into VERTICAL, since items can be lined up
    // along one axis only.
    ScrollView::setDirection(d == Direction::HORIZONTAL ? Direction::HORIZONTAL
                                                        : Direction::VERTICAL);
    doLayout();
}

void ListView::onSizeChanged() {
    // The base class handles the new size first, because the layout then sets the inner container
    // from it.
    ScrollView::onSizeChanged();
    doLayout();
}

void ListView::doLayout() {
    // Resizing the container or moving items can lead back here; the flag makes such a nested call
    // return at once.
    if (layingOut_) return;
    layingOut_ = true;
    prune();
    const auto items = getItems();
    const Size view = getContentSize();
    const bool vertical = getDirection() != Direction::HORIZONTAL;
    float total = 0.f;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Rect box = items[i]->getBoundingBox();
        total += vertical ? box.size.height : box.size.width;
        // Margins go between items only. Three items 50 tall with a margin of 10 give 170; in a
        // view 100 tall the inner height is 170, in one 300 tall it stays 300.
        if (i > 0) total += margin_;
    }
    Size inner = vertical ? Size{view.width, std::max(total, view.height)}
                          : Size{std::max(total, view.width), view.height};
    setInnerContainerSize(inner);
    // Read back so that items are placed by the size the container really took.
    inner = getInnerContainerSize();

    // y grows upwards, so a vertical list starts at the top edge and works down. With the 170
    // above, the three boxes get their lower edges at 120, 60 and 0.
    float cursor = vertical ? inner.height : 0.f;
    for (Node* item : items) {
        Rect box = item->getBoundingBox();
        Vec2 p = item->getPosition();
        // Adding this offset back turns a wanted corner into a position, whatever the anchor. A
        // box 40 wide positioned by its centre has an offset of 20, so corner x 0 means position
        // 20.
        Vec2 toOrigin = p - box.origin;  // from the box's corner to the position
        if (vertical) {
            float x = box.origin.x;
            switch (gravity_) {
                case Gravity::LEFT:
                    x = 0.f;
                    break;
                case Gravity::RIGHT:
                    x = inner.width - box.size.width;
                    break;
                case Gravity::CENTER_HORIZONTAL:
                case Gravity::CENTER_VERTICAL:
                    x = (inner.width - box.size.width) / 2;
                    break;
                // TOP and BOTTOM say nothing about x, so the item keeps the x it had.
                default:
                    break;
            }
            p = Vec2{x, cursor - box.size.height} + toOrigin;
            cursor -= box.size.height + margin_;
        } else {
            float y = box.origin.y;
            switch (gravity_) {
                case Gravity::BOTTOM:
                    y = 0.f;
                    break;
                case Gravity::TOP:
                    y = inner.height - box.size.height;
                    break;
                case Gravity::CENTER_VERTICAL:
                case Gravity::CENTER_HORIZONTAL:
                    y = (inner.height - box.size.height) / 2;
                    break;
                default:
                    break;
            }
            p = Vec2{cursor, y} + toOrigin;
            cursor += box.size.width + margin_;
        }
        item->setPosition(p);
    }
    layingOut_ = false;
}

void ListView::jumpToItem(std::size_t index) {
    Node* item = getItem(index);
    if (!item) return;
    Rect box = item->getBoundingBox();
    const Size view = getContentSize();
    if (getDirection() != Direction::HORIZONTAL) {
        // Lines the item's top edge up with the top of the view: a top at 110 in a view 100 tall
        // gives y = -10, before clamping.
        setInnerContainerPosition(
            clampToBounds({getInnerContainerPosition().x, view.height - box.getMaxY()}));
    } else {
        setInnerContainerPosition(clampToBounds({-box.getMinX(), getInnerContainerPosition().y}));
    }
}

long ListView::itemIndexOf(Node* descendant) const {
    for (Node* n = descendant; n; n = n->getParent()) {
        // The ancestor directly under the list is the item, so a press on a button deep inside a
        // row finds the row. A press on the list itself ends at -1.
        if (n->getParent() == this) return getIndex(n);
    }
    return -1;
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch& touch) {
    ScrollView::interceptTouchEvent(type, sender, touch);
    if (type == TouchEventType::BEGAN) {
        // A new press replaces the old selection, with -1 when it missed the items. Release leaves
        // the value alone, so a handler of the end event can still read it.
        selected_ = itemIndexOf(sender);
        if (selected_ >= 0) fireEvent(static_cast<int>(EventType::ON_SELECTED_ITEM_START));
    } else if (type == TouchEventType::ENDED && selected_ >= 0 && sender &&
               sender->isHighlighted()) {
        fireEvent(static_cast<int>(EventType::ON_SELECTED_ITEM_END));
    }
}

void ListView::copySpecialProperties(const Widget& from) {
    ScrollView::copySpecialProperties(from);
    const auto& l = static_cast<const ListView&>(from);
    // The model is shared, not cloned; the default-item methods clone it on each use anyway.
    model_ = l.model_;
    margin_ = l.margin_;
    gravity_ = l.gravity_;
}

}  // namespace eng
