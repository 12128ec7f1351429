// The base of every UI widget: touch handling with click and touch events, enabled and
// bright states, the callback name and type a layout gives it, and layout parameters that
// place it against its parent's edges.
//
// A touch-enabled widget claims a press that lands on it while it and every widget above it
// are enabled and visible, and swallows it unless told otherwise. The touch callback hears
// BEGAN, MOVED, and ENDED (still on the widget) or CANCELED (moved off, or taken over by a
// scrolling container); the click callback follows ENDED. Widgets inside a scroll view pass
// their touches up to it, so a drag that starts on a button still scrolls.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"

namespace eng {

// Placement of a node against its parent's edges, applied when the parent changes size
// (and by LayoutComponent::doLayout). Carried in the node's named values.
struct LayoutComponent {
    enum class HEdge { None, Left, Right, Center };
    enum class VEdge { None, Bottom, Top, Center };

    HEdge horizontal = HEdge::None;
    VEdge vertical = VEdge::None;
    float left = 0, right = 0, top = 0, bottom = 0;  // margins to the parent's edges
    bool stretchWidth = false;                       // width = parent width - left - right
    bool stretchHeight = false;                      // height = parent height - top - bottom
    std::optional<float> percentWidth;               // width as a fraction of the parent's
    std::optional<float> percentHeight;
    std::optional<float> percentX;  // position as a fraction of the parent's size
    std::optional<float> percentY;

    static constexpr const char* kProp = "layoutComponent";
    static void set(Node& node, const LayoutComponent& c) { node.setProp(kProp, c); }
    static const LayoutComponent* get(Node& node) { return node.prop<LayoutComponent>(kProp); }
    // Places `node` inside a parent of that size.
    void apply(Node& node, const Size& parentSize) const;
    // Places every child of `parent` that carries a component.
    static void doLayout(Node& parent);
};

class Widget : public Node {
  public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class TextureResType { LOCAL, PLIST };
    enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };

    using ccWidgetTouchCallback = std::function<void(Node* sender, TouchEventType type)>;
    using ccWidgetClickCallback = std::function<void(Node* sender)>;
    // The editor event of widgets that have one (check box, slider, text field, scroll
    // view, list view, page view); the type is the widget's own event number.
    using ccWidgetEventCallback = std::function<void(Node* sender, int eventType)>;

    static std::shared_ptr<Widget> create();
    Widget();
    ~Widget() override;

    std::string_view getDescription() const override { return "Widget"; }

    // ---- touch
    virtual void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool on);
    bool isSwallowTouches() const { return swallowTouches_; }
    // Whether touches are passed up to a scrolling container above.
    void setPropagateTouchEvents(bool on) { propagateTouches_ = on; }
    bool isPropagateTouchEvents() const { return propagateTouches_; }

    void addTouchEventListener(ccWidgetTouchCallback cb) { touchCallback_ = std::move(cb); }
    void addClickEventListener(ccWidgetClickCallback cb) { clickCallback_ = std::move(cb); }
    // False for kinds without an editor event; the listener is then ignored.
    virtual bool hasEventListener() const { return false; }
    void addEventListener(ccWidgetEventCallback cb) { eventCallback_ = std::move(cb); }

    Vec2 getTouchBeganPosition() const { return touchBegan_; }
    Vec2 getTouchMovePosition() const { return touchMoved_; }
    Vec2 getTouchEndPosition() const { return touchEnded_; }

    // Whether a point of the world lies on the widget.
    virtual bool hitTest(Vec2 worldPoint) const;
    // Whether every clipping container above shows the point.
    bool isClippingParentContainsPoint(Vec2 worldPoint) const;
    // Whether every widget above is enabled.
    bool isAncestorsEnabled() const;

    // ---- states
    virtual void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    void setBright(bool on);
    bool isBright() const { return bright_; }
    virtual void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted_; }
    // Called by a container that takes over the touch (a drag that scrolls): the press ends
    // as CANCELED, without a click.
    void loseTouchFocus();
    // Whether the widget shows its children only inside its own rectangle.
    virtual bool clipsChildren() const { return false; }
    BrightStyle getBrightStyle() const { return brightStyle_; }

    // ---- what the layout says
    void setCallbackName(std::string name) { callbackName_ = std::move(name); }
    const std::string& getCallbackName() const { return callbackName_; }
    void setCallbackType(std::string type) { callbackType_ = std::move(type); }
    const std::string& getCallbackType() const { return callbackType_; }

    // ---- size
    // With the size adapting to the content, the content's size wins over the one given.
    void setContentSize(const Size& size) override;
    // True: the size follows the content (image, text); false: the size given is kept.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    // The node that draws the widget's look; the widget itself when it has none.
    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return getContentSize(); }

    // A deep copy: the widget, its look and its children, without listeners.
    NodePtr clone() const override;

    // ---- touch steps (a scrolling container takes them over for its children)
    virtual bool onTouchBegan(Touch& touch);
    virtual void onTouchMoved(Touch& touch);
    virtual void onTouchEnded(Touch& touch);
    virtual void onTouchCancelled(Touch& touch);
    // A child's touch, passed up; containers that scroll react to it.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch& touch);

  protected:
    // A fresh widget of the same kind, for clone().
    virtual std::shared_ptr<Widget> createCloneInstance() const { return create(); }
    // Copies the widget's own fields (not the Node ones) into a clone.
    virtual void copySpecialProperties(const Widget& from);
    void copyWidgetProperties(const Widget& from);

    void onContentSizeChanged() override;
    // Widgets update their look here.
    virtual void onSizeChanged() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    // The content's own size (the image's, the text's); called when the size adapts.
    virtual Size getNormalSize() const { return customSize_; }
    void updateContentSizeFromRenderer();

    // Sends the editor event.
    void fireEvent(int eventType);
    void propagateTouch(TouchEventType type, Touch& touch);
    // Hands a touch to the nearest widget above.
    void propagateTouchFrom(TouchEventType type, Widget* sender, Touch& touch);

    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();

    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool propagateTouches_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool ignoreSize_ = true;
    Size customSize_;
    BrightStyle brightStyle_ = BrightStyle::NONE;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    std::string callbackName_;
    std::string callbackType_;
    ccWidgetTouchCallback touchCallback_;
    ccWidgetClickCallback clickCallback_;
    ccWidgetEventCallback eventCallback_;
    TouchListenerPtr listener_;
    bool adaptingSize_ = false;
    bool focusLost_ = false;
};

using WidgetPtr = std::shared_ptr<Widget>;

// A copy of a node and everything below it (widgets copy their look themselves).
NodePtr cloneTree(const Node& node);

}  // namespace eng
