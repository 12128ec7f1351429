// The lucky-draw ring of nine squares: eight prize cells around a 3 × 3 grid whose centre
// holds the draw button with its progress. When the server has chosen the prize, the screen
// runs a light around the ring (`scrollLight`), speeding up and slowing down over a given
// time, which stops on the prize's cell and hands control back 1.6 s later.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Json.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/Widget.h"

namespace fw {

class LuckDrawSudoku : public std::enable_shared_from_this<LuckDrawSudoku> {
  public:
    // a, b, c, d, tx, ty: (x, y) goes to (x·a + y·c + tx, x·b + y·d + ty).
    using Transform = std::array<float, 6>;
    using Format = std::function<std::string(const eng::Json& value)>;

    struct CellData {
        std::optional<eng::Vec2> pos;  // unit offsets, instead of the ring position
        std::string icon;              // a picture name; empty for none
        eng::Json tip;                 // the badge's value; null for no badge
        eng::Json content;             // the prize value; null for none
    };
    struct Data {
        std::vector<CellData> cells;  // in ring order
        Format tip;                   // badge value to text
        Format content;               // prize value to text
        std::string perfmt;           // the percent label, two whole numbers ("%2d.%02d")
        eng::Size size;               // of the cells' container
        Transform transform{1, 0, 0, 1, 0, 0};
    };
    // The draw area: the template cell (its children "light", "icon", "content" and
    // optionally "tip" with a "text" inside), the cells' container, and the area itself.
    struct Controls {
        eng::NodePtr item;
        eng::NodePtr list;
        eng::NodePtr node;
    };
    // A bar with a value from 0 to 100.
    struct PercentBar {
        eng::NodePtr node;
        std::function<void(double percent)> setPercent;
    };
    struct Cell {
        eng::NodePtr node;
        eng::NodePtr light;
        eng::Vec2 pos;
    };

    // The ring positions, cells 1 to 8 clockwise from the top centre.
    static eng::Vec2 ringPosition(int cell);
    static eng::Vec2 transform(eng::Vec2 point, const Transform& t);

    // Builds the ring in the area's container. The screen keeps the ring; a light still
    // running when the ring is dropped stops.
    static std::shared_ptr<LuckDrawSudoku> create(const Controls& parent, Data data);
    LuckDrawSudoku(const Controls& parent, Data data);

    // Lights a cell (any other number puts the light out). Animated: the light fades and the
    // ring's sound plays, whose result is given back. Lighting the lit cell does nothing.
    std::optional<int> setLight(int index, bool anim = false);
    // The centre square at a progress of 0 to 100.
    void setPercent(double progress);
    // Runs the light and stops it on cell `index` (1 to 8) after at least `seconds`; the
    // callback gets the index 1.6 s after the stop. The running action, or nullptr for a
    // target outside the ring (refused, reported to the global error handler).
    eng::Action* scrollLight(int index, double seconds, std::function<void(int index)> callback);
    void addClickEventListener(eng::Widget::ccWidgetClickCallback callback);

    const std::vector<Cell>& items() const { return items_; }
    // The cell of a prize value, 0 when none shows it.
    int find(const eng::Json& content) const;
    int light() const { return light_; }
    const eng::NodePtr& node() const { return node_; }

    // Parts of the centre square the screen attaches after creation.
    eng::NodePtr ldbar;                     // the draw button while the progress is incomplete
    PercentBar ldper;                       // the progress bar on it
    std::shared_ptr<eng::Widget> ldbtn;     // the ready-to-draw button
    eng::NodePtr perlab;                    // the percent label
    PercentBar ldflash;                     // optional: a second bar at the same value
    eng::NodePtr perani;                    // optional: a marker that climbs with the fill
    std::shared_ptr<eng::Timeline> btnAni;  // the ready button's animation

  private:
    void step(int index, double seconds, double start, const std::function<void(int)>& callback);

    Data data_;
    eng::NodePtr node_;  // the cells' container
    std::vector<Cell> items_;
    std::map<eng::Json, int> find_;
    int light_ = 0;
    double position_ = 0;  // the running light's place in the ring
};

}  // namespace fw
