/*
 * Builds a by-name tree over a node's children and tidies loaded layouts. The tree refers to the
 * nodes weakly, while each child holds its own item as a property, so tree and nodes do not keep
 * each other alive in a circle.
 */
#include "app/tools/CtrlTable.h"

#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace fw::tools {

const CtrlItem* CtrlTable::operator[](std::string_view name) const {
    auto it = items.find(name);
    return it == items.end() ? nullptr : it->second.get();
}

// The raw pointer does not keep the child alive; a child already destroyed gives nullptr, as an
// index past the end does.
eng::Node* CtrlTable::at(std::size_t index) const {
    return index < list.size() ? list[index].lock().get() : nullptr;
}

CtrlTable makeCtrlTable(eng::Node& node) {
    CtrlTable table;
    for (const eng::NodePtr& child : node.getChildren()) {
        auto item = std::make_shared<CtrlItem>();
        item->name = child->getName();
        item->childs = makeCtrlTable(*child);
        item->node = child;
        table.list.push_back(child);
        // With two children named "a", `items` keeps the second, while `list` has both and each
        // still carries its own item.
        table.items[child->getName()] = item;
        child->setProp(kCtrlsProp, std::shared_ptr<const CtrlItem>(item));
    }
    return table;
}

const CtrlItem* ctrlsOf(eng::Node& node) {
    auto* item = node.prop<std::shared_ptr<const CtrlItem>>(kCtrlsProp);
    return item ? item->get() : nullptr;
}

eng::Node& centerAnchorPoint(eng::Node& node) {
    node.setAnchorPoint({0.5f, 0.5f});
    node.setIgnoreAnchorPointForPosition(false);
    return node;
}

std::vector<eng::NodePtr> removeHideCtrl(eng::Node& node) {
    // A copy, because removeChild changes the list being walked. It also keeps the removed
    // children alive for as long as the caller holds the result.
    std::vector<eng::NodePtr> before = node.getChildren();
    for (const eng::NodePtr& child : before) {
        if (!child->isVisible()) {
            node.removeChild(child.get(), true);
            continue;
        }
        removeHideCtrl(*child);
        if (auto* scroll = dynamic_cast<eng::ScrollView*>(child.get())) {
            scroll->setScrollBarEnabled(false);
        }
    }
    return before;
}

void fixTextBUG(eng::Node& text) {
    eng::Label* label = nullptr;
    if (auto* widget = dynamic_cast<eng::Text*>(&text)) {
        label = widget->getLabel();
    } else {
        label = dynamic_cast<eng::Label*>(&text);
    }
    if (!label) return;
    // Read before the outline is set and written back after it, so that a change the outline makes
    // to the line height does not last. Alpha 0 keeps the outline unseen.
    const float lineHeight = label->getLineHeight();
    eng::Color4B colour = label->getTextColor();
    colour.a = 0;
    label->enableOutline(colour, 1);
    label->setLineHeight(lineHeight);
}

}  // namespace fw::tools
