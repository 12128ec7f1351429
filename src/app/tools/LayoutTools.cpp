/*
 * Loads layout files and connects what they contain to code: widget callbacks to handlers or
 * signals, and timelines to an action at their last frame. createTimeLine combines the two,
 * loading the node first because the timeline runs on it. A missing file raises an exception
 * before anything is built.
 */
#include "app/tools/LayoutTools.h"

#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/ui/LayoutLoader.h"

namespace fw::tools {

namespace {

void requireFile(const std::string& file) {
    if (!eng::LayoutLoader::exists(file)) throw std::runtime_error("File does not found = " + file);
}

}  // namespace

// The result tells whether a listener was attached. A widget without a callback name, an empty
// handler or an unknown type leaves the widget as it was. Click handlers receive no event value,
// while Touch and Event handlers receive it as an integer.
bool bindWidgetCallback(eng::Widget& widget, WidgetHandler handler) {
    const std::string& type = widget.getCallbackType();
    if (widget.getCallbackName().empty() || !handler) return false;
    if (type == "Click") {
        widget.addClickEventListener([handler](eng::Node* sender) {
            handler(static_cast<eng::Widget*>(sender), std::nullopt);
        });
        return true;
    }
    if (type == "Touch") {
        widget.addTouchEventListener([handler](eng::Node* sender, eng::Widget::TouchEventType t) {
            handler(static_cast<eng::Widget*>(sender), static_cast<int>(t));
        });
        return true;
    }
    // Widgets without an event listener of their own kind cannot take this type and count as not
    // bound.
    if (type == "Event" && widget.hasEventListener()) {
        widget.addEventListener([handler](eng::Node* sender, int event) {
            handler(static_cast<eng::Widget*>(sender), event);
        });
        return true;
    }
    return false;
}

eng::NodePtr createCSNodeWithEvent(const std::string& file, const WidgetHandlers* handlers,
                                   Reg* viewSignals) {
    requireFile(file);
    // With nothing to connect, the layout is loaded without visiting its nodes, and so without
    // warnings about unhandled names.
    if (!handlers && !viewSignals) return eng::LayoutLoader::createNode(file);
    return eng::LayoutLoader::createNode(file, [&](eng::Node& node) {
        auto* widget = dynamic_cast<eng::Widget*>(&node);
        if (!widget) return;
        const std::string& name = widget->getCallbackName();
        WidgetHandler handler;
        if (handlers) {
            // The handler is copied, so the map is needed only while loading.
            if (auto it = handlers->find(name); it != handlers->end()) handler = it->second;
        }
        // A named handler takes precedence; the signal is used only when the map has none or holds
        // an empty one.
        if (!handler && viewSignals) {
            // The signal registry is kept as a plain pointer, so it must outlive the widgets that
            // were bound to it.
            handler = [viewSignals, name](eng::Widget*, std::optional<int>) {
                viewSignals->emit(name);
            };
        }
        // A widget the layout gives a callback that nothing handles does nothing when tapped.
        if (!handler && !name.empty())
            eng::logWarn("layout " + file + ": no handler for \"" + name + "\"");
        bindWidgetCallback(*widget, std::move(handler));
    });
}

eng::TimelinePtr createTimeLineWithNode(const std::string& file, eng::Node& node, bool show,
                                        bool destroy, std::function<void()> onEnd) {
    requireFile(file);
    eng::TimelinePtr timeline = eng::LayoutLoader::createTimeline(file);
    node.runAction(timeline);
    // The timeline is left paused at its first frame; the caller starts it.
    timeline->gotoFrameAndPause(0);
    std::weak_ptr<eng::Node> weakNode = node.weak_from_this();
    // The timeline stores this callback, so a strong reference to itself inside it would form a
    // cycle and keep it alive.
    std::weak_ptr<eng::Timeline> weakTimeline = timeline;
    timeline->setLastFrameCallFunc([weakNode, weakTimeline, show, destroy, onEnd] {
        auto n = weakNode.lock();
        auto t = weakTimeline.lock();
        // Destroying takes precedence, and the show value matters only without it. With destroy
        // false and show false, the node is hidden but stays in its parent.
        if (destroy) {
            if (t) {
                t->pause();
                t->clearLastFrameCallFunc();
            }
            if (n) {
                n->stopAllActions();
                n->removeFromParent();
            }
        } else if (n) {
            n->setVisible(show);
        }
        if (onEnd) onEnd();
    });
    return timeline;
}

std::pair<eng::NodePtr, eng::TimelinePtr> createTimeLine(const std::string& file, bool show,
                                                         bool destroy, std::function<void()> onEnd,
                                                         const WidgetHandlers* handlers,
                                                         Reg* viewSignals) {
    requireFile(file);
    eng::NodePtr root = createCSNodeWithEvent(file, handlers, viewSignals);
    eng::TimelinePtr timeline =
        createTimeLineWithNode(file, *root, show, destroy, std::move(onEnd));
    // The caller has to keep or attach the root, because the end callback refers to it only
    // weakly.
    return {root, timeline};
}

}  // namespace fw::tools
