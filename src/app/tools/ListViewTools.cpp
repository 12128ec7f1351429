/*
 * Turns the caller's two functions into the data source of a table view. When the table asks for a
 * cell, the source takes a reused one or makes a new one, hands it to the caller's fill, and
 * returns it even if the fill threw. The failure goes to the error handler, to the in-app log when
 * there is an app, and to the log.
 */
#include "app/tools/ListViewTools.h"

#include <exception>

#include "G.h"
#include "Log.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/Log.h"
#include "mvc/AppBase.h"

namespace fw::tools {

namespace {

void reportCellFailure(const std::string& message) {
    std::string traceback = eng::reportError("TableView cell", message);
    if (G::hasApp()) G::app().insertLogStr(traceback);
    log_error("TableView cell error  = " + traceback);
}

}  // namespace

eng::TableViewPtr createListView(std::optional<eng::Size> viewSize,
                                 std::optional<eng::Size> cellSize, CellFill fill, CellCount count,
                                 bool noBounce,
                                 std::optional<eng::ScrollView::Direction> direction) {
    if (!fill || !count) return nullptr;
    auto table = eng::TableView::create({}, viewSize.value_or(eng::Size{}));
    table->setDirection(direction.value_or(eng::ScrollView::Direction::VERTICAL));
    table->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TOP_DOWN);
    table->setPosition(0, 0);
    table->setBounceEnabled(!noBounce);

    eng::TableView::DataSource source;
    const eng::Size size = cellSize.value_or(eng::Size{});
    source.cellSizeForIndex = [size](eng::TableView&, std::size_t) { return size; };
    source.numberOfCells = [count](eng::TableView&) { return count(); };
    source.cellAtIndex = [fill](eng::TableView& t, std::size_t index) {
        // The dequeued cell still holds what an earlier index put in it, so a fill has to set
        // everything that differs between cells.
        eng::TableViewCellPtr cell = t.dequeueCell();
        if (!cell) cell = eng::TableViewCell::create();
        try {
            fill(*cell, index);
        } catch (const std::exception& e) {
            reportCellFailure(e.what());
        } catch (...) {
            reportCellFailure("unknown failure");
        }
        return cell;
    };
    table->setDataSource(std::move(source));
    return table;
}

}  // namespace fw::tools
