// The symbols of the slot reel: which symbol each cell shows, the symbols that cover several
// cells (tall ones over rows of a column, wide ones over columns of a row), the segment each
// cell shows of such a block, the choice of the symbol that enters a column at its top, and
// the checks of symbol data that screens hand over.
//
// Columns and rows are counted from 1 (left, top). A column's view data lists its cells top
// first: entry 1 is the hidden cell above the window, entries 2 to rows + 1 the rows.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Json.h"

namespace fw::slot {

// Raised by the checks of symbol data; the reel reports it to the global error handler and
// ends the operation that met it.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text of malformed result or initial data.
inline constexpr const char* kBadData = "滚动的结果数据有误2";
// The text of a column that has no symbol it may take.
inline constexpr const char* kNoCandidate = "数据有误！！！！！！！！！！！！！！！！";

// A number rounded to the nearest whole number (halves upward); anything else gives 0.
int roundNumber(const eng::Json& value);

struct Entry {
    int value = -1;
    // Place in the symbol's block from its bottom (1 up to the height); 0 for a symbol one
    // cell high; none while the entry still holds a bare symbol.
    std::optional<int> state;
    // Place in the block from its left (1 up to the width); 0 for a symbol one column wide.
    int rawState = 0;
};
using Column = std::vector<Entry>;
using Result = std::vector<std::vector<int>>;  // per column, the rows' symbols, row 1 first

class Grid {
  public:
    // ---- shape and symbols
    // `uniform`: every column has the same rows (only then do symbols span columns).
    void setShape(int rawCount, std::vector<int> lineCounts, bool uniform);
    int rawCount() const { return rawCount_; }
    int lineCount(int column) const;
    int maxLineCount() const;
    bool uniform() const { return uniform_; }
    void setItemCount(int count) { itemCount_ = count; }
    int itemCount() const { return itemCount_; }

    // ---- sizes of symbols
    // Groups map a size (the key's text) to the symbols of that size; every symbol no group
    // lists joins group "1".
    void setPlaceData(const eng::Json& groups);
    void setRawPlaceData(const eng::Json& groups);
    int getPlaceByData(int symbol) const;
    int getRawPlaceByData(int symbol) const;
    int getMaxPlace() const;

    // ---- the symbols each column may take when one is picked freely
    void setRawIndexConfig(const eng::Json& lists);
    const std::vector<int>& rawIndexs(int column) const;

    // ---- data checks
    // A grid of rawCount columns, each of its row count, of symbols 1 to itemCount. Data that
    // is no list or has another number of columns is false; a wrongly sized column or a
    // symbol out of range raises DataError.
    bool checkData(const eng::Json& data) const;
    // The checked data as symbols (checkData must have passed).
    Result toResult(const eng::Json& data) const;

    // ---- view data
    std::vector<Column>& viewData() { return view_; }
    const std::vector<Column>& viewData() const { return view_; }
    void setViewData(const Result& data);
    void clearViewData() { view_.clear(); }
    // Replaces one column's view data with bare symbols (the other columns stay).
    void setColumn(int column, const std::vector<int>& symbols);
    // Gives segments to the column's bare entries; false for a column without view data.
    bool convertViewDataForRaw(int column);
    // Recomputes the horizontal segments of columns 1 to `column`.
    void convertViewDataForLine(int column);
    // Puts a new symbol in front of the column (the one entering at the top) and drops the
    // bottom entry once the column holds rows + 1; false for a column without view data.
    // A data index above 0 with a result set takes the symbol the result asks for there.
    bool createViewDataForRaw(int column, int dataIndex);
    // A symbol for the column's top from the candidates: a wide block's continuation, else
    // a random one that fits (four in five ordinary when both kinds can come); -1 (and the
    // error reported) when none can.
    int randValueFromValues(const std::vector<int>& candidates, int column) const;

    // ---- the result a roll goes to
    void setResult(Result result);
    void clearResult();
    const std::optional<Result>& result() const { return result_; }
    // Fill steps of each column before its result rows: the lower cells of its bottom block
    // that lie below the window.
    int addPlace(int column) const;
    // Groups of consecutive columns bound by a wide result symbol.
    std::vector<std::vector<int>> boundColumns() const;

  private:
    using Groups = std::map<std::string, std::vector<int>>;
    static void completeGroups(Groups& groups, const eng::Json& given, int itemCount);
    static int sizeOf(const Groups& groups, int symbol);
    bool isTall(int symbol) const { return getPlaceByData(symbol) > 1; }
    int widthOf(int symbol) const { return uniform_ ? getRawPlaceByData(symbol) : 1; }
    bool unfinishedTall(const Entry& e) const;
    int resultSymbol(int column, int dataIndex) const;
    std::vector<int> withoutTallerThan(const std::vector<int>& list, int height) const;

    int rawCount_ = 1;
    std::vector<int> lines_{1};
    bool uniform_ = true;
    int itemCount_ = 14;
    Groups heights_;
    Groups widths_;
    std::vector<std::vector<int>> rawIndexs_;
    std::vector<Column> view_;
    std::optional<Result> result_;
    std::vector<int> addPlace_;
};

}  // namespace fw::slot
