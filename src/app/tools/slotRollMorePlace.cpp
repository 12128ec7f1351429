// The reel's construction and looks: its windows and strips, its settings and layout, the
// curved and perspective drawing of a column, and the symbols put onto the cells.
// Rolling lives in slotRollMorePlaceRoll.cpp, the cascade and the board rolls in
// slotRollMorePlaceCascade.cpp.
#include "app/tools/slotRollMorePlace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/tools/slotRollMorePlaceParts.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Easing.h"

namespace fw {

using namespace slotreel;

// ---- construction

std::shared_ptr<slotRollMorePlace> slotRollMorePlace::create(
    const eng::Json& rawCount, const eng::Json& lineCount, const eng::NodePtr& model,
    std::optional<eng::Size> modelSize, const eng::Json& rawSpace, const eng::Json& addHeights,
    const eng::Json& offsets, const eng::Json& addWidth) {
    auto reel = std::make_shared<slotRollMorePlace>();
    reel->build(rawCount, lineCount, model, modelSize, rawSpace, addHeights, offsets, addWidth);
    return reel;
}

// Runs once, from create. The grid's shape comes first because buildStrip and orderTarget read it;
// the windows and strips follow, then the cells that hang on the strips, and the settings last. A
// line count that is no array gives equal columns in one shared window; an array gives each column
// its own window and row count.
void slotRollMorePlace::build(const eng::Json& rawCount, const eng::Json& lineCount,
                              const eng::NodePtr& model, std::optional<eng::Size> modelSize,
                              const eng::Json& rawSpace, const eng::Json& addHeights,
                              const eng::Json& offsets, const eng::Json& addWidth) {
    const int n = rawCount.is_null() ? 1 : std::max(slot::roundNumber(rawCount), 1);
    const bool uniform = !lineCount.is_array();
    std::vector<int> lines;
    for (int c = 1; c <= n; ++c)
        lines.push_back(std::max(slot::roundNumber(uniform ? lineCount : item(lineCount, c)), 1));
    grid_.setShape(n, lines, uniform);

    auto image = std::dynamic_pointer_cast<eng::ImageView>(model);
    // A model that is no image view, or none at all, is replaced by an empty image, so the cells
    // can still be cloned; the size then comes from `modelSize` or from that empty image.
    if (!image) image = eng::ImageView::create();
    eng::Size size = modelSize ? *modelSize : image->getContentSize();
    itemW_ = size.width;
    itemH_ = size.height;
    rawSpace_ = uniform ? static_cast<float>(slot::roundNumber(rawSpace)) : 0.f;

    cells_.assign(static_cast<std::size_t>(n), {});
    states_.assign(static_cast<std::size_t>(n), {});
    zeroX_.assign(static_cast<std::size_t>(n), 0.f);
    zeroY_.assign(static_cast<std::size_t>(n), 0.f);
    strips_.assign(static_cast<std::size_t>(n), nullptr);

    if (uniform) {
        const float extra = static_cast<float>(number(addWidth));
        const float w = static_cast<float>(n) * itemW_ + extra;
        const float h = static_cast<float>(lines[0]) * itemH_;
        Window& win = windows_.emplace_back(makeWindow({w, h}));
        // The window's origin is its lower left corner, so this shift centres the reel on its own
        // node.
        win.clip->setPosition(-w / 2, -h / 2);
        win.panel->setContentSize({w, h});
        win.panel->setPosition(w / 2, h / 2);
        for (int c = 1; c <= n; ++c) {
            // With extra width, columns from the fourth on are widened by 11 minus their number:
            // column 4 by 7, column 5 by 6. The strip's centre uses the same width: with cells 100
            // wide and no space, column 4 lies at 3.5 * 107 = 374.5.
            const float sw = extra > 0 && c >= 4 ? itemW_ + 11.f - static_cast<float>(c) : itemW_;
            buildStrip(
                c, sw, *win.panel,
                {(static_cast<float>(c) - 0.5f) * sw + rawSpace_ * static_cast<float>(c - 1), 0.f});
        }
    } else {
        for (int c = 1; c <= n; ++c) {
            const float rowsH = static_cast<float>(lines[ix(c)]) * itemH_;
            // The window is wider than its column, with one cell of room towards each neighbour,
            // so a symbol may reach over the side. The outer columns have that room on one side
            // only.
            const float stencilW = (c == 1 || c == n ? 2.f : 3.f) * itemW_;
            Window& win = windows_.emplace_back(
                makeWindow({stencilW, rowsH + static_cast<float>(number(item(addHeights, c)))}));
            // Columns after the first start one cell further left, and the panel below is moved
            // right by the same amount, so the column itself stays in place. With five columns of
            // 100, column 2 has its window at -250 and its panel centre at 150, which puts the
            // column at -100. Added height extends the window upwards, as the bottom edge depends
            // only on the rows and the offset.
            win.clip->setPosition(
                (static_cast<float>(c - 1) - static_cast<float>(n) / 2.f) * itemW_ -
                    (c > 1 ? itemW_ : 0.f),
                -rowsH / 2 + static_cast<float>(number(item(offsets, c))));
            win.panel->setContentSize({itemW_, rowsH});
            win.panel->setPosition(c == 1 ? itemW_ / 2 : itemW_ * 1.5f, rowsH / 2);
            buildStrip(c, itemW_, *win.panel, {itemW_ / 2, 0.f});
        }
    }

    // The middle column lies on top and the order falls towards both sides: 1, 2, 3, 2, 1 for five
    // columns and 1, 2, 3, 2 for four.
    const int middle = static_cast<int>(std::ceil((n + 1) / 2.0));
    for (int c = 1; c <= n; ++c) orderTarget(c)->setLocalZOrder(c <= middle ? c : 2 * middle - c);

    // The cells are copies of the model; the model itself is hidden.
    for (int c = 1; c <= n; ++c) {
        auto& strip = strips_[ix(c)];
        const float stripH = strip->getContentSize().height;
        // Each strip has one cell more than the rows shown. Index 1 is the top one and rests above
        // the rows: with 3 rows of 100 the strip is 400 high, and the cells lie at 350, 250, 150
        // and 50.
        for (int k = 1; k <= lines[ix(c)] + 1; ++k) {
            auto cell = std::dynamic_pointer_cast<eng::ImageView>(image->clone());
            cell->setVisible(true);
            cell->ignoreContentAdaptWithSize(true);
            CellState st;
            st.initPos = {strip->getContentSize().width / 2,
                          stripH - (static_cast<float>(k) - 0.5f) * itemH_};
            st.changePos = st.initPos;
            cell->setPosition(st.initPos);
            cell->setProp("state", 0);
            cell->setProp("rawState", 0);
            // The cell's 1-based column and index; placeOf reads them to find the cell again, so
            // they must keep matching its slot in `cells_`.
            cell->setProp("raw", c);
            cell->setProp("index", k);
            strip->addChild(cell);
            cells_[ix(c)].push_back(cell);
            states_[ix(c)].push_back(st);
        }
    }
    if (model) model->setVisible(false);
    // Needs the grid's shape, because the least stop count is derived from the row counts.
    setConfig();
}

slotRollMorePlace::Window slotRollMorePlace::makeWindow(eng::Size size) {
    Window w;
    w.size = size;
    w.stencil = eng::DrawNode::create();
    drawStencil(w);
    w.clip = eng::ClippingNode::create(w.stencil);
    w.panel = eng::Layout::create();
    w.panel->setAnchorPoint({0.5f, 0.5f});
    w.clip->addChild(w.panel);
    addChild(w.clip);
    return w;
}

// Draws from the lower left corner, so a larger size grows the window right and up; the addPanel
// methods move the clip when it must grow the other way. The clear matters because the old
// rectangle would otherwise stay part of the mask after a change of size.
void slotRollMorePlace::drawStencil(Window& w) {
    w.stencil->clear();
    w.stencil->drawSolidRect({0, 0}, {w.size.width, w.size.height}, {255, 255, 255, 255});
}

void slotRollMorePlace::buildStrip(int column, float width, eng::Node& panel, eng::Vec2 pos) {
    auto strip = eng::Layout::create();
    const int rows = grid_.lineCount(column);
    strip->setContentSize({width, static_cast<float>(rows + 1) * itemH_});
    strip->setAnchorPoint({0.5f, 0.f});
    strip->setPosition(pos);
    panel.addChild(strip);
    // The middle of the visible rows, measured in the strip: 3 rows of 100 give (400 - 100) / 2 =
    // 150. refreshItemsAngle bends the column around this point.
    zeroY_[ix(column)] = (strip->getContentSize().height - itemH_) / 2;
    zeroX_[ix(column)] = width / 2;
    strips_[ix(column)] = strip;
}

// Gives the node whose order and visibility stand for the column. Draw order only counts among
// siblings, so it is the column's own window where there is one, and the strip where columns share
// a window.
eng::Node* slotRollMorePlace::orderTarget(int column) const {
    if (!grid_.uniform()) return windows_[ix(column)].clip.get();
    if (grid_.rawCount() == 1) return windows_.front().clip.get();
    return strips_[ix(column)].get();
}

void slotRollMorePlace::onExit() {
    Node::onExit();
    unscheduleUpdate();
    // Cleared together with the schedule, so the flag does not claim an update that no longer
    // runs.
    updating_ = false;
}

std::weak_ptr<slotRollMorePlace> slotRollMorePlace::weakSelf() {
    return std::static_pointer_cast<slotRollMorePlace>(self());
}

// Columns count from 1; one outside the list reads as 0. The test for below 1 comes first, since a
// negative column cast to an unsigned size would look huge.
int slotRollMorePlace::at(const std::vector<int>& list, int column) {
    if (column < 1 || static_cast<std::size_t>(column) > list.size()) return 0;
    return list[ix(column)];
}

// ---- settings

void slotRollMorePlace::setConfig(const eng::Json& config) {
    const eng::Json cfg = config.is_object() ? config : eng::Json::object();
    // Only finite numbers count as given; a text, null or infinity falls back to the default.
    auto has = [&cfg](const char* key) {
        auto it = cfg.find(key);
        return it != cfg.end() && it->is_number() && std::isfinite(it->get<double>());
    };
    auto num = [&](const char* key, double fallback) {
        return has(key) ? cfg[key].get<double>() : fallback;
    };
    auto whole = [&](const char* key, int fallback) {
        return has(key) ? slot::roundNumber(cfg[key]) : fallback;
    };
    // Starts from a fresh Config, so a key left out returns to its default and does not keep its
    // earlier value.
    Config c;
    c.itemCount = std::max(whole("itemCount", 14), 1);
    c.maxSpeed = num("maxSpeed", 200);
    // Defaults to the maximum just read, so that one must be set first: a config with only
    // `maxSpeed` 300 also starts at 300.
    c.startSpeed = num("startSpeed", c.maxSpeed);
    c.intervalSpeed = num("intervalSpeed", 30);
    // A roll always waits for its result in the free stage, and later columns never stop
    // before earlier ones.
    c.minRollCount = std::max(whole("minRollCount", 15), 1);
    c.intervalCount = std::max(whole("intervalCount", 8), 0);
    c.skewX = num("skewX", 0);
    c.Scale = num("Scale", 0);
    if (auto it = cfg.find("tabDltx"); it != cfg.end() && it->is_array())
        for (const auto& v : *it) c.tabDltx.push_back(number(v));
    c.backTime = num("backTime", 0.2);
    c.backLength = num("backLength", 60);
    // At least a full strip plus the tallest block: 3 rows and a block of 2 need 3 + 1 + 2 = 6,
    // and a smaller setting is raised to that.
    c.stopRollCount =
        std::max(whole("stopRollCount", 0), grid_.maxLineCount() + 1 + grid_.getMaxPlace());
    config_ = c;
    grid_.setItemCount(c.itemCount);
    setRawIndexConfig(cfg.contains("rawIndexs") ? cfg["rawIndexs"] : eng::Json());
    // Both kinds of block sizes are emptied here, so callers must set them after setConfig, not
    // before. `config_` is already assigned because setPlaceData may raise its stop count.
    setPlaceData(eng::Json::object());
    setRawPlaceData(eng::Json::object());
}

void slotRollMorePlace::setRawIndexConfig(const eng::Json& lists) {
    grid_.setRawIndexConfig(lists);
}

void slotRollMorePlace::setBackTime(std::optional<double> seconds) {
    // An absent or non-finite time leaves the present one in force.
    if (seconds && std::isfinite(*seconds)) config_.backTime = *seconds;
}

void slotRollMorePlace::setOverLineHander(OverLineHandler h, bool keepOrder) {
    overLine_ = std::move(h);
    keepOverOrder_ = keepOrder;
}

void slotRollMorePlace::setItemEliminateHander(EliminateHandler h, const eng::Json& delay) {
    eliminate_ = std::move(h);
    // A negative delay counts as 0.
    eliminateTime_ = std::max(number(delay), 0.0);
}

// ---- layout

void slotRollMorePlace::setAllRawZOrder(const eng::Json& orders) {
    for (int c = 1; c <= grid_.rawCount(); ++c)
        orderTarget(c)->setLocalZOrder(slot::roundNumber(item(orders, c)));
}

void slotRollMorePlace::setOneVisible(int column, bool visible) {
    if (column >= 1 && column <= grid_.rawCount()) orderTarget(column)->setVisible(visible);
}

// `width` is added on each side. The clip moves left and the panel right by the same amount, so
// the columns stay where they are: for 20, a window of 500 becomes 540, the clip goes from -250 to
// -270 and the panel from 250 to 270. Repeated calls add up.
void slotRollMorePlace::addPanelWidth(float width) {
    if (!singleWindow()) return;
    Window& w = windows_.front();
    w.size.width += 2 * width;
    drawStencil(w);
    w.clip->setPositionX(w.clip->getPositionX() - width);
    w.panel->setPositionX(w.panel->getPositionX() + width);
}

// The mask grows upwards by itself, so neither clip nor panel has to move. The window's height
// adds up over calls, while `addPanelHeight_` holds only the last value.
void slotRollMorePlace::addPanelTopHeight(float height) {
    if (!singleWindow()) return;
    Window& w = windows_.front();
    w.size.height += height;
    drawStencil(w);
    addPanelHeight_ = height;
}

// Here `height` is the total, half of it above and half below, unlike addPanelWidth, which takes
// the amount for one side.
void slotRollMorePlace::addPanelTopDownHeight(float height) {
    if (!singleWindow()) return;
    Window& w = windows_.front();
    w.size.height += height;
    drawStencil(w);
    w.clip->setPositionY(w.clip->getPositionY() - height / 2);
    w.panel->setPositionY(w.panel->getPositionY() + height / 2);
    addPanelHeight_ = height;
}

// ---- rendering

void slotRollMorePlace::refreshItemsAngle(int column) {
    const int n = grid_.rawCount();
    if (config_.skewX == 0 || !curved() || column < 1 || column > n) return;
    // The middle column, which falls between two columns for an even count: 3 for five, 2.5 for
    // four.
    const double m = n / 2.0 + 0.5;
    const auto& strip = strips_[ix(column)];
    const double offset = strip->getPositionY() - kStartY;
    const double pitch = strips_[1]->getPositionX() - strips_[0]->getPositionX();
    const auto& cells = cells_[ix(column)];
    const double cellPitch = strip->getContentSize().height / static_cast<double>(cells.size());
    const double theta = std::abs(column - m) * config_.skewX * std::numbers::pi / 180.0;
    // The radius shrinks as the column lies further out. The middle column has angle 0, where the
    // division would fail; 0 marks it as unbent.
    const double r = theta != 0 ? pitch / std::sin(theta) - pitch : 0.0;
    for (const auto& cell : cells) {
        const double d = cell->getPositionY() + offset - zeroY_[ix(column)];
        // With `skewX` 2 and five columns, a cell one row above the middle in column 1 is skewed
        // by 1 * 2 * (3 - 1) = 4 degrees; column 5 gets -4.
        const double skew = d / cellPitch * config_.skewX * (m - column);
        // A cell beyond the circle's reach is drawn at its widest shift.
        double shift = skew != 0 && r != 0 ? r - std::sqrt(std::max(r * r - d * d, 0.0)) : 0.0;
        // The shift is worked out for the left side, where it points right; the other side mirrors
        // it. A radius of 500 and a distance of 300 give 500 - 400 = 100.
        if (column > m) shift = -shift;
        cell->setSkewX(static_cast<float>(skew));
        cell->setPositionX(zeroX_[ix(column)] + static_cast<float>(shift));
    }
}

// Draws a column in perspective: the higher a cell stands, the more it is scaled down and moved
// sideways, by the column's entry in `tabDltx`. A column without an entry is scaled but not moved.
void slotRollMorePlace::refreshItemsScale(int column) {
    const int n = grid_.rawCount();
    if (config_.Scale == 0 || config_.tabDltx.empty() || !curved() || column < 1 || column > n)
        return;
    const auto& strip = strips_[ix(column)];
    const double offset = strip->getPositionY() - kStartY;
    const double base = (strips_[1]->getPositionX() - strips_[0]->getPositionX()) / 2;
    const auto& cells = cells_[ix(column)];
    const double cellPitch = strip->getContentSize().height / static_cast<double>(cells.size());
    // The height of the top cell's centre at rest, where the effect is full: 350 for 3 rows of
    // 100. With `Scale` 0.2 that cell is drawn at 0.8, and the bottom one, at 50, at about 0.97.
    const double h = cellPitch * static_cast<double>(grid_.lineCount(column) + 1) - cellPitch / 2;
    const double w = ix(column) < config_.tabDltx.size() ? config_.tabDltx[ix(column)] : 0.0;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const auto& cell = cells[k];
        const double y = cell->getPositionY() + offset;
        const float scale = static_cast<float>(1 - config_.Scale * y / h);
        const float x = static_cast<float>(base + w * y / h);
        cell->setScale(scale);
        cell->setPositionX(x);
        // Recorded beside the cell as its place and scale under the present perspective, apart
        // from `initPos`, which stays as built.
        states_[ix(column)][k].changePos = {x, cell->getPositionY()};
        states_[ix(column)][k].initScale = scale;
    }
}

// The order matters when both settings are on: each sets the cells' x outright, so the
// perspective's x replaces that of the curve.
void slotRollMorePlace::refreshLooks(int column) {
    refreshItemsAngle(column);
    refreshItemsScale(column);
}

// ---- symbols

void slotRollMorePlace::setPlaceData(const eng::Json& groups) {
    grid_.setPlaceData(groups);
    // Only ever raises the stop count; smaller blocks set later do not lower it again.
    config_.stopRollCount =
        std::max(config_.stopRollCount, grid_.maxLineCount() + 1 + grid_.getMaxPlace());
}

void slotRollMorePlace::setRawPlaceData(const eng::Json& groups) {
    grid_.setRawPlaceData(groups);
}

bool slotRollMorePlace::checkData(const eng::Json& data) {
    // Stays false unless the grid's check has run and accepted the data.
    bool ok = false;
    guardedOp([&] { ok = grid_.checkData(data); });
    return ok;
}

void slotRollMorePlace::init(const eng::Json& initData) {
    guardedOp([&] {
        // Checked before the view data is replaced, so refused data leaves the present board
        // alone.
        if (!grid_.checkData(initData)) return;
        grid_.setViewData(grid_.toResult(initData));
        for (int c = 1; c <= grid_.rawCount(); ++c) {
            // One column that cannot be made ends the whole call, with the view data emptied.
            if (!grid_.createViewDataForRaw(c, 0)) {
                grid_.clearViewData();
                return;
            }
            showColumn(c);
            refreshLooks(c);
        }
        // Waits until all columns are shown, because a block can reach into later columns, whose
        // symbols and states must be set by then. The top cells are hidden after it, since it may
        // make one of them visible again.
        disposePlaceItemOverlay();
        hideTopCells();
    });
}

slotRollMorePlace::CellState& slotRollMorePlace::state(int column, int index) {
    return states_[ix(column)][ix(index)];
}

// The tag is the cell's symbol for all later questions about blocks. It is set before the image
// handler is called, so the handler can already read it.
void slotRollMorePlace::setCellSymbol(int column, int index, int symbol) {
    auto& cell = cells_[ix(column)][ix(index)];
    cell->setTag(symbol);
    fire(loadImg_, std::ref(*cell), symbol, column, index);
}

void slotRollMorePlace::showColumn(int column) {
    const auto& view = grid_.viewData();
    // A column the view data does not hold keeps its present symbols.
    if (static_cast<std::size_t>(column) > view.size()) return;
    const auto& entries = view[ix(column)];
    auto& cells = cells_[ix(column)];
    for (std::size_t k = 0; k < cells.size() && k < entries.size(); ++k) {
        auto& cell = cells[k];
        const slot::Entry& e = entries[k];
        const int st = e.state.value_or(0);
        // Both parts are stored before the symbol is set, so the image handler can tell which
        // segment of a block the cell is.
        cell->setProp("state", st);
        cell->setProp("rawState", e.rawState);
        setCellSymbol(column, static_cast<int>(k) + 1, e.value);
        // Each cell of a block draws the block's whole image over the whole block.
        const eng::Size size = cell->getContentSize();
        // Finds the anchor that centres the image on the block while the cell keeps its place.
        // Segments count from the bottom and from the left: for 3 cells of 100 and an image of
        // 300, segment 1 gives (0.5 - 1.5) * 100 / 300 + 0.5 = 0.17, segment 2 gives 0.5 and
        // segment 3 gives 0.83. Segment 0 is a single cell, anchored at its centre.
        auto anchorFor = [](int seg, int cells, float unit, float extent) {
            if (seg == 0 || extent == 0) return 0.5f;
            return static_cast<float>((seg - 0.5 - cells / 2.0) * unit / extent + 0.5);
        };
        cell->setAnchorPoint({anchorFor(e.rawState, grid_.getRawPlaceByData(e.value), itemW_,
                                        size.width * cell->getScaleX()),
                              anchorFor(st, grid_.getPlaceByData(e.value), itemH_,
                                        size.height * cell->getScaleY())});
        fire(anchor_, std::ref(*cell));
    }
}

void slotRollMorePlace::hideTopCells() {
    for (auto& column : cells_) column.front()->setVisible(false);
}

std::optional<slotRollMorePlace::Place> slotRollMorePlace::placeOf(const eng::Node& cell) const {
    const int c = cell.propOr("raw", 0);
    const int k = cell.propOr("index", 0);
    if (c < 1 || c > grid_.rawCount() || k < 1 ||
        static_cast<std::size_t>(k) > cells_[ix(c)].size())
        return std::nullopt;
    // The numbers on the node are not enough: one that carries a fitting column and index but is
    // not the cell held there is refused.
    if (cells_[ix(c)][ix(k)].get() != &cell) return std::nullopt;
    return Place{c, k};
}

// Blocks several columns wide exist only where all columns have the same rows; otherwise the width
// counts as 1.
int slotRollMorePlace::widthOf(int symbol) const {
    return grid_.uniform() ? grid_.getRawPlaceByData(symbol) : 1;
}

// Picks the one cell that draws a block, as each of its cells carries the whole image. For a flat
// block that is the leftmost cell, for a tall one the bottom cell of its first column.
bool slotRollMorePlace::checkNeedPlay(const eng::Node& cell) const {
    auto place = placeOf(cell);
    if (!place) return false;
    const int h = grid_.getPlaceByData(cell.getTag());
    const int w = widthOf(cell.getTag());
    const int st = cell.propOr("state", 0);
    const int raw = cell.propOr("rawState", 0);
    if (h == 1 && w == 1) return true;
    if (h == 1) return raw == 1;
    // The last cell of a column also draws when the block is cut off there: if segment 2 stands in
    // the last row, segment 1 lies below the board and cannot do it.
    if (w == 1 || raw == 1)
        return st == 1 || place->second == static_cast<int>(cells_[ix(place->first)].size());
    return false;
}

// Lists the other cells of a tall block from the cell's own segment numbers. For a block 3 high
// and 1 wide, a cell at column 2, index 3 with state 2 gives indexes 4 and 2. A block one row high
// gives nothing.
std::vector<slotRollMorePlace::Place> slotRollMorePlace::getMorePlace(const eng::Node& cell) const {
    std::vector<Place> out;
    auto place = placeOf(cell);
    const int H = grid_.getPlaceByData(cell.getTag());
    if (!place || H <= 1) return out;
    const int W = widthOf(cell.getTag());
    const auto [c, k] = *place;
    const int v = std::max(cell.propOr("state", 0), 1);
    const int h = std::max(cell.propOr("rawState", 0), 1);
    const int n = grid_.rawCount();
    std::vector<int> columns;
    for (int j = c - 1; j >= c - (h - 1); --j) columns.push_back(j);
    for (int j = c; j <= c + (W - h); ++j) columns.push_back(j);
    std::vector<int> indexes;
    for (int i = k + 1; i <= k + (v - 1); ++i) indexes.push_back(i);
    for (int i = k; i >= k - (H - v); --i) indexes.push_back(i);
    for (int j : columns) {
        const int cc = std::clamp(j, 1, n);
        const int count = static_cast<int>(cells_[ix(cc)].size());
        for (int i : indexes) {
            if (j == c && i == k) continue;
            // Places beyond the board are pulled to its edge, so for a block that is cut off a
            // place can occur twice, and the cell's own can appear. Callers must bear repeats.
            out.push_back({cc, std::clamp(i, 1, count)});
        }
    }
    return out;
}

// Gives the block's lower left cell, kept within the board: column 3, index 2 with `rawState` 2
// and `state` 2 leads to column 2, index 3. A node that is no cell of this reel gives {0, 0}.
slotRollMorePlace::Place slotRollMorePlace::findPointForPlay(const eng::Node& cell) const {
    auto place = placeOf(cell);
    if (!place) return {0, 0};
    const int sym = cell.getTag();
    if (grid_.getPlaceByData(sym) == 1 && widthOf(sym) == 1) return *place;
    const int v = std::max(cell.propOr("state", 0), 1);
    const int h = std::max(cell.propOr("rawState", 0), 1);
    const int column = std::max(1, place->first - h + 1);
    const int count = static_cast<int>(cells_[ix(column)].size());
    return {column, std::min(place->second + v - 1, count)};
}

// Leaves one visible cell per tall block, by asking checkNeedPlay about every partner of each
// cell. Null means all columns. A wide block can also change cells in a neighbouring column that
// was not listed. Repeated places do no harm, since the answer depends only on the cell.
void slotRollMorePlace::disposePlaceItemOverlay(const eng::Json& columns) {
    std::vector<int> list = columnList(columns);
    if (columns.is_null())
        for (int c = 1; c <= grid_.rawCount(); ++c) list.push_back(c);
    for (int c : list) {
        if (c < 1 || c > grid_.rawCount()) continue;
        for (const auto& cell : cells_[ix(c)])
            for (const auto& [cc, kk] : getMorePlace(*cell)) {
                auto& other = cells_[ix(cc)][ix(kk)];
                other->setVisible(checkNeedPlay(*other));
            }
    }
}

}  // namespace fw
