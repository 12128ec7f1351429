/*
 * Lays cells out along a scroll view and keeps nodes only for those in sight. reloadData asks the
 * source for the sizes, turns them into positions and sizes the inner container. After that each
 * container move compares the visible index range with the cells in use: those outside go to the
 * reuse queue, and missing ones are requested from the source, which may dequeue one. positions_
 * holds the layout of the last reload, so a change in the source's count or sizes needs another
 * reload.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/base/ErrorTrap.h"

namespace eng {

// No cell appears yet: positions_ stays empty until reloadData runs.
std::shared_ptr<TableView> TableView::create(DataSource source, const Size& viewSize) {
    auto t = std::make_shared<TableView>();
    t->source_ = std::move(source);
    t->setContentSize(viewSize);
    return t;
}

TableView::TableView() {
    setBounceEnabled(true);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    fillOrder_ = order;
    reloadData();
}

std::size_t TableView::count() const {
    if (!source_.numberOfCells) return 0;
    // The count stays zero unless the callback returns a value.
    std::size_t n = 0;
    guarded("table view count", [&] { n = source_.numberOfCells(const_cast<TableView&>(*this)); });
    return n;
}

Size TableView::cellSize(std::size_t index) const {
    if (!source_.cellSizeForIndex) return {};
    Size s;
    guarded("table view cell size",
            [&] { s = source_.cellSizeForIndex(const_cast<TableView&>(*this), index); });
    return s;
}

void TableView::computePositions() {
    const std::size_t n = count();
    const bool vertical = getDirection() != Direction::HORIZONTAL;
    // Holds running sums with one extra entry for the end: sizes 40, 60 and 50 give 0, 40, 100,
    // 150.
    positions_.assign(n + 1, 0.f);
    for (std::size_t i = 0; i < n; ++i) {
        Size s = cellSize(i);
        // Negative sizes count as zero because the binary searches in visibleRange need positions
        // that never decrease.
        positions_[i + 1] = positions_[i] + std::max(0.f, vertical ? s.height : s.width);
    }
    const Size view = getContentSize();
    float total = positions_.back();
    setInnerContainerSize(vertical ? Size{view.width, total} : Size{total, view.height});
}

// Gives the cell's lower left corner; index must be below the count of the last reload. With y
// pointing up, top-down order measures from the container's height: at height 150, a first cell of
// 40 sits at 110.
Vec2 TableView::cellOrigin(std::size_t index) const {
    if (getDirection() == Direction::HORIZONTAL) return {positions_[index], 0.f};
    if (fillOrder_ == VerticalFillOrder::BOTTOM_UP) return {0.f, positions_[index]};
    return {0.f, getInnerContainerSize().height - positions_[index + 1]};
}

// For positions 0, 40, 100, 150 and a view 100 high in top-down order, a container at y -50 shows
// the stretch 0 to 100, which gives the range 0 to 2. At y 0 the stretch is 50 to 150 and the
// range 1 to 3.
std::pair<std::size_t, std::size_t> TableView::visibleRange() const {
    const std::size_t n = positions_.empty() ? 0 : positions_.size() - 1;
    if (n == 0) return {0, 0};
    const Size view = getContentSize();
    const Vec2 at = getInnerContainerPosition();
    float from = 0.f, to = 0.f;  // the seen stretch, measured along the cells' order
    if (getDirection() == Direction::HORIZONTAL) {
        from = -at.x;
        to = from + view.width;
    } else if (fillOrder_ == VerticalFillOrder::BOTTOM_UP) {
        from = -at.y;
        to = from + view.height;
    } else {
        from = getInnerContainerSize().height + at.y - view.height;
        to = from + view.height;
    }
    // Finds the first start beyond the edge; the cell before it is the one the edge cuts. Scrolled
    // past the beginning there is none before it, so the range starts at 0.
    auto first = std::upper_bound(positions_.begin(), positions_.end(), from);
    std::size_t start =
        first == positions_.begin() ? 0 : static_cast<std::size_t>(first - positions_.begin()) - 1;
    // A cell that starts exactly at the far edge is not in sight, hence the lower bound.
    auto last = std::lower_bound(positions_.begin(), positions_.end(), to);
    std::size_t end = std::min(n, static_cast<std::size_t>(last - positions_.begin()));
    // Clamping yields an empty range, not a reversed one, when scrolled past the last cell.
    return {std::min(start, n), std::max(end, std::min(start, n))};
}

// The caller takes the cell out of used_ itself; this only resets, detaches and queues it.
void TableView::recycle(const TableViewCellPtr& cell) {
    guarded("table view cell reset", [&] { cell->reset(); });
    removeChild(cell.get(), true);
    freed_.push_back(cell);
}

TableViewCellPtr TableView::dequeueCell() {
    if (freed_.empty()) return nullptr;
    TableViewCellPtr cell = freed_.front();
    freed_.pop_front();
    return cell;
}

void TableView::showCell(std::size_t index) {
    if (!source_.cellAtIndex) return;
    TableViewCellPtr cell;
    guarded("table view cell", [&] { cell = source_.cellAtIndex(*this, index); });
    // A null cell leaves a gap, and the next update asks for that index again.
    if (!cell) return;
    cell->setIdx(static_cast<long>(index));
    cell->setAnchorPoint({0.f, 0.f});
    cell->setPosition(cellOrigin(index));
    if (!cell->getParent()) addChild(cell);
    // The source may hand back a cell without dequeuing it, so it is taken off the queue here,
    // lest it be given out twice.
    std::erase(freed_, cell);
    if (std::find(used_.begin(), used_.end(), cell) == used_.end()) used_.push_back(cell);
}

void TableView::updateVisibleCells() {
    // Work done below can move the container and lead back here through onContainerMoved; the flag
    // stops that nesting.
    if (updating_ || positions_.empty()) return;
    updating_ = true;
    auto [start, end] = visibleRange();
    std::vector<TableViewCellPtr> keep;
    auto used = used_;
    for (const auto& cell : used) {
        auto idx = static_cast<std::size_t>(std::max(0L, cell->getIdx()));
        if (cell->getIdx() < 0 || idx < start || idx >= end) {
            recycle(cell);
        } else {
            keep.push_back(cell);
        }
    }
    used_ = std::move(keep);
    // Runs after the recycling so that cells which just left can be dequeued for the new indices.
    for (std::size_t i = start; i < end; ++i) {
        if (!cellAtIndex(i)) showCell(i);
    }
    updating_ = false;
}

void TableView::reloadData() {
    auto used = std::move(used_);
    used_.clear();
    for (const auto& cell : used) recycle(cell);
    // Sizing the container can move it, so updates are held back until the positions are complete.
    updating_ = true;
    computePositions();
    updating_ = false;
    updateVisibleCells();
}

TableViewCell* TableView::cellAtIndex(std::size_t index) const {
    for (const auto& cell : used_) {
        if (cell->getIdx() == static_cast<long>(index)) return cell.get();
    }
    return nullptr;
}

std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<TableViewCell*> out;
    for (const auto& c : used_) out.push_back(c.get());
    // used_ is in the order cells were shown, so scrolling back puts lower indices last.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->getIdx() < b->getIdx(); });
    return out;
}

void TableView::updateCellAtIndex(std::size_t index) {
    if (index >= count()) return;
    for (const auto& cell : used_) {
        if (cell->getIdx() == static_cast<long>(index)) {
            // The loop variable refers into used_, so a copy must hold the cell while it is
            // erased; the loop then has to end.
            auto keep = cell;
            std::erase(used_, keep);
            recycle(keep);
            break;
        }
    }
    auto [start, end] = visibleRange();
    if (index >= start && index < end) showCell(index);
}

void TableView::insertCellAtIndex(std::size_t /*index*/) {
    // Rebuilds everything, so the index is not needed; the source must already report the new
    // count.
    reloadData();
}
void TableView::removeCellAtIndex(std::size_t /*index*/) {
    reloadData();
}

void TableView::setContentOffset(Vec2 offset, bool animated) {
    if (animated)
        scrollTo(offset, 0.15f, true);
    else
        setInnerContainerPosition(offset);
}

void TableView::onContainerMoved() {
    // Cells are brought up to date first, so the delegate sees those of the new position.
    updateVisibleCells();
    if (delegate_.scrolled) guarded("table view scrolled", [&] { delegate_.scrolled(*this); });
}

void TableView::onTouchEnded(Touch& touch) {
    // Read before the base class handles the touch, as that may change either state.
    const bool tap = !isScrolling() && isHighlighted();
    ScrollView::onTouchEnded(touch);
    if (!tap || !delegate_.cellTouched) return;
    for (const auto& cell : used_) {
        Vec2 p = cell->convertToNodeSpace(touch.getLocation());
        Size s = cellSize(static_cast<std::size_t>(cell->getIdx()));
        if (Rect{0, 0, s.width, s.height}.containsPoint(p)) {
            // The callback may reload the table and empty used_, so this copy keeps the cell alive
            // until it returns.
            auto keep = cell;
            guarded("table view cell touched", [&] { delegate_.cellTouched(*this, *keep); });
            return;
        }
    }
}

}  // namespace eng
