// The scene-graph node: a tree of children with position, anchor, size, scale, rotation,
// skew, visibility, opacity and colour; life-cycle hooks as it enters and leaves the
// running scene; actions, per-frame updates and timers that die with it; and a small bag
// of named values that screens attach to nodes.
//
// Nodes are held by std::shared_ptr: a parent owns its children. Removing a node while the
// tree, the scheduler or the action manager is being walked is safe.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Action.h"
#include "engine/scene/Scheduler.h"

namespace eng {

class Renderer;
class RenderQueue;
class Node;
using NodePtr = std::shared_ptr<Node>;

class Node : public std::enable_shared_from_this<Node> {
  public:
    static constexpr int kInvalidTag = -1;

    static NodePtr create() { return std::make_shared<Node>(); }
    Node() = default;
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // What kind of node this is, for logs, tests and the renderer ("Node", "Sprite", ...).
    virtual std::string_view getDescription() const { return "Node"; }

    // ---- identity
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // ---- tree
    void addChild(const NodePtr& child);
    // Every other addChild ends here: containers that keep their children elsewhere override it.
    virtual void addChild(const NodePtr& child, int localZOrder);
    void addChild(const NodePtr& child, int localZOrder, int tag);
    void addChild(const NodePtr& child, int localZOrder, const std::string& name);
    Node* getParent() const { return parent_; }
    // Children in drawing order (local depth, then order of arrival).
    const std::vector<NodePtr>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;
    // Follows a path of child names separated by dots ("bg.btnOk"); nullptr when a step fails.
    Node* getChildByPath(std::string_view dottedPath) const;
    // The first node of that name anywhere below, depth first.
    Node* findDescendant(std::string_view name) const;
    template <class T>
    T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    // The shared pointer that keeps this node alive.
    NodePtr self() { return shared_from_this(); }
    // The root of the tree this node hangs in.
    Node* getRoot();

    // Children that make up this node's own look (a widget's images and texts). They hang
    // below the node like children (transforms, opacity and colour, life cycle) and are drawn
    // with it, but getChildren() and the lookups by name, tag and path never see them.
    void addProtectedChild(const NodePtr& child, int localZOrder = 0);
    void removeProtectedChild(Node* child, bool cleanup = true);
    void removeAllProtectedChildren();
    const std::vector<NodePtr>& getProtectedChildren() const;
    bool isProtectedChild() const { return protected_; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setGlobalZOrder(float z) { globalZ_ = z; }
    float getGlobalZOrder() const { return globalZ_; }
    std::uint64_t getOrderOfArrival() const { return arrival_; }

    // ---- geometry
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Position as a fraction of the parent's size, when set (the layout editor's percent).
    void setNormalizedPosition(Vec2 p);

    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    // The anchor in points: anchor times content size.
    Vec2 getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    void setScale(float sx, float sy) {
        setScaleX(sx);
        setScaleY(sy);
    }
    void setScaleX(float s);
    void setScaleY(float s);
    // The x scale; the engine's convention for a single scale.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Visible together with every ancestor.
    bool isVisibleInTree() const;

    // The rectangle the node covers in its parent's space.
    Rect getBoundingBox() const;
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const {
        return getNodeToParentTransform().inverted();
    }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // The same, with node points measured from the anchor.
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;

    // ---- opacity and colour
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return opacity_; }
    std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Recomputes the displayed values from the parent's displayed ones.
    void updateDisplayedOpacity(std::uint8_t parentOpacity);
    void updateDisplayedColor(const Color3B& parentColor);

    // ---- life cycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers, here and below. Run when a node is removed with cleanup.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    enum class Event { Enter, EnterTransitionFinish, ExitTransitionStart, Exit, Cleanup };
    using EventHandler = std::function<void(Event)>;
    // One handler that hears every life-cycle event of this node.
    void setLifecycleHandler(EventHandler handler) { lifecycle_ = std::move(handler); }

    // ---- actions
    Action* runAction(const ActionPtr& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;
    // Pauses or resumes this node's actions, updates and timers.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // ---- per-frame update and timers
    // Calls update(dt) every frame while the node runs.
    void scheduleUpdate(int priority = 0);
    // Calls `fn` every frame instead of update(); replaces an earlier one.
    void scheduleUpdate(std::function<void(float)> fn, int priority = 0);
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // ---- named values attached by screens
    template <class T>
    void setProp(const std::string& key, T value) {
        props_[key] = std::move(value);
    }
    template <class T>
    T* prop(const std::string& key) {
        auto it = props_.find(key);
        return it == props_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    template <class T>
    T propOr(const std::string& key, T fallback) const {
        auto it = props_.find(key);
        if (it == props_.end()) return fallback;
        const T* v = std::any_cast<T>(&it->second);
        return v ? *v : fallback;
    }
    bool hasProp(const std::string& key) const { return props_.count(key) != 0; }
    void removeProp(const std::string& key) { props_.erase(key); }

    // ---- drawing
    // Walks the tree in drawing order and queues what is visible.
    virtual void visit(RenderQueue& queue, const AffineTransform& parentToWorld);
    // Draws this node alone with its world transform; nodes with nothing to draw do nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);
    // Whether this node draws anything itself.
    virtual bool hasContent() const { return false; }

    // A copy of this node's own properties (not children, actions or timers).
    virtual NodePtr clone() const;

  protected:
    // Copies the plain properties into `to` (used by clone()).
    void copyPropertiesTo(Node& to) const;
    // Hook for subclasses when the content size changes.
    virtual void onContentSizeChanged() {}
    // Visits children with negative depth, protected children with negative depth, the node,
    // the other protected children, then the other children.
    void visitChildren(RenderQueue& queue, const AffineTransform& nodeToWorld, bool drawSelf);
    // Shifts the ordinary children (not the protected ones) by an offset in this node's
    // space, as a scrolling container does.
    void setChildrenOffset(Vec2 offset);
    Vec2 getChildrenOffset() const { return childrenOffset_; }
    void markTransformDirty() { transformDirty_ = true; }
    void notify(Event e);
    void detachChild(std::size_t index, bool cleanup);
    void sortChildren() const;

    Scheduler& scheduler() const;

    std::string name_;
    int tag_ = kInvalidTag;
    Node* parent_ = nullptr;
    mutable std::vector<NodePtr> children_;
    mutable bool childrenDirty_ = false;
    mutable std::vector<NodePtr> protectedChildren_;
    mutable bool protectedDirty_ = false;
    bool protected_ = false;
    Vec2 childrenOffset_;
    int localZ_ = 0;
    float globalZ_ = 0.f;
    std::uint64_t arrival_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    float skewX_ = 0.f;
    float skewY_ = 0.f;
    bool visible_ = true;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;

    std::uint8_t opacity_ = 255;
    std::uint8_t displayedOpacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    Color3B displayedColor_;
    bool cascadeColor_ = false;

    bool running_ = false;
    bool paused_ = false;
    bool hasUpdate_ = false;
    EventHandler lifecycle_;
    std::unordered_map<std::string, std::any> props_;
};

// The node a weak reference names, as the type its owner knows it by, while something else
// still holds it (a callback of the node's own actions or replies checks it is still there).
template <class T>
T* aliveAs(const std::weak_ptr<Node>& weak) {
    return static_cast<T*>(weak.lock().get());
}

}  // namespace eng
