// Loading layouts for screens: the layout with its widgets' callbacks bound to handlers (or
// to events of a view's signals), and its timeline run on a node with what happens at its
// last frame.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/ui/Timeline.h"
#include "engine/ui/Widget.h"
#include "mvc/HasSignals.h"

namespace fw::tools {

// A layout callback's handler: the widget, and the touch phase ("Touch") or the widget's
// event ("Event"); no state for "Click".
using WidgetHandler = std::function<void(eng::Widget* sender, std::optional<int> state)>;
using WidgetHandlers = std::map<std::string, WidgetHandler>;

// Registers `handler` as the widget's listener of its callback type: the click listener
// ("Click"), the touch listener ("Touch") or the editor event ("Event"). False, and nothing
// registered, for an empty callback name, another type, or a kind without that listener.
bool bindWidgetCallback(eng::Widget& widget, WidgetHandler handler);

// The layout's root. Its widgets are bound when a handler table or a view's signals are
// given: a handler of the callback's name from the table, else an emit of the callback's
// name (without arguments) on the signals. Throws "File does not found = <file>".
eng::NodePtr createCSNodeWithEvent(const std::string& file,
                                   const WidgetHandlers* handlers = nullptr,
                                   Reg* viewSignals = nullptr);

// Runs the layout's timeline on the node, at frame 0, not playing. At its last frame it
// removes the node (with `destroy`) or sets the node's visibility to `show`, then calls
// `onEnd`. Throws "File does not found = <file>".
eng::TimelinePtr createTimeLineWithNode(const std::string& file, eng::Node& node, bool show,
                                        bool destroy, std::function<void()> onEnd = {});

// The bound layout and its timeline, ready to be added and played.
std::pair<eng::NodePtr, eng::TimelinePtr> createTimeLine(const std::string& file, bool show,
                                                         bool destroy, std::function<void()> onEnd,
                                                         const WidgetHandlers* handlers = nullptr,
                                                         Reg* viewSignals = nullptr);

}  // namespace fw::tools
