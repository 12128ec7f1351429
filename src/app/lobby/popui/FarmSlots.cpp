/*
 * Gives farm screens their shared helpers for food slots, table cells and money texts. Stock and
 * food settings are read from the data managers only once the farm game is ready; before that they
 * come out as zero or nothing. The widget setters look a node up by path and do nothing when it is
 * absent or of another kind, so one slot routine can serve layouts that lack some parts.
 */
#include "app/lobby/popui/FarmSlots.h"

#include <fmt/format.h>

#include <algorithm>

#include "G.h"
#include "app/manager/FarmServices.h"
#include "app/manager/FoodDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/Formatting.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrame.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"

namespace fw::farmui {

namespace {

// An award of 25000 is 2.5 yuan, which yuanTwoDecimals() writes as "2.50".
constexpr double kUnitsPerYuan = 10000;

}  // namespace

std::string yuanPlain(double award) {
    return tools::plainNumber(award / kUnitsPerYuan);
}

std::string yuanTwoDecimals(double award) {
    return fmt::format("{:.2f}", award / kUnitsPerYuan);
}

std::int64_t heldFood(int foodId) {
    return farmGameReady() ? G::MainGame().get<WareDataMgr>().getFoodCount(foodId) : 0;
}

std::int64_t heldGreens(int greensId) {
    return farmGameReady() ? G::MainGame().get<WareDataMgr>().getGreensCount(greensId) : 0;
}

std::optional<FoodRow> foodRow(int foodId) {
    if (!farmGameReady()) return std::nullopt;
    return G::MainGame().get<FoodDataMgr>().getConfigById(foodId);
}

eng::Node* child(eng::Node* parent, std::string_view path) {
    return parent ? parent->getChildByPath(path) : nullptr;
}

std::optional<std::size_t> cellIndexOf(const eng::Node* node) {
    // Starts at the node itself and climbs through its parents, so a button deep inside a row
    // still finds its cell.
    for (const eng::Node* n = node; n; n = n->getParent()) {
        if (const auto* cell = dynamic_cast<const eng::TableViewCell*>(n)) {
            // A negative index means that the cell stands for no row at the moment.
            if (cell->getIdx() < 0) return std::nullopt;
            return static_cast<std::size_t>(cell->getIdx());
        }
    }
    return std::nullopt;
}

eng::Node& cellRow(eng::TableViewCell& cell, const char* name, const std::string& layout,
                   const std::function<tools::WidgetHandlers()>& handlers) {
    // A table view reuses its cells, so the row is built once per cell and found by name
    // afterwards. The handlers are asked for only when it is built, so they must not hold on to a
    // row index; cellIndexOf() gives the current one at the time of a tap.
    if (eng::Node* row = cell.getChildByName(name)) return *row;
    const tools::WidgetHandlers bound = handlers ? handlers() : tools::WidgetHandlers{};
    eng::NodePtr made = tools::createCSNodeWithEvent(layout, &bound);
    made->setName(name);
    made->setAnchorPoint({0, 0});
    made->setPosition(0, 0);
    cell.addChild(made);
    return *made;
}

void setText(eng::Node* node, const std::string& text) {
    // A null node fails all three casts, so a missing child is passed over without an error.
    if (auto* t = dynamic_cast<eng::Text*>(node)) {
        t->setString(text);
    } else if (auto* l = dynamic_cast<eng::Label*>(node)) {
        l->setString(text);
    } else if (auto* b = dynamic_cast<eng::Button*>(node)) {
        b->setTitleText(text);
    }
}

void setText(eng::Node* parent, std::string_view path, const std::string& text) {
    farmui::setText(child(parent, path), text);
}

void setImage(eng::Node* node, const std::string& file) {
    // An empty name leaves the picture that is already there.
    if (file.empty()) return;
    // Dish pictures are frames of a loaded sheet; other pictures are files.
    eng::SpriteFramePtr frame = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(file);
    if (auto* image = dynamic_cast<eng::ImageView*>(node)) {
        image->loadTexture(
            file, frame ? eng::Widget::TextureResType::PLIST : eng::Widget::TextureResType::LOCAL);
    } else if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
        if (frame) {
            sprite->setSpriteFrame(frame);
        } else {
            sprite->setTexture(file);
        }
    }
}

void setVisible(eng::Node* parent, std::string_view path, bool visible) {
    if (eng::Node* n = child(parent, path)) n->setVisible(visible);
}

void showFoodSlot(eng::Node& slot, const FoodNeed& need, SlotLook look) {
    const std::optional<FoodRow> row = foodRow(need.id);
    const std::int64_t held = heldFood(need.id);
    // A food without settings gives an empty string here, which setImage() ignores.
    setImage(child(&slot, "icon"), row ? row->image : std::string());
    setVisible(&slot, "name", look.name);
    if (look.name) setText(&slot, "name", row ? row->name : std::string());
    for (const char* part : {"barBg", "bar", "num", "need"}) {
        setVisible(&slot, part, look.progress);
    }
    if (!look.progress) return;
    // The stock is capped at the need: 12 held of 5 shows "5" and "/5" with a full bar, while 3 of
    // 5 gives 0.6 and a bar at 60.
    const std::int64_t shown = std::min<std::int64_t>(held, need.num);
    // A need of zero gives an empty bar instead of a division by zero.
    const double fraction = need.num > 0 ? static_cast<double>(shown) / need.num : 0.0;
    if (auto* bar = dynamic_cast<eng::LoadingBar*>(child(&slot, "bar"))) {
        bar->setPercent(static_cast<float>(fraction * 100));
    }
    setText(&slot, "num", std::to_string(shown));
    setText(&slot, "need", "/" + std::to_string(need.num));
}

}  // namespace fw::farmui
