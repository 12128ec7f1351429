/*
 * Builds table rows from a node drawn in the layout. takeTemplate comes first and frees the list
 * panel of the sample row, tableOver then sizes the table by it, and the fill callback can use
 * cellItem, setText and show on each cell.
 */
#include "app/lobby/popui/ListRows.h"

#include "engine/ui/Text.h"

namespace fw::rows {

namespace {

constexpr const char* kCellItem = "item";

}  // namespace

eng::NodePtr takeTemplate(eng::Node* list, const char* name) {
    eng::Node* item = list ? list->getChildByName(name) : nullptr;
    if (!item) return nullptr;
    // This reference is taken before the removal, which could otherwise destroy the node.
    eng::NodePtr tpl = item->self();
    item->removeFromParent();
    tpl->setVisible(false);
    return tpl;
}

eng::TableViewPtr tableOver(eng::Node* list, const eng::NodePtr& tpl, tools::CellFill fill,
                            tools::CellCount count, bool noBounce) {
    if (!list) return nullptr;
    // Without a template the row size falls back to a default Size.
    eng::TableViewPtr table =
        tools::createListView(list->getContentSize(), tpl ? tpl->getContentSize() : eng::Size{},
                              std::move(fill), std::move(count), noBounce);
    if (table) {
        table->setPosition({0, 0});
        list->addChild(table);
    }
    return table;
}

// Needs a non-null template when the cell has no copy yet. The cell owns the copy; the caller gets
// a plain pointer.
eng::Node* cellItem(eng::TableViewCell& cell, const eng::NodePtr& tpl) {
    if (eng::Node* item = cell.getChildByName(kCellItem)) return item;
    eng::NodePtr copy = tpl->clone();
    copy->setName(kCellItem);
    copy->setVisible(true);
    copy->setAnchorPoint({0, 0});
    copy->setPosition({0, 0});
    cell.addChild(copy);
    return copy.get();
}

// Looks at direct children only; a missing child or one that is no Text is ignored.
void setText(eng::Node* parent, const char* name, const std::string& text) {
    if (auto* t = parent ? dynamic_cast<eng::Text*>(parent->getChildByName(name)) : nullptr)
        t->setString(text);
}

void show(eng::Node* parent, const char* name, bool shown) {
    if (eng::Node* n = parent ? parent->getChildByName(name) : nullptr) n->setVisible(shown);
}

}  // namespace fw::rows
