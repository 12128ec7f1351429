// A scroll view over many cells of which only those in sight exist: the data source tells
// how many cells there are, how large each one is and fills the cell for an index; cells
// that scroll out of sight go to a reuse queue, from which cellAtIndex takes them back with
// dequeueCell. Index 0 is at the top (or at the left).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace eng {

class TableView;

class TableViewCell : public Node {
  public:
    static std::shared_ptr<TableViewCell> create() { return std::make_shared<TableViewCell>(); }
    std::string_view getDescription() const override { return "TableViewCell"; }
    long getIdx() const { return idx_; }
    void setIdx(long idx) { idx_ = idx; }
    // Called when the cell goes to the reuse queue.
    virtual void reset() { idx_ = -1; }

  private:
    long idx_ = -1;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

class TableView : public ScrollView {
  public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    struct DataSource {
        std::function<Size(TableView& table, std::size_t index)> cellSizeForIndex;
        std::function<std::size_t(TableView& table)> numberOfCells;
        std::function<TableViewCellPtr(TableView& table, std::size_t index)> cellAtIndex;
    };
    struct Delegate {
        std::function<void(TableView& table, TableViewCell& cell)> cellTouched;
        std::function<void(TableView& table)> scrolled;
    };

    static std::shared_ptr<TableView> create(DataSource source = {}, const Size& viewSize = {});
    TableView();
    std::string_view getDescription() const override { return "TableView"; }

    DataSource& dataSource() { return source_; }
    void setDataSource(DataSource source) { source_ = std::move(source); }
    void setDelegate(Delegate d) { delegate_ = std::move(d); }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setViewSize(const Size& size) { setContentSize(size); }
    Size getViewSize() const { return getContentSize(); }
    void setBounceable(bool on) { setBounceEnabled(on); }
    bool isBounceable() const { return isBounceEnabled(); }

    // Asks the data source again for everything; visible cells are rebuilt.
    void reloadData();
    void updateCellAtIndex(std::size_t index);
    void insertCellAtIndex(std::size_t index);
    void removeCellAtIndex(std::size_t index);
    // The visible cell of the index, or null.
    TableViewCell* cellAtIndex(std::size_t index) const;
    // A cell from the reuse queue, or null.
    TableViewCellPtr dequeueCell();
    std::vector<TableViewCell*> visibleCells() const;
    std::size_t reuseQueueSize() const { return freed_.size(); }

    // The inner position, as table views call it.
    Vec2 getContentOffset() const { return getInnerContainerPosition(); }
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float seconds) { scrollTo(offset, seconds, true); }
    Vec2 minContainerOffset() const { return getMinInnerPosition(); }
    Vec2 maxContainerOffset() const { return getMaxInnerPosition(); }

    void onTouchEnded(Touch& touch) override;

  protected:
    std::shared_ptr<Widget> createCloneInstance() const override { return create(); }
    void onContainerMoved() override;

  private:
    std::size_t count() const;
    Size cellSize(std::size_t index) const;
    void computePositions();
    Vec2 cellOrigin(std::size_t index) const;
    // The first and one past the last index in sight.
    std::pair<std::size_t, std::size_t> visibleRange() const;
    void updateVisibleCells();
    void showCell(std::size_t index);
    void recycle(const TableViewCellPtr& cell);

    DataSource source_;
    Delegate delegate_;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TOP_DOWN;
    std::vector<float> positions_;  // start of each cell along the direction, and the end
    std::vector<TableViewCellPtr> used_;
    std::deque<TableViewCellPtr> freed_;
    bool updating_ = false;
};

using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace eng
