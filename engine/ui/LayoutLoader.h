// Reads our JSON layout files: a tree of nodes with their kinds, names, tags, properties,
// callback names and types, nested layouts with their own timelines, and the layout's own
// timeline. The system names a layout "x/y.csb"; it is read from "x/y.json" through the
// file search list. The format is described in LAYOUTS.md beside this file.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/scene/Node.h"
#include "engine/ui/Timeline.h"

namespace eng {

// A layout that cannot be loaded: a missing file ("File does not found = <name>") or a
// malformed one (what is wrong, and where).
class LayoutError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class LayoutLoader {
  public:
    // Sees every node right after it is made and given its properties, before its children
    // (nodes of nested layouts included). Widgets carry their callback name and type.
    using Visitor = std::function<void(Node& node)>;

    static constexpr int kMaxDepth = 64;     // nodes inside nodes
    static constexpr int kMaxNesting = 8;    // layouts inside layouts
    static constexpr int kMaxNodes = 20000;  // nodes of one load

    // The file a layout name is read from ("x/y.csb" -> "x/y.json").
    static std::string fileFor(const std::string& layoutName);
    static bool exists(const std::string& layoutName);

    // The layout's root node; throws LayoutError.
    static NodePtr createNode(const std::string& layoutName, const Visitor& visitor = {});
    // The layout's timeline (an empty one when it has none); throws LayoutError.
    static TimelinePtr createTimeline(const std::string& layoutName);

    // The same from the text of a layout file; `sourceName` names it in errors.
    static NodePtr createNodeFromText(std::string_view text, const std::string& sourceName,
                                      const Visitor& visitor = {});
    static TimelinePtr createTimelineFromText(std::string_view text, const std::string& sourceName);
};

}  // namespace eng
