// What the list popups share: a layout's row template taken out of its list, a table view
// over the list's panel filled with copies of it, and the texts and flags of a row's parts.
#pragma once

#include <string>

#include "app/tools/ListViewTools.h"
#include "engine/scene/Node.h"
#include "engine/ui/TableView.h"

namespace fw::rows {

// The list's child of that name, hidden and removed from the list (null without one).
eng::NodePtr takeTemplate(eng::Node* list, const char* name);
// A table view of the list's size and the template's row size, put into the list.
eng::TableViewPtr tableOver(eng::Node* list, const eng::NodePtr& tpl, tools::CellFill fill,
                            tools::CellCount count, bool noBounce = false);
// The cell's copy of the template, made once and reused as the cell scrolls.
eng::Node* cellItem(eng::TableViewCell& cell, const eng::NodePtr& tpl);
// The text of the named child label, as plain text.
void setText(eng::Node* parent, const char* name, const std::string& text);
void show(eng::Node* parent, const char* name, bool shown);

}  // namespace fw::rows
