#include "app/tools/slotRollMorePlace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/ErrorTrap.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Easing.h"

namespace fw {

namespace {

// Every strip rests at this height.
constexpr float kStartY = 0.f;

double number(const eng::Json& v, double fallback = 0) {
    if (!v.is_number()) return fallback;
    double d = v.get<double>();
    return std::isfinite(d) ? d : fallback;
}

const eng::Json& item(const eng::Json& list, int column) {
    static const eng::Json none;
    if (!list.is_array() || column < 1 || static_cast<std::size_t>(column) > list.size())
        return none;
    return list[static_cast<std::size_t>(column - 1)];
}

std::size_t ix(int oneBased) {
    return static_cast<std::size_t>(oneBased - 1);
}

// Whole-number list of columns from a number or a list.
std::vector<int> columnList(const eng::Json& value) {
    std::vector<int> out;
    if (value.is_number()) out.push_back(slot::roundNumber(value));
    if (value.is_array())
        for (const auto& v : value) out.push_back(slot::roundNumber(v));
    return out;
}

}  // namespace

// ---- construction

std::shared_ptr<slotRollMorePlace> slotRollMorePlace::create(
    const eng::Json& rawCount, const eng::Json& lineCount, const eng::NodePtr& model,
    std::optional<eng::Size> modelSize, const eng::Json& rawSpace, const eng::Json& addHeights,
    const eng::Json& offsets, const eng::Json& addWidth) {
    auto reel = std::make_shared<slotRollMorePlace>();
    reel->build(rawCount, lineCount, model, modelSize, rawSpace, addHeights, offsets, addWidth);
    return reel;
}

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
        win.clip->setPosition(-w / 2, -h / 2);
        win.panel->setContentSize({w, h});
        win.panel->setPosition(w / 2, h / 2);
        for (int c = 1; c <= n; ++c) {
            const float sw = extra > 0 && c >= 4 ? itemW_ + 11.f - static_cast<float>(c) : itemW_;
            buildStrip(
                c, sw, *win.panel,
                {(static_cast<float>(c) - 0.5f) * sw + rawSpace_ * static_cast<float>(c - 1), 0.f});
        }
    } else {
        for (int c = 1; c <= n; ++c) {
            const float rowsH = static_cast<float>(lines[ix(c)]) * itemH_;
            const float stencilW = (c == 1 || c == n ? 2.f : 3.f) * itemW_;
            Window& win = windows_.emplace_back(
                makeWindow({stencilW, rowsH + static_cast<float>(number(item(addHeights, c)))}));
            win.clip->setPosition(
                (static_cast<float>(c - 1) - static_cast<float>(n) / 2.f) * itemW_ -
                    (c > 1 ? itemW_ : 0.f),
                -rowsH / 2 + static_cast<float>(number(item(offsets, c))));
            win.panel->setContentSize({itemW_, rowsH});
            win.panel->setPosition(c == 1 ? itemW_ / 2 : itemW_ * 1.5f, rowsH / 2);
            buildStrip(c, itemW_, *win.panel, {itemW_ / 2, 0.f});
        }
    }

    const int middle = static_cast<int>(std::ceil((n + 1) / 2.0));
    for (int c = 1; c <= n; ++c) orderTarget(c)->setLocalZOrder(c <= middle ? c : 2 * middle - c);

    // The cells are copies of the model; the model itself is hidden.
    for (int c = 1; c <= n; ++c) {
        auto& strip = strips_[ix(c)];
        const float stripH = strip->getContentSize().height;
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
            cell->setProp("raw", c);
            cell->setProp("index", k);
            strip->addChild(cell);
            cells_[ix(c)].push_back(cell);
            states_[ix(c)].push_back(st);
        }
    }
    if (model) model->setVisible(false);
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
    zeroY_[ix(column)] = (strip->getContentSize().height - itemH_) / 2;
    zeroX_[ix(column)] = width / 2;
    strips_[ix(column)] = strip;
}

eng::Node* slotRollMorePlace::orderTarget(int column) const {
    if (!grid_.uniform()) return windows_[ix(column)].clip.get();
    if (grid_.rawCount() == 1) return windows_.front().clip.get();
    return strips_[ix(column)].get();
}

void slotRollMorePlace::onExit() {
    Node::onExit();
    unscheduleUpdate();
    updating_ = false;
}

// ---- guarded calls

template <class Fn>
void slotRollMorePlace::guardedOp(Fn&& fn) {
    try {
        std::forward<Fn>(fn)();
    } catch (const slot::DataError& e) {
        eng::reportError("slot reel", e.what());
    }
}

template <class Fn, class... Args>
void slotRollMorePlace::fire(const Fn& fn, Args... args) {
    if (fn) eng::guarded("slot reel callback", [&] { fn(args...); });
}

std::weak_ptr<slotRollMorePlace> slotRollMorePlace::weakSelf() {
    return std::static_pointer_cast<slotRollMorePlace>(self());
}

int slotRollMorePlace::at(const std::vector<int>& list, int column) {
    if (column < 1 || static_cast<std::size_t>(column) > list.size()) return 0;
    return list[ix(column)];
}

// ---- settings

void slotRollMorePlace::setConfig(const eng::Json& config) {
    const eng::Json cfg = config.is_object() ? config : eng::Json::object();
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
    Config c;
    c.itemCount = std::max(whole("itemCount", 14), 1);
    c.maxSpeed = num("maxSpeed", 200);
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
    c.stopRollCount =
        std::max(whole("stopRollCount", 0), grid_.maxLineCount() + 1 + grid_.getMaxPlace());
    config_ = c;
    grid_.setItemCount(c.itemCount);
    setRawIndexConfig(cfg.contains("rawIndexs") ? cfg["rawIndexs"] : eng::Json());
    setPlaceData(eng::Json::object());
    setRawPlaceData(eng::Json::object());
}

void slotRollMorePlace::setRawIndexConfig(const eng::Json& lists) {
    grid_.setRawIndexConfig(lists);
}

void slotRollMorePlace::setBackTime(std::optional<double> seconds) {
    if (seconds && std::isfinite(*seconds)) config_.backTime = *seconds;
}

void slotRollMorePlace::setOverLineHander(OverLineHandler h, bool keepOrder) {
    overLine_ = std::move(h);
    keepOverOrder_ = keepOrder;
}

void slotRollMorePlace::setItemEliminateHander(EliminateHandler h, const eng::Json& delay) {
    eliminate_ = std::move(h);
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

void slotRollMorePlace::addPanelWidth(float width) {
    if (!singleWindow()) return;
    Window& w = windows_.front();
    w.size.width += 2 * width;
    drawStencil(w);
    w.clip->setPositionX(w.clip->getPositionX() - width);
    w.panel->setPositionX(w.panel->getPositionX() + width);
}

void slotRollMorePlace::addPanelTopHeight(float height) {
    if (!singleWindow()) return;
    Window& w = windows_.front();
    w.size.height += height;
    drawStencil(w);
    addPanelHeight_ = height;
}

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
    const double m = n / 2.0 + 0.5;
    const auto& strip = strips_[ix(column)];
    const double offset = strip->getPositionY() - kStartY;
    const double pitch = strips_[1]->getPositionX() - strips_[0]->getPositionX();
    const auto& cells = cells_[ix(column)];
    const double cellPitch = strip->getContentSize().height / static_cast<double>(cells.size());
    const double theta = std::abs(column - m) * config_.skewX * std::numbers::pi / 180.0;
    const double r = theta != 0 ? pitch / std::sin(theta) - pitch : 0.0;
    for (const auto& cell : cells) {
        const double d = cell->getPositionY() + offset - zeroY_[ix(column)];
        const double skew = d / cellPitch * config_.skewX * (m - column);
        // A cell beyond the circle's reach is drawn at its widest shift.
        double shift = skew != 0 && r != 0 ? r - std::sqrt(std::max(r * r - d * d, 0.0)) : 0.0;
        if (column > m) shift = -shift;
        cell->setSkewX(static_cast<float>(skew));
        cell->setPositionX(zeroX_[ix(column)] + static_cast<float>(shift));
    }
}

void slotRollMorePlace::refreshItemsScale(int column) {
    const int n = grid_.rawCount();
    if (config_.Scale == 0 || config_.tabDltx.empty() || !curved() || column < 1 || column > n)
        return;
    const auto& strip = strips_[ix(column)];
    const double offset = strip->getPositionY() - kStartY;
    const double base = (strips_[1]->getPositionX() - strips_[0]->getPositionX()) / 2;
    const auto& cells = cells_[ix(column)];
    const double cellPitch = strip->getContentSize().height / static_cast<double>(cells.size());
    const double h = cellPitch * static_cast<double>(grid_.lineCount(column) + 1) - cellPitch / 2;
    const double w = ix(column) < config_.tabDltx.size() ? config_.tabDltx[ix(column)] : 0.0;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const auto& cell = cells[k];
        const double y = cell->getPositionY() + offset;
        const float scale = static_cast<float>(1 - config_.Scale * y / h);
        const float x = static_cast<float>(base + w * y / h);
        cell->setScale(scale);
        cell->setPositionX(x);
        states_[ix(column)][k].changePos = {x, cell->getPositionY()};
        states_[ix(column)][k].initScale = scale;
    }
}

void slotRollMorePlace::refreshLooks(int column) {
    refreshItemsAngle(column);
    refreshItemsScale(column);
}

// ---- symbols

void slotRollMorePlace::setPlaceData(const eng::Json& groups) {
    grid_.setPlaceData(groups);
    config_.stopRollCount =
        std::max(config_.stopRollCount, grid_.maxLineCount() + 1 + grid_.getMaxPlace());
}

void slotRollMorePlace::setRawPlaceData(const eng::Json& groups) {
    grid_.setRawPlaceData(groups);
}

bool slotRollMorePlace::checkData(const eng::Json& data) {
    bool ok = false;
    guardedOp([&] { ok = grid_.checkData(data); });
    return ok;
}

void slotRollMorePlace::init(const eng::Json& initData) {
    guardedOp([&] {
        if (!grid_.checkData(initData)) return;
        grid_.setViewData(grid_.toResult(initData));
        for (int c = 1; c <= grid_.rawCount(); ++c) {
            if (!grid_.createViewDataForRaw(c, 0)) {
                grid_.clearViewData();
                return;
            }
            showColumn(c);
            refreshLooks(c);
        }
        disposePlaceItemOverlay();
        hideTopCells();
    });
}

slotRollMorePlace::CellState& slotRollMorePlace::state(int column, int index) {
    return states_[ix(column)][ix(index)];
}

void slotRollMorePlace::setCellSymbol(int column, int index, int symbol) {
    auto& cell = cells_[ix(column)][ix(index)];
    cell->setTag(symbol);
    fire(loadImg_, std::ref(*cell), symbol, column, index);
}

void slotRollMorePlace::showColumn(int column) {
    const auto& view = grid_.viewData();
    if (static_cast<std::size_t>(column) > view.size()) return;
    const auto& entries = view[ix(column)];
    auto& cells = cells_[ix(column)];
    for (std::size_t k = 0; k < cells.size() && k < entries.size(); ++k) {
        auto& cell = cells[k];
        const slot::Entry& e = entries[k];
        const int st = e.state.value_or(0);
        cell->setProp("state", st);
        cell->setProp("rawState", e.rawState);
        setCellSymbol(column, static_cast<int>(k) + 1, e.value);
        // Each cell of a block draws the block's whole image over the whole block.
        const eng::Size size = cell->getContentSize();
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
    if (cells_[ix(c)][ix(k)].get() != &cell) return std::nullopt;
    return Place{c, k};
}

int slotRollMorePlace::widthOf(int symbol) const {
    return grid_.uniform() ? grid_.getRawPlaceByData(symbol) : 1;
}

bool slotRollMorePlace::checkNeedPlay(const eng::Node& cell) const {
    auto place = placeOf(cell);
    if (!place) return false;
    const int h = grid_.getPlaceByData(cell.getTag());
    const int w = widthOf(cell.getTag());
    const int st = cell.propOr("state", 0);
    const int raw = cell.propOr("rawState", 0);
    if (h == 1 && w == 1) return true;
    if (h == 1) return raw == 1;
    if (w == 1 || raw == 1)
        return st == 1 || place->second == static_cast<int>(cells_[ix(place->first)].size());
    return false;
}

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
            out.push_back({cc, std::clamp(i, 1, count)});
        }
    }
    return out;
}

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

// ---- ordinary roll

void slotRollMorePlace::setStopRawConfig(const eng::Json& order) {
    std::vector<std::vector<int>> entries;
    std::vector<bool> named(static_cast<std::size_t>(grid_.rawCount()), false);
    if (order.is_array())
        for (const auto& entry : order) {
            auto cols = columnList(entry);
            for (int c : cols)
                if (c >= 1 && c <= grid_.rawCount()) named[ix(c)] = true;
            entries.push_back(std::move(cols));
        }
    for (int c = 1; c <= grid_.rawCount(); ++c)
        if (!named[ix(c)]) entries.push_back({c});
    stopRawConfig_ = std::move(entries);
}

std::vector<std::vector<int>> slotRollMorePlace::stopOrder() const {
    if (stopRawConfig_) return *stopRawConfig_;
    std::vector<std::vector<int>> order;
    for (int c = 1; c <= grid_.rawCount(); ++c) order.push_back({c});
    return order;
}

void slotRollMorePlace::resetNotices() {
    const auto n = static_cast<std::size_t>(grid_.rawCount());
    overState_.assign(n, false);
    cacheOverMsg_.assign(n, std::nullopt);
}

void slotRollMorePlace::beginRoll(const eng::Json& columns) {
    const int n = grid_.rawCount();
    grid_.clearResult();
    curSpeed_ = config_.startSpeed;
    itemRollCount_.assign(static_cast<std::size_t>(n), 0);
    publicRollCount_.assign(static_cast<std::size_t>(n), 0);
    itemRunSpeed_.assign(static_cast<std::size_t>(n), std::nullopt);
    resetNotices();
    waitOverCount_ = 0;

    // A list that names no column of the reel counts as no list.
    std::vector<bool> rolls(static_cast<std::size_t>(n), false);
    for (int c : columnList(columns.is_array() ? columns : eng::Json()))
        if (c >= 1 && c <= n) rolls[ix(c)] = true;
    if (std::none_of(rolls.begin(), rolls.end(), [](bool b) { return b; }))
        rolls.assign(static_cast<std::size_t>(n), true);

    int k = 1;
    for (const auto& entry : stopOrder()) {
        bool any = false;
        for (int c : entry) {
            if (c < 1 || c > n || !rolls[ix(c)]) continue;
            itemRollCount_[ix(c)] = config_.stopRollCount + (k - 1) * config_.intervalCount;
            any = true;
        }
        if (any) ++k;
    }
    for (int c = 1; c <= n; ++c) {
        auto& cells = cells_[ix(c)];
        for (auto& cell : cells) cell->setVisible(true);
        const bool rolling = itemRollCount_[ix(c)] > 0;
        publicRollCount_[ix(c)] = rolling ? config_.minRollCount : 0;
        cells.front()->setVisible(rolling);
        if (rolling)
            ++waitOverCount_;
        else
            overState_[ix(c)] = true;  // a still column never holds back its neighbours' notices
    }
    excuteStop_ = false;
    runRoll_ = true;
    scheduleRoll();
}

void slotRollMorePlace::scheduleRoll() {
    if (updating_) return;
    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    scheduleUpdate([weak](float dt) {
        if (auto me = weak.lock()) me->onUpdate(dt);
    });
    updating_ = true;
}

void slotRollMorePlace::setRollData(const eng::Json& data) {
    guardedOp([&] {
        if (!grid_.checkData(data)) {
            grid_.clearResult();
            return;
        }
        grid_.setResult(grid_.toResult(data));
        for (auto& group : grid_.boundColumns()) setTogetherRaws(group);
        if (pending_) {
            auto next = std::move(pending_);
            pending_ = nullptr;
            next();
        }
    });
}

void slotRollMorePlace::setTogetherRaws(std::vector<int> columns) {
    const int n = grid_.rawCount();
    if (columns.size() < 2 || itemRollCount_.empty()) return;
    std::sort(columns.begin(), columns.end());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int c = columns[i];
        if (c < 1 || c > n || itemRollCount_[ix(c)] <= 0) return;
        if (i > 0 && c != columns[i - 1] + 1) return;
    }
    const int steps = itemRollCount_[ix(columns.front())];
    for (int c : columns) itemRollCount_[ix(c)] = steps;
    const int loss = static_cast<int>(columns.size() - 1) * config_.intervalCount;
    for (int c = columns.back() + 1; c <= n; ++c) {
        int& left = itemRollCount_[ix(c)];
        if (left > 0) left = std::min(left, std::max(left - loss, config_.stopRollCount));
    }
}

void slotRollMorePlace::doStop() {
    if (!grid_.result() || !runRoll_ || curSpeed_ < config_.maxSpeed) return;
    excuteStop_ = true;
}

bool slotRollMorePlace::setUpSpeedForRaw(const eng::Json& columns, int steps, double speed) {
    const int n = grid_.rawCount();
    if (excuteStop_ || itemRollCount_.empty()) return false;
    if (!columns.is_number() && !(columns.is_array() && !columns.empty())) return false;
    if (columns.is_array() && !std::all_of(columns.begin(), columns.end(),
                                           [](const eng::Json& v) { return v.is_number(); }))
        return false;
    std::vector<int> list = columnList(columns);
    if (std::any_of(list.begin(), list.end(), [n](int c) { return c > n; })) return false;
    std::sort(list.begin(), list.end());
    for (int c : list) {
        if (c < 1 || itemRollCount_[ix(c)] <= 0) continue;
        itemRunSpeed_[ix(c)] = speed;
        itemRollCount_[ix(c)] = steps;
    }
    return true;
}

bool slotRollMorePlace::checkStopByRaw(int column) const {
    return at(itemRollCount_, column) <= 0;
}

void slotRollMorePlace::onUpdate(float dt) {
    guardedOp([&] {
        if (!runRoll_) return;
        rolling_ = std::any_of(publicRollCount_.begin(), publicRollCount_.end(),
                               [](int left) { return left > 0; });
        if (rolling_)
            freeStage(dt);
        else
            stopStage(dt);
    });
}

void slotRollMorePlace::freeStage(float dt) {
    const int n = grid_.rawCount();
    int last = 0;
    for (int c = 1; c <= n; ++c) {
        cells_[ix(c)].front()->setVisible(publicRollCount_[ix(c)] > 0);
        if (publicRollCount_[ix(c)] > 0) last = c;
    }
    const float distance = dt * static_cast<float>(curSpeed_);
    for (int c = 1; c <= last; ++c) {
        int& left = publicRollCount_[ix(c)];
        if (left <= 0) continue;
        auto& strip = strips_[ix(c)];
        float y = strip->getPositionY() - distance;
        if (y > kStartY - itemH_) {
            strip->setPositionY(y);
            continue;
        }
        strip->setPositionY(y + itemH_);
        --left;
        if (!grid_.result())
            left = std::max(left, 1);  // the free stage lasts until the result is known
        else if (excuteStop_)
            left = 0;
        if (c == last && std::all_of(publicRollCount_.begin(), publicRollCount_.end(),
                                     [](int l) { return l <= 0; })) {
            for (auto& s : strips_) s->setPositionY(kStartY);
            fire(willStop_);
        }
        grid_.createViewDataForRaw(c, 0);
        showColumn(c);
    }
    for (int c = 1; c <= n; ++c) refreshLooks(c);
    if (curSpeed_ < config_.maxSpeed)
        curSpeed_ = std::min(curSpeed_ + config_.intervalSpeed, config_.maxSpeed);
}

void slotRollMorePlace::stopStage(float dt) {
    for (int c = 1; c <= grid_.rawCount(); ++c) {
        int& left = itemRollCount_[ix(c)];
        cells_[ix(c)].front()->setVisible(left > 0);
        if (left <= 0) continue;
        const double speed = itemRunSpeed_[ix(c)].value_or(curSpeed_);
        auto& strip = strips_[ix(c)];
        float y = strip->getPositionY() - dt * static_cast<float>(speed);
        if (y <= kStartY - itemH_) {
            y += itemH_;
            --left;
            // A column never stops without a result to stop on.
            if (!grid_.result()) left = std::max(left, 1);
            grid_.createViewDataForRaw(c, left);
            showColumn(c);
            if (excuteStop_)
                left = std::min(left, std::max(config_.stopRollCount, grid_.lineCount(c)));
        }
        if (left <= 0) {
            stopColumn(c);
        } else {
            strip->setPositionY(y);
            refreshLooks(c);
        }
    }
}

void slotRollMorePlace::stopColumn(int column) {
    auto& strip = strips_[ix(column)];
    strip->setPositionY(kStartY);
    refreshLooks(column);
    disposePlaceItemOverlay(column);

    // The column shows exactly the result, whatever rolled in.
    grid_.setColumn(column, (*grid_.result())[ix(column)]);
    grid_.convertViewDataForRaw(column);
    grid_.createViewDataForRaw(column, 0);
    showColumn(column);

    const float dy = static_cast<float>(config_.backLength);
    float dx = 0;
    if (!config_.tabDltx.empty()) {
        const double w = ix(column) < config_.tabDltx.size() ? config_.tabDltx[ix(column)] : 0.0;
        dx = static_cast<float>(-w * dy / (itemH_ * (grid_.lineCount(column) + 0.5)));
    }
    fire(winOverLine_, column);

    const double speed = itemRunSpeed_[ix(column)].value_or(curSpeed_);
    const float half = static_cast<float>(config_.backTime / 2);
    const float down = config_.backLength > 60 && speed > 0
                           ? static_cast<float>(config_.backLength / speed)
                           : half;
    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    strip->runAction(eng::Sequence::create({
        eng::MoveBy::create(down, {dx, -dy}),
        eng::MoveBy::create(half, {-dx, dy}),
        eng::CallFunc::create([weak, column] {
            if (auto me = weak.lock()) me->bounceEnded(column);
        }),
    }));
}

void slotRollMorePlace::bounceEnded(int column) {
    strips_[ix(column)]->setPositionY(kStartY);
    refreshLooks(column);
    cells_[ix(column)].front()->setVisible(false);
    columnFinished(column, {}, keepOverOrder_);
    if (--waitOverCount_ == 0) {
        runRoll_ = false;
        fire(rollOver_);
    }
}

void slotRollMorePlace::columnFinished(int column, const OverLine& info, bool ordered) {
    if (!overLine_) return;
    if (!ordered) {
        fire(overLine_, column, info);
        return;
    }
    overState_[ix(column)] = true;
    for (int j = 1; j < column; ++j)
        if (!overState_[ix(j)]) {
            cacheOverMsg_[ix(column)] = info;
            return;
        }
    fire(overLine_, column, info);
    // Held notices to the right follow, up to the first column still running.
    for (int j = column + 1; j <= grid_.rawCount() && overState_[ix(j)]; ++j) {
        if (auto held = cacheOverMsg_[ix(j)]) {
            cacheOverMsg_[ix(j)].reset();
            fire(overLine_, j, *held);
        }
    }
}

// ---- cascade

void slotRollMorePlace::setDataForEliminate(const eng::Json& eliminate, const eng::Json& newData) {
    guardedOp([&] {
        const int n = grid_.rawCount();
        // Refused data would leave the screen waiting for a roll-over that never comes.
        if (!grid_.checkData(newData) || !eliminate.is_array() ||
            eliminate.size() != static_cast<std::size_t>(n))
            throw slot::DataError(slot::kBadData);
        for (int c = 1; c <= n; ++c)
            if (!item(eliminate, c).is_array()) throw slot::DataError(slot::kBadData);

        const slot::Result data = grid_.toResult(newData);
        std::vector<bool> had(static_cast<std::size_t>(n), false);
        resetNotices();
        cellsArrived_.assign(static_cast<std::size_t>(n), 0);
        cascadeFinished_ = 0;
        for (int c = 1; c <= n; ++c) {
            for (auto& st : states_[ix(c)]) st.yIndex.reset();
            const int rows = grid_.lineCount(c);
            int free = rows + 1;  // the lowest free cell, counted from the bottom
            for (int r = rows; r >= 1; --r) {
                const eng::Json& mark = item(item(eliminate, c), r);
                if (!mark.is_number() || slot::roundNumber(mark) == 0) {
                    state(c, free--).yIndex = r + 1;
                } else {
                    had[ix(c)] = true;
                    fire(eliminate_, c, r + 1);
                }
            }
        }
        std::weak_ptr<slotRollMorePlace> weak = weakSelf();
        auto fall = [weak, had, data] {
            auto me = weak.lock();
            if (!me) return;
            int rank = 0;
            for (int c = 1; c <= me->grid_.rawCount(); ++c) me->cascadeMove(c, rank, had, data);
        };
        if (eliminateTime_ > 0)
            runAction(
                eng::Sequence::create({eng::DelayTime::create(static_cast<float>(eliminateTime_)),
                                       eng::CallFunc::create(fall)}));
        else
            fall();
    });
}

void slotRollMorePlace::cascadeMove(int column, int& rank, const std::vector<bool>& had,
                                    const slot::Result& data) {
    const int rows = grid_.lineCount(column);
    auto& states = states_[ix(column)];
    auto& cells = cells_[ix(column)];
    const float entryY = states.front().initPos.y + addPanelHeight_;
    int newOnes = 0;
    for (int k = rows + 1; k >= 2; --k) {
        CellState& st = state(column, k);
        const float startY = st.yIndex ? state(column, *st.yIndex).initPos.y
                                       : entryY + itemH_ * static_cast<float>(newOnes++);
        cells[ix(k)]->setPositionY(startY);
        st.needDown = std::abs(startY - st.initPos.y) > 2;
    }
    if (had[ix(column)]) ++rank;
    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    for (int k = 2; k <= rows + 1; ++k) {
        CellState& st = state(column, k);
        setCellSymbol(column, k, data[ix(column)][ix(k - 1)]);
        const bool isNew = !st.yIndex;
        const bool bottom = k == rows + 1;
        const bool nextIsNew = !bottom && !state(column, k + 1).yIndex;
        const bool nextMoved = !bottom && state(column, k + 1).needDown;
        const bool moved = st.needDown;
        st.yIndex.reset();
        const float delay = isNew ? 0.5f + 0.15f * static_cast<float>(rank) : 0.3f;
        auto move = eng::MoveTo::create(0.3f, st.initPos);
        auto eased = upSpeedDown_ ? eng::EaseSineIn::create(move) : eng::EaseBackOut::create(move);
        cells[ix(k)]->runAction(eng::Sequence::create({
            eng::DelayTime::create(delay),
            eased,
            eng::CallFunc::create([weak, column, k, isNew, moved, nextMoved, nextIsNew, had] {
                auto me = weak.lock();
                if (!me) return;
                if (moved) me->fire(me->homing_, column, k, isNew, nextMoved, nextIsNew);
                me->cellArrived(column, had);
            }),
        }));
    }
}

void slotRollMorePlace::cellArrived(int column, const std::vector<bool>& had) {
    if (++cellsArrived_[ix(column)] != grid_.lineCount(column)) return;
    columnFinished(column, {true, had[ix(column)]}, true);
    if (++cascadeFinished_ == grid_.rawCount()) fire(rollOver_);
}

// ---- fall-out and shrink rolls

void slotRollMorePlace::beginModeRoll() {
    grid_.clearResult();
    bRolling_ = true;
    runRoll_ = true;
    pending_ = nullptr;
    resetNotices();
}

void slotRollMorePlace::boardOut(void (slotRollMorePlace::*arrive)()) {
    bRolling_ = false;
    if (grid_.result())
        (this->*arrive)();
    else
        pending_ = [this, arrive] { (this->*arrive)(); };
}

void slotRollMorePlace::modeColumnDone() {
    if (++columnsDone_ != grid_.rawCount()) return;
    runRoll_ = false;
    fire(rollOver_);
}

void slotRollMorePlace::beginRollForEliminate(bool hide) {
    if (!grid_.uniform()) return;
    beginModeRoll();
    const int n = grid_.rawCount();
    modeCounter_ = 0;
    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    for (int c = 1; c <= n; ++c) {
        for (auto& st : states_[ix(c)]) st.yIndex.reset();
        cells_[ix(c)].front()->setVisible(false);
        auto& strip = strips_[ix(c)];
        const float h = strip->getContentSize().height + 100;
        if (hide) {
            strip->setPositionY(kStartY + h);
            ++modeCounter_;
            continue;
        }
        const float time = upSpeedDown_
                               ? 0.3f + static_cast<float>(c) * 0.1f
                               : 0.8f - static_cast<float>(std::abs(c - (n + 1) / 2.0)) * 0.1f;
        auto move = eng::MoveTo::create(time, {strip->getPositionX(), kStartY - h});
        auto eased = upSpeedDown_ ? eng::EaseSineIn::create(move) : eng::EaseBackIn::create(move);
        strip->runAction(eng::Sequence::create({
            eased,
            eng::CallFunc::create([weak, c, h] {
                auto me = weak.lock();
                if (!me) return;
                me->strips_[ix(c)]->setPositionY(kStartY + h);
                if (++me->modeCounter_ == me->grid_.rawCount())
                    me->boardOut(&slotRollMorePlace::stopRollForEliminate);
            }),
        }));
    }
    if (modeCounter_ == n) boardOut(&slotRollMorePlace::stopRollForEliminate);
}

void slotRollMorePlace::stopRollForEliminate() {
    if (!grid_.uniform() || !grid_.result() || bRolling_) return;
    columnsDone_ = 0;
    for (int c = 1; c <= grid_.rawCount(); ++c) eliminateColumnIn(c);
}

void slotRollMorePlace::eliminateColumnIn(int column) {
    auto& strip = strips_[ix(column)];
    strip->setPositionY(kStartY + strip->getContentSize().height + 100);
    for (int k = 2; k <= grid_.lineCount(column) + 1; ++k)
        setCellSymbol(column, k, (*grid_.result())[ix(column)][ix(k - 1)]);

    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    const eng::Vec2 rest{strip->getPositionX(), kStartY};
    std::vector<eng::FiniteActionPtr> steps{
        eng::DelayTime::create(0.15f * static_cast<float>(column))};
    if (upSpeedDown_) {
        steps.push_back(eng::EaseSineOut::create(eng::MoveTo::create(0.2f, rest)));
        steps.push_back(eng::CallFunc::create([weak, column] {
            if (auto me = weak.lock()) me->fire(me->winOverLine_, column);
        }));
        steps.push_back(eng::JumpBy::create(0.2f, {0, 0}, -10, 1));
        steps.push_back(eng::JumpBy::create(0.1f, {0, 0}, 5, 1));
    } else {
        steps.push_back(eng::EaseBackOut::create(eng::MoveTo::create(0.35f, rest)));
    }
    steps.push_back(eng::CallFunc::create([weak, column] {
        auto me = weak.lock();
        if (!me) return;
        me->fire(me->overLine_, column, OverLine{});
        me->strips_[ix(column)]->setPositionY(kStartY);
        me->modeColumnDone();
    }));
    strip->runAction(eng::Sequence::create(std::move(steps)));
}

void slotRollMorePlace::beginRollForScale() {
    if (!grid_.uniform() || config_.Scale == 0 || config_.tabDltx.empty()) return;
    beginModeRoll();
    const int n = grid_.rawCount();
    modeCounter_ = n;
    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    for (int c = 1; c <= n; ++c)
        for (auto& cell : cells_[ix(c)])
            cell->runAction(eng::Sequence::create({
                eng::DelayTime::create(0.1f * static_cast<float>(c - 1)),
                eng::EaseSineOut::create(eng::ScaleTo::create(0.1f, 0.f)),
                eng::DelayTime::create(0.25f),
                eng::CallFunc::create([weak] {
                    auto me = weak.lock();
                    if (!me || me->modeCounter_ <= 0) return;
                    if (--me->modeCounter_ == 0) me->boardOut(&slotRollMorePlace::stopRollForScale);
                }),
            }));
}

void slotRollMorePlace::stopRollForScale() {
    if (!grid_.uniform() || config_.Scale == 0 || config_.tabDltx.empty() || !grid_.result() ||
        bRolling_)
        return;
    columnsDone_ = 0;
    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    for (int c = 1; c <= grid_.rawCount(); ++c) {
        const int rows = grid_.lineCount(c);
        for (int k = 2; k <= rows + 1; ++k)
            setCellSymbol(c, k, (*grid_.result())[ix(c)][ix(k - 1)]);
        // The cells are dealt from the bottom one up: after cell j the next follows
        // 0.1 × (j − 1) seconds later.
        std::vector<eng::FiniteActionPtr> deal{
            eng::DelayTime::create(0.1f * static_cast<float>(c - 1))};
        for (int j = rows + 1; j >= 2; --j) {
            if (j < rows + 1) deal.push_back(eng::DelayTime::create(0.1f * static_cast<float>(j)));
            deal.push_back(eng::CallFunc::create([weak, c, j] {
                if (auto me = weak.lock()) me->dealCell(c, j);
            }));
        }
        strips_[ix(c)]->runAction(eng::Sequence::create(std::move(deal)));
    }
}

void slotRollMorePlace::dealCell(int column, int index) {
    auto& cell = cells_[ix(column)][ix(index)];
    const CellState& top = state(column, 2);
    const CellState& own = state(column, index);
    cell->setPosition(top.changePos);
    auto grow = eng::EaseBackOut::create(eng::ScaleTo::create(0.1f, top.initScale));
    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    if (index == 2) {
        cell->runAction(eng::Sequence::create({
            grow,
            eng::CallFunc::create([weak, column] {
                auto me = weak.lock();
                if (!me) return;
                me->fire(me->overLine_, column, OverLine{});
                me->modeColumnDone();
            }),
        }));
        return;
    }
    const float time = (own.changePos - top.changePos).length() / 800.f;
    const bool bottom = index == grid_.lineCount(column) + 1;
    cell->runAction(eng::Sequence::create({
        grow,
        eng::DelayTime::create(0.05f),
        eng::Spawn::create({eng::EaseBackOut::create(eng::MoveTo::create(time, own.changePos)),
                            eng::ScaleTo::create(time, own.initScale)}),
        eng::CallFunc::create([weak, column, bottom] {
            auto me = weak.lock();
            if (me && bottom) me->fire(me->winOverLine_, column);
        }),
    }));
}

}  // namespace fw
