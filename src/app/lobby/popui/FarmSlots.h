// What the farm screens share to draw their goods: the award texts in yuan, the held counts,
// and an ingredient slot of an order (icon, name, progress bar with its frame, held count
// capped at the need and "/" + the need).
//
// A slot's children are looked up by name: "icon", "name", "barBg" (the bar's frame), "bar"
// (a loading bar), "num" and "need"; a missing one is left out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/table/FoodTable.h"
#include "app/table/GreensTable.h"
#include "app/tools/LayoutTools.h"
#include "engine/scene/Node.h"
#include "engine/ui/TableView.h"

namespace fw::farmui {

// Amounts in 1/10000 yuan: the quotient with no trailing zeros (3000 gives "0.3"), or with
// exactly two decimals.
std::string yuanPlain(double award);
std::string yuanTwoDecimals(double award);

std::int64_t heldFood(int foodId);
std::int64_t heldGreens(int greensId);
std::optional<FoodRow> foodRow(int foodId);

// Node helpers: nothing happens when the node or the named child is missing.
void setText(eng::Node* node, const std::string& text);
void setText(eng::Node* parent, std::string_view path, const std::string& text);
void setImage(eng::Node* node, const std::string& file);
void setVisible(eng::Node* parent, std::string_view path, bool visible);
eng::Node* child(eng::Node* parent, std::string_view path);
// The index of the list cell that holds the node, when it stands in one.
std::optional<std::size_t> cellIndexOf(const eng::Node* node);
// The row of a list cell: the cell's child of that name, made from the layout with the
// handlers the first time the cell is filled (at its lower left corner).
eng::Node& cellRow(eng::TableViewCell& cell, const char* name, const std::string& layout,
                   const std::function<tools::WidgetHandlers()>& handlers);

struct SlotLook {
    bool progress = true;  // bar, frame and counts
    bool name = true;
};
// Shows one ingredient entry in a slot.
void showFoodSlot(eng::Node& slot, const FoodNeed& need, SlotLook look = {});

}  // namespace fw::farmui
