/*
 * Models the columns of a slot grid whose symbols may span several rows or columns. Each column is
 * a list from top to bottom, and every entry carries its row position in a tall block and its
 * column position in a wide one. A scroll step puts one symbol on top of a column, chosen to
 * continue an open block, from the stored result or at random, then renumbers the entries. Shape
 * and sizes must be set before the pick lists and the result, which are worked out from them.
 */
#include "app/tools/SlotGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/tools/Utilities.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/Random.h"

namespace fw::slot {

namespace {

// Sizes above this are taken as this (a group key is a count of cells or columns).
constexpr int kLargestSize = 1 << 20;

// The size a group key names: a whole number of 1 or more written with digits, else none.
std::optional<int> sizeKey(const std::string& key) {
    // The loop below subtracts '0' from each character, so it relies on this test to admit digits
    // alone.
    if (key.empty() || !tools::isPureNumber(key)) return std::nullopt;
    long long v = 0;
    for (char ch : key) {
        v = v * 10 + (ch - '0');
        // Returning early also keeps a long run of digits from overflowing `v`.
        if (v > kLargestSize) return kLargestSize;
    }
    if (v < 1) return std::nullopt;
    return static_cast<int>(v);
}

// The list must not be empty, as the range would then run from 0 to -1.
int pick(const std::vector<int>& list) {
    return list[static_cast<std::size_t>(
        eng::random().range(0, static_cast<std::int64_t>(list.size()) - 1))];
}

}  // namespace

int roundNumber(const eng::Json& value) {
    if (!value.is_number()) return 0;
    double d = value.get<double>();
    if (!std::isfinite(d)) return 0;
    // Halves go up: 2.5 becomes 3 and -2.5 becomes -2.
    d = std::floor(d + 0.5);
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    // Clamped first, because converting a double outside the range of int is undefined.
    return static_cast<int>(std::clamp(d, lo, hi));
}

// ---- shape

void Grid::setShape(int rawCount, std::vector<int> lineCounts, bool uniform) {
    rawCount_ = std::max(rawCount, 1);
    lines_ = std::move(lineCounts);
    // Missing columns take the first count and surplus ones are dropped: 5 columns with {3, 4}
    // become 3, 4, 3, 3, 3.
    lines_.resize(static_cast<std::size_t>(rawCount_), lines_.empty() ? 1 : lines_.front());
    for (int& n : lines_) n = std::max(n, 1);
    uniform_ = uniform;
    // Only the view is emptied here; pick lists and result keep their old shape until they are set
    // again.
    view_.clear();
}

int Grid::lineCount(int column) const {
    if (column < 1 || column > rawCount_) return 1;
    return lines_[static_cast<std::size_t>(column - 1)];
}

int Grid::maxLineCount() const {
    // Dereferencing is valid after setShape, which leaves at least one column.
    return *std::max_element(lines_.begin(), lines_.end());
}

// ---- sizes

void Grid::completeGroups(Groups& groups, const eng::Json& given, int itemCount) {
    groups.clear();
    auto take = [&groups](const std::string& key, const eng::Json& list) {
        // The group is created even if its list is unusable, and getMaxPlace counts such an empty
        // group too.
        auto& into = groups[key];
        if (!list.is_array()) return;
        for (const auto& v : list)
            if (v.is_number()) into.push_back(roundNumber(v));
    };
    if (given.is_object()) {
        for (auto it = given.begin(); it != given.end(); ++it) take(it.key(), it.value());
    } else if (given.is_array()) {
        // In an array the position is the size: [[1, 2], [3]] puts 1 and 2 under "1" and 3 under
        // "2".
        for (std::size_t i = 0; i < given.size(); ++i) take(std::to_string(i + 1), given[i]);
    }
    // Gives every symbol from 1 to `itemCount` a group, with size 1 for those not listed.
    for (int symbol = 1; symbol <= itemCount; ++symbol) {
        bool listed = std::any_of(groups.begin(), groups.end(), [symbol](const auto& g) {
            return std::find(g.second.begin(), g.second.end(), symbol) != g.second.end();
        });
        if (!listed) groups["1"].push_back(symbol);
    }
}

// A symbol listed under two sizes takes the smaller.
int Grid::sizeOf(const Groups& groups, int symbol) {
    std::optional<int> found;
    for (const auto& [key, symbols] : groups) {
        auto size = sizeKey(key);
        if (!size || std::find(symbols.begin(), symbols.end(), symbol) == symbols.end()) continue;
        if (!found || *size < *found) found = size;
    }
    // A symbol in no group, or only under keys that are not sizes, counts as size 1.
    return found.value_or(1);
}

void Grid::setPlaceData(const eng::Json& groups) {
    completeGroups(heights_, groups, itemCount_);
}

void Grid::setRawPlaceData(const eng::Json& groups) {
    completeGroups(widths_, groups, itemCount_);
}

int Grid::getPlaceByData(int symbol) const {
    return sizeOf(heights_, symbol);
}

int Grid::getRawPlaceByData(int symbol) const {
    return sizeOf(widths_, symbol);
}

// Looks at the group keys alone, whether or not a symbol is listed under them.
int Grid::getMaxPlace() const {
    int most = 1;
    for (const auto& group : heights_)
        if (auto size = sizeKey(group.first)) most = std::max(most, *size);
    return most;
}

// ---- free-pick lists

void Grid::setRawIndexConfig(const eng::Json& lists) {
    rawIndexs_.assign(static_cast<std::size_t>(rawCount_), {});
    std::vector<int> all;
    for (int symbol = 1; symbol <= itemCount_; ++symbol) all.push_back(symbol);
    for (int c = 1; c <= rawCount_; ++c) {
        auto& into = rawIndexs_[static_cast<std::size_t>(c - 1)];
        const std::size_t at = static_cast<std::size_t>(c - 1);
        const eng::Json* list = lists.is_array() && at < lists.size() ? &lists[at] : nullptr;
        // A list shorter than the column's rows or holding a non-number is replaced by all
        // symbols: with 3 rows, [4, 5] is not used. The check reads the row counts, so the shape
        // has to be set first.
        bool usable = list && list->is_array() &&
                      list->size() >= static_cast<std::size_t>(lineCount(c)) &&
                      std::all_of(list->begin(), list->end(),
                                  [](const eng::Json& v) { return v.is_number(); });
        if (!usable) {
            into = all;
            continue;
        }
        for (const auto& v : *list) into.push_back(roundNumber(v));
    }
}

const std::vector<int>& Grid::rawIndexs(int column) const {
    // Gives the returned reference something lasting to point to when the column has no list.
    static const std::vector<int> none;
    if (column < 1 || static_cast<std::size_t>(column) > rawIndexs_.size()) return none;
    return rawIndexs_[static_cast<std::size_t>(column - 1)];
}

// ---- checks

bool Grid::checkData(const eng::Json& data) const {
    // A wrong number of columns returns false, while a bad column or value throws, so callers have
    // two kinds of refusal to handle.
    if (!data.is_array() || data.size() != static_cast<std::size_t>(rawCount_)) return false;
    for (int c = 1; c <= rawCount_; ++c) {
        const auto& column = data[static_cast<std::size_t>(c - 1)];
        if (!column.is_array() || column.size() != static_cast<std::size_t>(lineCount(c)))
            throw DataError(kBadData);
        for (const auto& v : column) {
            if (!v.is_number()) throw DataError(kBadData);
            double d = v.get<double>();
            // Written as a negation so that NaN is refused as well. Fractions pass: 0.4 is
            // accepted here and toResult raises it to 1.
            if (!(d > 0) || d > itemCount_) throw DataError(kBadData);
        }
    }
    return true;
}

Result Grid::toResult(const eng::Json& data) const {
    Result out;
    for (const auto& column : data) {
        auto& rows = out.emplace_back();
        for (const auto& v : column) rows.push_back(std::max(roundNumber(v), 1));
    }
    return out;
}

// ---- view data

void Grid::setViewData(const Result& data) {
    view_.clear();
    for (const auto& rows : data) {
        auto& column = view_.emplace_back();
        // An empty state means not yet numbered; convertViewDataForRaw fills in only such entries.
        for (int symbol : rows) column.push_back(Entry{symbol, std::nullopt, 0});
    }
}

void Grid::setColumn(int column, const std::vector<int>& symbols) {
    if (column < 1 || column > rawCount_) return;
    // Columns not filled so far become empty lists, so the index below is valid.
    if (view_.size() < static_cast<std::size_t>(rawCount_))
        view_.resize(static_cast<std::size_t>(rawCount_));
    auto& col = view_[static_cast<std::size_t>(column - 1)];
    col.clear();
    for (int symbol : symbols) col.push_back(Entry{symbol, std::nullopt, 0});
}

// States count from 1 at a block's bottom cell up to its height, so a lower state means cells are
// still due above. An entry without a state is not unfinished.
bool Grid::unfinishedTall(const Entry& e) const {
    int h = getPlaceByData(e.value);
    return h > 1 && e.state && *e.state < h;
}

bool Grid::convertViewDataForRaw(int column) {
    if (column < 1 || static_cast<std::size_t>(column) > view_.size()) return false;
    auto& col = view_[static_cast<std::size_t>(column - 1)];
    if (col.empty()) return false;
    const int count = static_cast<int>(col.size());
    // The bottom run is counted without the hidden top entry.
    const int firstCounted = count > lineCount(column) ? 1 : 0;
    // Goes from the bottom up, because each entry is numbered from the one below it.
    for (int i = count - 1; i >= 0; --i) {
        Entry& e = col[static_cast<std::size_t>(i)];
        // Existing states are kept, so a block stays in step when its lower cells have scrolled
        // out of the list.
        if (e.state) continue;
        const int h = getPlaceByData(e.value);
        if (h <= 1) {
            e.state = 0;
        } else if (i == count - 1) {
            int run = 0;
            for (int j = i; j >= firstCounted && col[static_cast<std::size_t>(j)].value == e.value;
                 --j) {
                // A numbered cell above an unnumbered bottom cell of the same symbol is
                // contradictory data.
                if (j != i && col[static_cast<std::size_t>(j)].state) throw DataError(kBadData);
                ++run;
            }
            // The block at the bottom may be cut off below. With height 3, a run of 2 stays 2 and
            // gives state 2, so the cells are 2 and 3 of the block; a run of 4 reduces to 1 and
            // gives state 3, the top of a cut block with a whole one above it.
            run = (run - 1) % h + 1;
            e.state = h - run + 1;
        } else {
            const Entry& below = col[static_cast<std::size_t>(i + 1)];
            // With height 3, the states above a 1 run 2, 3, and then 1 again for a new block of
            // the same symbol.
            bool grows = below.value == e.value && below.state && *below.state < h;
            e.state = grows ? *below.state + 1 : 1;
        }
    }
    return true;
}

void Grid::convertViewDataForLine(int column) {
    // Columns of differing length have no wide blocks, so every position is zeroed, whichever
    // column was asked for.
    if (!uniform_) {
        for (auto& col : view_)
            for (auto& e : col) e.rawState = 0;
        return;
    }
    // Starts from column 1 each time, since a column's positions are derived from those of the
    // column to its left.
    const int last = std::min(column, static_cast<int>(view_.size()));
    for (int j = 1; j <= last; ++j) {
        auto& col = view_[static_cast<std::size_t>(j - 1)];
        const Column* left = j > 1 ? &view_[static_cast<std::size_t>(j - 2)] : nullptr;
        for (std::size_t p = 0; p < col.size(); ++p) {
            Entry& e = col[p];
            if (getRawPlaceByData(e.value) <= 1) {
                e.rawState = 0;
                continue;
            }
            // The same row of the column to the left (lists are aligned at the bottom).
            const Entry* l = nullptr;
            if (left) {
                // Bottom alignment: with 4 entries on the left and 3 here, entry 0 pairs with
                // entry 1 on the left. A negative index means the left column has no such row.
                std::ptrdiff_t at = static_cast<std::ptrdiff_t>(p) +
                                    static_cast<std::ptrdiff_t>(left->size()) -
                                    static_cast<std::ptrdiff_t>(col.size());
                if (at >= 0 && at < static_cast<std::ptrdiff_t>(left->size()))
                    l = &(*left)[static_cast<std::size_t>(at)];
            }
            const int lw = l ? getRawPlaceByData(l->value) : 1;
            // For width 3, a left position of 1 gives 2, while a left position of 3 is a finished
            // block and starts again at 1. `l` is not null when `lw` exceeds 1.
            e.rawState = (lw > 1 && l->rawState < lw) ? l->rawState + 1 : 1;
        }
    }
}

bool Grid::createViewDataForRaw(int column, int dataIndex) {
    if (column < 1 || column > rawCount_ || static_cast<std::size_t>(column) > view_.size() ||
        view_[static_cast<std::size_t>(column - 1)].empty())
        return false;
    // The columns to the right are numbered too, because the random pick checks whether their top
    // entries are unfinished tall blocks.
    for (int j = column; j <= rawCount_; ++j) convertViewDataForRaw(j);
    convertViewDataForLine(column);

    auto& col = view_[static_cast<std::size_t>(column - 1)];
    const Entry& top = col.front();
    // An open tall block comes first, or it would be cut short; only then does the random list or
    // the result decide.
    int symbol;
    if (unfinishedTall(top))
        symbol = top.value;
    else if (!result_ || dataIndex <= 0)
        symbol = randValueFromValues(rawIndexs(column), column);
    else
        symbol = resultSymbol(column, dataIndex);

    col.insert(col.begin(), Entry{symbol, std::nullopt, 0});
    // One entry more than the visible rows, for the hidden one on top: a column of 3 rows keeps 4
    // and loses its lowest. The states of the remaining entries are unaffected.
    const auto keep = static_cast<std::size_t>(lineCount(column) + 1);
    if (col.size() > keep) col.resize(keep);
    convertViewDataForRaw(column);
    convertViewDataForLine(column);
    return true;
}

std::vector<int> Grid::withoutTallerThan(const std::vector<int>& list, int height) const {
    std::vector<int> out;
    for (int symbol : list)
        if (getPlaceByData(symbol) <= height) out.push_back(symbol);
    return out;
}

// The index counts down to 1 as symbols are added on top, so the bottom row of the result goes in
// before its top row. With 3 rows and a fill of 1, index 4 completes the bottom block below the
// window, and indexes 3 to 1 are the rows. At index 6 two cells remain before the fill (6 - 3 -
// 1), so only symbols up to height 2 may start; a taller one would run into the result.
int Grid::resultSymbol(int column, int dataIndex) const {
    const auto& rows = (*result_)[static_cast<std::size_t>(column - 1)];
    const int n = static_cast<int>(rows.size());
    const int fill = addPlace(column);
    if (dataIndex <= n) return rows[static_cast<std::size_t>(dataIndex - 1)];
    if (dataIndex <= n + fill) return rows.back();
    return randValueFromValues(withoutTallerThan(rawIndexs(column), dataIndex - n - fill), column);
}

// Picks a symbol for the top of a column, looking at the top entries of its neighbours. An open
// wide block on the left overrides the candidates.
int Grid::randValueFromValues(const std::vector<int>& candidates, int column) const {
    const auto topOf = [this](int c) -> const Entry* {
        if (c < 1 || static_cast<std::size_t>(c) > view_.size()) return nullptr;
        const auto& col = view_[static_cast<std::size_t>(c - 1)];
        return col.empty() ? nullptr : &col.front();
    };
    // A wide block in the column to the left goes on into this one.
    if (const Entry* left = topOf(column - 1)) {
        int w = widthOf(left->value);
        if (w > 1 && left->rawState < w) return left->value;
    }
    std::vector<int> ordinary, tall;
    for (int symbol : candidates) {
        const int w = widthOf(symbol);
        // A wide symbol must fit in the columns left: in column 4 of 5 there are 2, so width 3 is
        // out.
        bool fits = w <= 1 || rawCount_ - column + 1 >= w;
        // A column it would cover must not have an open tall block on top, as that column has to
        // continue its own symbol.
        for (int j = column + 1; fits && w > 1 && j <= column + w - 1; ++j)
            if (const Entry* top = topOf(j); top && unfinishedTall(*top)) fits = false;
        if (!fits) continue;
        (isTall(symbol) ? tall : ordinary).push_back(symbol);
    }
    if (ordinary.empty() && tall.empty()) {
        eng::reportError("slot reel", kNoCandidate);
        // With nothing that fits, the error is reported and -1 is returned as the symbol.
        return -1;
    }
    if (ordinary.empty()) return pick(tall);
    if (tall.empty()) return pick(ordinary);
    // When both lists have entries, 8000 of 10000 draws go to the ordinary ones, so tall symbols
    // come up about one time in five.
    return eng::random().range(1, 10000) <= 8000 ? pick(ordinary) : pick(tall);
}

// ---- result

void Grid::setResult(Result result) {
    result_ = std::move(result);
    addPlace_.clear();
    for (const auto& rows : *result_) {
        if (rows.empty()) {
            addPlace_.push_back(0);
            continue;
        }
        const int bottom = rows.back();
        const int h = getPlaceByData(bottom);
        int run = 0;
        for (auto it = rows.rbegin(); it != rows.rend() && *it == bottom; ++it) ++run;
        // Cells of the bottom block that lie below the window. With height 3, a run of 2 leaves 1,
        // a run of 3 leaves 0 and a run of 4 leaves 2. Computed once from the current heights, so
        // these must be set before the result.
        addPlace_.push_back(h - 1 - (run - 1) % h);
    }
}

// Later scroll steps draw at random again, except where an open block has to be continued.
void Grid::clearResult() {
    result_.reset();
    addPlace_.clear();
}

int Grid::addPlace(int column) const {
    if (column < 1 || static_cast<std::size_t>(column) > addPlace_.size()) return 0;
    return addPlace_[static_cast<std::size_t>(column - 1)];
}

// Collects the columns that wide blocks of the result tie together, row by row. The lists hold
// column numbers from 1, and columns without a wide block do not appear.
std::vector<std::vector<int>> Grid::boundColumns() const {
    std::vector<std::vector<int>> groups;
    if (!uniform_ || !result_) return groups;
    // Equal row counts let column 1 speak for all; the result must have every column and at least
    // this many rows in each.
    const int rows = lineCount(1);
    for (int r = 0; r < rows; ++r) {
        int j = 1;
        while (j < rawCount_) {
            const int w = getRawPlaceByData(
                (*result_)[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(r)]);
            if (w <= 1) {
                ++j;
                continue;
            }
            std::vector<int> span;
            // Clipped at the last column: width 3 starting in column 4 of 5 gives 4 and 5.
            for (int k = j; k <= std::min(j + w - 1, rawCount_); ++k) span.push_back(k);
            std::vector<int>* into = nullptr;
            // The span joins the first group that shares a column with it: {2, 3} joins {1, 2} and
            // makes it {1, 2, 3}. Otherwise it opens a new group.
            for (int k : span) {
                for (auto& g : groups)
                    if (std::find(g.begin(), g.end(), k) != g.end()) {
                        into = &g;
                        break;
                    }
                if (into) break;
            }
            if (!into) into = &groups.emplace_back();
            for (int k : span)
                if (std::find(into->begin(), into->end(), k) == into->end()) into->push_back(k);
            // Skips the rest of the block, whose cells would otherwise be taken as starts of
            // further blocks.
            j += w;
        }
    }
    return groups;
}

}  // namespace fw::slot
