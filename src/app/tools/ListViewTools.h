// The list view screens use: a table view that asks two functions of the screen for its
// cells, reusing cells that scroll out of sight.
#pragma once

#include <functional>
#include <optional>

#include "engine/ui/TableView.h"

namespace fw::tools {

using CellFill = std::function<void(eng::TableViewCell& cell, std::size_t index)>;
using CellCount = std::function<std::size_t()>;

// A table view of the view size (0 x 0 when absent) whose cells all have the cell size
// (screens with cells of different heights replace dataSource().cellSizeForIndex), filled
// from the top, bouncing unless `noBounce`, vertical unless told otherwise. A fill that
// fails leaves the cell as it was and writes the failure to the in-app log. The table is
// returned without data: reload it when the data is there. Absent when `fill` or `count`
// is missing.
eng::TableViewPtr createListView(
    std::optional<eng::Size> viewSize, std::optional<eng::Size> cellSize, CellFill fill,
    CellCount count, bool noBounce = false,
    std::optional<eng::ScrollView::Direction> direction = std::nullopt);

}  // namespace fw::tools
