/*
 * Builds a reusable table from nodes found in a popup's layout. The constructor takes the row
 * template out of the layout and clones it once per cell; the owner's callbacks supply the count
 * and the contents. The owner changes its data first and then calls reload(). The table's
 * callbacks capture this, so the object must stay at one address, and root must outlive it.
 */
#include "app/manor/popup/RecordTable.h"

#include "app/tools/ListViewTools.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {

constexpr const char* kRowName = "row";

}  // namespace

RecordTable::RecordTable(eng::Node& root, FillRow fill, Count count)
    : root_(root), fill_(std::move(fill)), count_(std::move(count)) {
    eng::Node* panel = root_.getChildByPath("tablePanel");
    if (eng::Node* item = root_.getChildByPath("tableItem")) {
        template_ = item->self();
        item->removeFromParent();
        template_->setVisible(false);
    }
    // Without a panel or template table_ stays null, yet reload() can still show the hint.
    if (!panel || !template_) return;
    table_ = tools::createListView(
        panel->getContentSize(), template_->getContentSize(),
        [this](eng::TableViewCell& cell, std::size_t index) {
            eng::Node* row = cell.getChildByName(kRowName);
            if (!row) {
                eng::NodePtr copy = template_->clone();
                copy->setName(kRowName);
                // The template was hidden above, so each clone has to be made visible.
                copy->setVisible(true);
                copy->setAnchorPoint({0, 0});
                copy->setPosition({0, 0});
                cell.addChild(copy);
                row = copy.get();
            }
            // An index past the current count leaves the row as it was, keeping fill_ within the
            // owner's data.
            if (index < count_()) fill_(*row, index);
        },
        [this] { return count_(); }, true);
    if (!table_) return;
    table_->setPosition({0, 0});
    panel->addChild(table_);
}

void RecordTable::setHint(const std::string& text, bool shown) {
    auto* hint = dynamic_cast<eng::Text*>(root_.getChildByPath("fontHint"));
    if (!hint) return;
    hint->setString(text);
    hint->setVisible(shown);
}

void RecordTable::reload(const std::string& emptyHint) {
    const bool empty = count_() == 0;
    setHint(emptyHint, empty);
    if (table_) table_->reloadData();
}

}  // namespace fw
