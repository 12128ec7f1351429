/*
 * Turns a list into pages by giving each item the size of the view and resting the inner container
 * only at page positions. current_ is the page settled on; pagePosition converts an index to a
 * container position. Drags and scrollToPage go through settle, which animates and reports a turn,
 * while setCurrentPageIndex jumps without an event.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace eng {

std::shared_ptr<PageView> PageView::create() {
    return std::make_shared<PageView>();
}

PageView::PageView() {
    setDirection(Direction::HORIZONTAL);
    setInertiaScrollEnabled(false);
    setGravity(Gravity::CENTER_VERTICAL);
}

void PageView::addPage(const NodePtr& page) {
    pushBackCustomItem(page);
}
void PageView::insertPage(const NodePtr& page, std::size_t index) {
    insertCustomItem(page, index);
}

void PageView::removePage(Node* page) {
    long i = getIndex(page);
    if (i >= 0) removePageAtIndex(static_cast<std::size_t>(i));
}

void PageView::removePageAtIndex(std::size_t index) {
    removeItem(index);
    // Keeps the index unless it now lies past the end: on page 2 of three, removing one gives 1.
    // With no pages left, -1 is turned into 0 by the call.
    setCurrentPageIndex(std::min<long>(current_, static_cast<long>(getItemCount()) - 1));
}

void PageView::doLayout() {
    const Size view = getContentSize();
    for (Node* page : getItems()) {
        // Pages are resized before the list layout, which places them by their boxes.
        if (!(page->getContentSize() == view)) page->setContentSize(view);
    }
    ListView::doLayout();
}

Vec2 PageView::pagePosition(long index) const {
    const Size view = getContentSize();
    const Vec2 at = getInnerContainerPosition();
    if (getDirection() == Direction::VERTICAL) {
        // The first page rests at the lowest container position, and each later one a view height
        // higher, because pages run downwards while y grows upwards.
        return clampToBounds(
            {at.x, getMinInnerPosition().y + view.height * static_cast<float>(index)});
    }
    return clampToBounds({-view.width * static_cast<float>(index), at.y});
}

void PageView::setCurrentPageIndex(long index) {
    long count = static_cast<long>(getItemCount());
    current_ = count == 0 ? 0 : std::clamp(index, 0L, count - 1);
    stopAutoScroll();
    setInnerContainerPosition(pagePosition(current_));
}

void PageView::scrollToPage(long index, float seconds) {
    settle(index, seconds);
}

void PageView::settle(long index, float seconds) {
    long count = static_cast<long>(getItemCount());
    if (count == 0) return;
    index = std::clamp(index, 0L, count - 1);
    bool turned = index != current_;
    // Stored before the event fires, so a TURNING handler already reads the new page.
    current_ = index;
    scrollTo(pagePosition(index), seconds, true);
    if (turned) fireEvent(static_cast<int>(EventType::TURNING));
}

void PageView::handleRelease() {
    ScrollView::handleRelease();
    // Ends any scrolling the base class began, leaving the resting place to settle.
    stopAutoScroll();
    const Size view = getContentSize();
    const bool vertical = getDirection() == Direction::VERTICAL;
    const float pageSize = vertical ? view.height : view.width;
    // An empty view has no page size to divide by.
    if (pageSize <= 0) return;
    const Vec2 rest = pagePosition(current_);
    const Vec2 at = getInnerContainerPosition();
    // Dragging the content left (or up) shows the next page.
    float moved = vertical ? at.y - rest.y : rest.x - at.x;
    long target = current_;
    // In a view 300 wide the limit is 60: a drag of 50 returns, 70 rounds to 0 pages but is raised
    // to 1, and 500 rounds to 2.
    if (moved > pageSize * kTurnFraction)
        target = current_ + std::max(1L, std::lround(moved / pageSize));
    if (moved < -pageSize * kTurnFraction)
        target = current_ - std::max(1L, std::lround(-moved / pageSize));
    settle(target, kSettleSeconds);
}

}  // namespace eng
