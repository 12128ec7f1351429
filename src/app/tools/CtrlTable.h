// A node's widgets as a tree reached by name (the control tree), and small tidying steps
// for a loaded layout: centring a node's anchor, dropping hidden children, and the
// invisible outline that keeps a text's line height.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"

namespace fw::tools {

struct CtrlItem;

// The children of a node in child order, and an item per child name (a later sibling of
// the same name wins).
struct CtrlTable {
    std::vector<std::weak_ptr<eng::Node>> list;
    std::map<std::string, std::shared_ptr<CtrlItem>, std::less<>> items;

    // The item of the child of that name, or nullptr.
    const CtrlItem* operator[](std::string_view name) const;
    // The child at the position (from 0), or nullptr.
    eng::Node* at(std::size_t index) const;
    std::size_t size() const { return list.size(); }
};

// One child: its name, its own control tree and the child itself. Names are looked up in
// `childs`, so item["close"] inside item "bg" reaches the grandchild "close".
struct CtrlItem {
    std::string name;
    CtrlTable childs;
    std::weak_ptr<eng::Node> node;

    eng::Node* get() const { return node.lock().get(); }
    const CtrlItem* operator[](std::string_view child) const { return childs[child]; }
    eng::Node* at(std::size_t index) const { return childs.at(index); }
};

// Where every child keeps its own item.
constexpr const char* kCtrlsProp = "ctrls";

// The control tree of the node; every child, recursively, gets its item as `ctrls`.
CtrlTable makeCtrlTable(eng::Node& node);
// The item a child was given by makeCtrlTable, or nullptr.
const CtrlItem* ctrlsOf(eng::Node& node);

// Anchor (0.5, 0.5), counted for positioning.
eng::Node& centerAnchorPoint(eng::Node& node);

// Removes the invisible children, and in the visible ones, recursively, theirs (scroll
// views lose their scroll bar); gives the children as they were before.
std::vector<eng::NodePtr> removeHideCtrl(eng::Node& node);

// Gives a text (a text widget's label, or a label) an invisible outline of width 1 in its
// own colour, keeping its line height.
void fixTextBUG(eng::Node& text);

}  // namespace fw::tools
