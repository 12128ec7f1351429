// The slot-machine reel: a node that shows a grid of symbol images in columns ("raws") of
// rows ("lines"), rolls the columns downward, stops them one after another on a result the
// screen supplies, and bounces each column as it stops. Symbols may cover several cells
// (slot::Grid). Besides the ordinary roll there is a cascade (marked cells vanish, the rest
// fall and new symbols drop in), a roll in which the whole board falls out and the result
// falls in, and a roll in which the cells shrink away and the result is dealt out.
//
// The screen loads the images itself through the image callback and passes symbols as
// indexes 1 to itemCount; the reel never knows what a symbol looks like. Columns, rows and
// cell indexes count from 1; cell 1 of a column is the hidden cell above its window.
//
// Malformed data handed in (a result or an initial grid of the wrong size, a symbol out of
// range) is refused: the reel reports slot::kBadData to the global error handler and the
// operation does nothing further.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/tools/SlotGrid.h"
#include "engine/base/Json.h"
#include "engine/scene/Node.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

namespace fw {

class slotRollMorePlace : public eng::Node {
  public:
    using ImageHandler =
        std::function<void(eng::ImageView& cell, int symbol, int column, int index)>;
    using AnchorHandler = std::function<void(eng::ImageView& cell)>;
    using ColumnHandler = std::function<void(int column)>;
    using Handler = std::function<void()>;
    // What a column notice carries besides the column: in a cascade, that it comes from the
    // cascade and whether the column had eliminations.
    struct OverLine {
        bool cascade = false;
        bool hadEliminations = false;
    };
    using OverLineHandler = std::function<void(int column, const OverLine& info)>;
    using EliminateHandler = std::function<void(int column, int index)>;
    using HomingHandler =
        std::function<void(int column, int index, bool isNew, bool nextMoved, bool nextIsNew)>;
    using Cell = std::shared_ptr<eng::ImageView>;
    using Place = std::pair<int, int>;  // column, cell index

    struct Config {
        int itemCount = 14;
        double startSpeed = 200;
        double intervalSpeed = 30;
        double maxSpeed = 200;
        int minRollCount = 15;
        int stopRollCount = 3;
        int intervalCount = 8;
        double skewX = 0;
        double Scale = 0;
        std::vector<double> tabDltx;
        double backTime = 0.2;
        double backLength = 60;
    };

    // Columns; rows (a number for all columns, or a list per column); the model image view
    // (hidden; cells are its clones; anything else gives an empty image view); the cell size
    // when it has both sides (else the model's); the gap between columns (one row count
    // only); per column the extra window height and the vertical offset (a list of rows
    // only); the extra window width.
    static std::shared_ptr<slotRollMorePlace> create(
        const eng::Json& rawCount, const eng::Json& lineCount = {},
        const eng::NodePtr& model = nullptr, std::optional<eng::Size> modelSize = {},
        const eng::Json& rawSpace = {}, const eng::Json& addHeights = {},
        const eng::Json& offsets = {}, const eng::Json& addWidth = {});

    std::string_view getDescription() const override { return "slotRollMorePlace"; }
    void onExit() override;

    // ---- settings
    // Every key from `config` or its default; resets the symbol sizes to 1 × 1.
    void setConfig(const eng::Json& config = {});
    const Config& getConfig() const { return config_; }
    void setRawIndexConfig(const eng::Json& lists);
    void setBackTime(std::optional<double> seconds);

    // ---- callbacks (each replaces the one before)
    void setItemLoadImgHandler(ImageHandler h) { loadImg_ = std::move(h); }
    void setItemAnchorHandler(AnchorHandler h) { anchor_ = std::move(h); }
    void setWillStopHandler(Handler h) { willStop_ = std::move(h); }
    void setWinOverLineHandler(ColumnHandler h) { winOverLine_ = std::move(h); }
    void setOverLineHander(OverLineHandler h, bool keepOrder = false);
    void setRollOverHander(Handler h) { rollOver_ = std::move(h); }
    // The delay between the eliminate notices and the fall (0 when missing or negative).
    void setItemEliminateHander(EliminateHandler h, const eng::Json& delay = {});
    void setItemHomingHandler(HomingHandler h) { homing_ = std::move(h); }

    // ---- layout
    void setAllRawZOrder(const eng::Json& orders);
    void setOneVisible(int column, bool visible);
    // The window grows on the left and right, at the top, or at the top and bottom; only
    // with one row count for all columns (or a single column).
    void addPanelWidth(float width);
    void addPanelTopHeight(float height);
    void addPanelTopDownHeight(float height);
    eng::Size getItemSize() const { return {itemW_, itemH_}; }
    int getLineCount(int column) const { return grid_.lineCount(column); }
    int getMaxLineCount() const { return grid_.maxLineCount(); }
    const std::vector<std::vector<Cell>>& getAllItems() const { return cells_; }
    const std::vector<eng::LayoutPtr>& getAllItemPanels() const { return strips_; }
    // The curved and the perspective look of a column (each off while its setting is 0).
    void refreshItemsAngle(int column);
    void refreshItemsScale(int column);

    // ---- symbols
    void setPlaceData(const eng::Json& groups);
    void setRawPlaceData(const eng::Json& groups);
    int getPlaceByData(int symbol) const { return grid_.getPlaceByData(symbol); }
    int getRawPlaceByData(int symbol) const { return grid_.getRawPlaceByData(symbol); }
    int getMaxPlace() const { return grid_.getMaxPlace(); }
    bool checkData(const eng::Json& data);
    // Fills the grid (rows top first per column); nothing for data that fails checkData.
    void init(const eng::Json& initData);
    const std::vector<slot::Column>& getViewData() const { return grid_.viewData(); }
    // Whether the cell is the one that shows its block (the bottom-left one).
    bool checkNeedPlay(const eng::Node& cell) const;
    // The other cells of the cell's tall block.
    std::vector<Place> getMorePlace(const eng::Node& cell) const;
    // The bottom-left cell of the cell's block.
    Place findPointForPlay(const eng::Node& cell) const;
    // Leaves only the showing cell of every tall block visible: all columns, a number or a
    // list of columns.
    void disposePlaceItemOverlay(const eng::Json& columns = {});

    // ---- ordinary roll
    void setStopRawConfig(const eng::Json& order);
    // Rolls the listed columns (all without a non-empty list).
    void beginRoll(const eng::Json& columns = {});
    void setRollData(const eng::Json& data);
    void doStop();
    bool setUpSpeedForRaw(const eng::Json& columns, int steps = 50, double speed = 5500);
    void setTogetherRaws(std::vector<int> columns);
    bool getRollState() const { return runRoll_; }
    bool getRollStage() const { return rolling_; }
    bool checkStopByRaw(int column) const;
    // Stop-stage and free-stage steps left of a column.
    int stopStepsLeft(int column) const { return at(itemRollCount_, column); }
    int freeStepsLeft(int column) const { return at(publicRollCount_, column); }

    // ---- cascade, fall-out and shrink rolls
    void setStopState(bool upSpeedDown) { upSpeedDown_ = upSpeedDown; }
    void setDataForEliminate(const eng::Json& eliminate, const eng::Json& newData);
    void beginRollForEliminate(bool hide = false);
    void stopRollForEliminate();
    void beginRollForScale();
    void stopRollForScale();

  private:
    struct CellState {
        eng::Vec2 initPos;
        eng::Vec2 changePos;
        float initScale = 1.f;
        std::optional<int> yIndex;
        bool needDown = false;
    };
    struct Window {
        std::shared_ptr<eng::ClippingNode> clip;
        std::shared_ptr<eng::DrawNode> stencil;
        eng::LayoutPtr panel;
        eng::Size size;
    };

    void build(const eng::Json& rawCount, const eng::Json& lineCount, const eng::NodePtr& model,
               std::optional<eng::Size> modelSize, const eng::Json& rawSpace,
               const eng::Json& addHeights, const eng::Json& offsets, const eng::Json& addWidth);
    Window makeWindow(eng::Size size);
    static void drawStencil(Window& w);
    void buildStrip(int column, float width, eng::Node& panel, eng::Vec2 pos);
    // What the depth and the visibility of a column act on.
    Node* orderTarget(int column) const;
    bool singleWindow() const { return windows_.size() == 1; }
    bool curved() const { return grid_.uniform() && grid_.rawCount() >= 2; }
    void refreshLooks(int column);
    int widthOf(int symbol) const;
    static int at(const std::vector<int>& list, int column);
    std::weak_ptr<slotRollMorePlace> weakSelf();

    // Runs an operation; refused data is reported and ends it.
    template <class Fn>
    void guardedOp(Fn&& fn);
    // Calls a screen's callback; its failure is reported and the reel goes on.
    template <class Fn, class... Args>
    void fire(const Fn& fn, Args... args);

    // Symbols onto cells.
    void showColumn(int column);
    void setCellSymbol(int column, int index, int symbol);
    void hideTopCells();
    CellState& state(int column, int index);
    std::optional<Place> placeOf(const eng::Node& cell) const;

    // Ordinary roll.
    void scheduleRoll();
    void onUpdate(float dt);
    void freeStage(float dt);
    void stopStage(float dt);
    void stopColumn(int column);
    void bounceEnded(int column);
    void resetNotices();
    void columnFinished(int column, const OverLine& info, bool ordered);
    std::vector<std::vector<int>> stopOrder() const;

    // Cascade, fall-out and shrink rolls.
    void cascadeMove(int column, int& rank, const std::vector<bool>& had, const slot::Result& data);
    void cellArrived(int column, const std::vector<bool>& had);
    void beginModeRoll();
    // The board has left: the result comes in now, or once setRollData brings it.
    void boardOut(void (slotRollMorePlace::*arrive)());
    void eliminateColumnIn(int column);
    void dealCell(int column, int index);
    void modeColumnDone();

    slot::Grid grid_;
    Config config_;
    float itemW_ = 0, itemH_ = 0;
    float rawSpace_ = 0;
    std::vector<Window> windows_;
    std::vector<eng::LayoutPtr> strips_;
    std::vector<std::vector<Cell>> cells_;
    std::vector<std::vector<CellState>> states_;
    std::vector<float> zeroX_, zeroY_;
    float addPanelHeight_ = 0;

    ImageHandler loadImg_;
    AnchorHandler anchor_;
    Handler willStop_;
    ColumnHandler winOverLine_;
    OverLineHandler overLine_;
    bool keepOverOrder_ = false;
    Handler rollOver_;
    EliminateHandler eliminate_;
    double eliminateTime_ = 0;
    HomingHandler homing_;

    // Roll state.
    std::vector<int> itemRollCount_;
    std::vector<int> publicRollCount_;
    std::vector<std::optional<double>> itemRunSpeed_;
    double curSpeed_ = 0;
    bool excuteStop_ = false;
    bool runRoll_ = false;
    bool rolling_ = false;
    bool updating_ = false;
    int waitOverCount_ = 0;
    std::vector<bool> overState_;
    std::vector<std::optional<OverLine>> cacheOverMsg_;
    std::optional<std::vector<std::vector<int>>> stopRawConfig_;

    // Cascade and mode rolls.
    bool upSpeedDown_ = false;
    bool bRolling_ = false;
    std::function<void()> pending_;
    int modeCounter_ = 0;
    int columnsDone_ = 0;
    std::vector<int> cellsArrived_;
    int cascadeFinished_ = 0;
};

}  // namespace fw
