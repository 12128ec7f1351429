/*
 * Keeps a tree of shared-owned children with bare parent pointers back up, and carries entry,
 * exit, opacity, colour and drawing down it. Adding a child links it, works out its displayed
 * opacity and colour and, under a running parent, enters it; removing runs the exit hooks first
 * and cuts the link last. Geometry and depth setters mark the local matrix or the child order
 * dirty, and the next reader rebuilds it. Actions and timers live in the director's managers under
 * the node's address, so entering, leaving, pausing and destroying a node must be passed on to
 * them.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/ErrorTrap.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Renderer.h"

namespace eng {

namespace {

// One counter serves all parents, since only the relative order of siblings matters. It starts at
// 1, so an arrival of 0 marks a node that was never added.
std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.f;
}

}  // namespace

Node::~Node() {
    // Listeners, actions and timers are filed under this node's address, so they must go before
    // the memory does. The peek avoids depending on a director when there is none.
    if (Director* d = Director::peekInstance()) {
        d->getEventDispatcher().removeEventListenersForTarget(this);
        d->getActionManager().removeAllActionsFromTarget(this);
        d->getScheduler().unscheduleAllForTarget(this);
    }
    // A child held elsewhere outlives its parent, so its bare back pointer has to be cleared here.
    for (auto& c : children_) c->parent_ = nullptr;
    for (auto& c : protectedChildren_) c->parent_ = nullptr;
}

Scheduler& Node::scheduler() const {
    return Director::getInstance()->getScheduler();
}

// ---- tree

void Node::addChild(const NodePtr& child) {
    // Keeps the depth the child already has. The null test is needed here because the depth is
    // read before the other overload can check the pointer.
    addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(const NodePtr& child, int localZOrder) {
    if (!child || child.get() == this) return;
    // A node has one parent at a time: it must be removed from the old one before it can be added
    // again, and until then the call changes nothing.
    if (child->parent_) {
        reportError("Node::addChild", "child already added to another node");
        return;
    }
    child->localZ_ = localZOrder;
    // A node added again gets a new number, so it goes behind its siblings in arrival order and is
    // drawn after those of equal depth.
    child->arrival_ = nextArrival();
    child->parent_ = this;
    children_.push_back(child);
    childrenDirty_ = true;
    // A parent that does not cascade passes 255 and white, the neutral factors, so the child shows
    // its own values.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    // Entering comes last, so the hooks already see the parent, the depth and the displayed
    // colours. Under a parent that is not running, the child waits for the parent's own onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(const NodePtr& child, int localZOrder, int tag) {
    // Set before the child is added, so hooks that run during entry can already find it by tag.
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(const NodePtr& child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
        // Depth decides and arrival breaks ties: depths 0, 0, -1 with arrivals 5, 7, 9 come out as
        // arrivals 9, 5, 7.
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<NodePtr>& Node::getChildren() const {
    sortChildren();
    return children_;
}

Node* Node::getChildByName(std::string_view name) const {
    // Searches the list as it stands, without sorting it first. Among children of the same name
    // the first one stored wins.
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

Node* Node::getChildByPath(std::string_view path) const {
    const Node* at = this;
    while (at && !path.empty()) {
        auto dot = path.find('.');
        // For "bg.btnOk" the first pass looks up "bg" and the second "btnOk"; without a dot,
        // substr takes all that is left. A failed lookup makes the pointer null and ends the loop.
        at = at->getChildByName(path.substr(0, dot));
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    // An empty path never leaves this node, and that counts as not found rather than as the node
    // itself.
    return const_cast<Node*>(at == this ? nullptr : at);
}

Node* Node::findDescendant(std::string_view name) const {
    // Each child is tested before its own subtree, and the subtree before the next sibling, in
    // drawing order. Protected children are not searched.
    for (const auto& c : getChildren()) {
        if (c->name_ == name) return c.get();
        if (Node* found = c->findDescendant(name)) return found;
    }
    return nullptr;
}

Node* Node::getRoot() {
    Node* at = this;
    while (at->parent_) at = at->parent_;
    return at;
}

void Node::detachChild(std::size_t index, bool cleanupChild) {
    NodePtr child = children_[index];  // keeps it alive through its exit hooks
    // Only a child of a running parent has entered, so only then are there exit hooks to run. They
    // and the cleanup run while parent_ is still set, so handlers can reach the parent; the link
    // is cut last.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanupChild) child->cleanup();
    // The hooks may have changed the list.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanupSelf) {
    if (!parent_) return;
    // The flag tells which of the parent's two lists holds this node. The parent may own the last
    // reference, so the node can be destroyed before this call returns, and callers must not touch
    // it afterwards unless they hold a pointer of their own.
    if (protected_) parent_->removeProtectedChild(this, cleanupSelf);
    else parent_->removeChild(this, cleanupSelf);
}

// Matches by address; null or a node that is not an ordinary child here leaves everything
// unchanged.
void Node::removeChild(Node* child, bool cleanupChild) {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanupChild);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    // Removes one match only; other children with the same tag stay.
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanupChild);
}

void Node::removeChildByName(std::string_view name, bool cleanupChild) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanupChild);
}

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
    // Taking the list away first means that hooks see a parent without children and cannot disturb
    // the loop. Children they add go into the fresh list and survive this call.
    std::vector<NodePtr> old = std::move(children_);
    // The standard does not promise that a moved-from vector is empty in every case, so it is
    // cleared explicitly.
    children_.clear();
    for (auto& child : old) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanupChildren) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::setLocalZOrder(int z) {
    if (localZ_ == z) return;
    localZ_ = z;
    // Marks the list that holds this node instead of sorting now, so many depth changes cost one
    // sort and the order does not shift until the list is next read through its getter or drawn.
    if (parent_) (protected_ ? parent_->protectedDirty_ : parent_->childrenDirty_) = true;
}

// ---- protected children

void Node::addProtectedChild(const NodePtr& child, int localZOrder) {
    if (!child || child.get() == this) return;
    if (child->parent_) {
        reportError("Node::addProtectedChild", "child already added to another node");
        return;
    }
    child->localZ_ = localZOrder;
    child->arrival_ = nextArrival();
    child->parent_ = this;
    // Must be set before the child enters: the flag sends later depth changes and self-removal to
    // the protected list, and exempts the child from the children offset.
    child->protected_ = true;
    protectedChildren_.push_back(child);
    protectedDirty_ = true;
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeProtectedChild(Node* child, bool cleanupChild) {
    auto it = std::find_if(protectedChildren_.begin(), protectedChildren_.end(),
                           [&](const NodePtr& c) { return c.get() == child; });
    if (it == protectedChildren_.end()) return;
    // This reference keeps the child alive through its hooks and past the erase, when the list
    // gives up its own.
    NodePtr keep = *it;
    if (running_) {
        keep->onExitTransitionDidStart();
        keep->onExit();
    }
    if (cleanupChild) keep->cleanup();
    // Erases by value instead of by the iterator found above, which the hooks may have
    // invalidated. If they already removed the child, this does nothing.
    std::erase(protectedChildren_, keep);
    keep->parent_ = nullptr;
    // Without this reset, the node added later as an ordinary child would still be looked up in
    // the protected list.
    keep->protected_ = false;
}

void Node::removeAllProtectedChildren() {
    std::vector<NodePtr> old = std::move(protectedChildren_);
    protectedChildren_.clear();
    for (auto& child : old) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        // Unlike the removal of ordinary children, this one leaves no choice: actions and timers
        // are always stopped.
        child->cleanup();
        child->parent_ = nullptr;
        child->protected_ = false;
    }
}

const std::vector<NodePtr>& Node::getProtectedChildren() const {
    // Sorted lazily by the same rule as the ordinary children, with a dirty flag of its own.
    if (protectedDirty_) {
        std::stable_sort(protectedChildren_.begin(), protectedChildren_.end(),
                         [](const NodePtr& a, const NodePtr& b) {
                             return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_
                                                             : a->arrival_ < b->arrival_;
                         });
        protectedDirty_ = false;
    }
    return protectedChildren_;
}

void Node::setChildrenOffset(Vec2 offset) { childrenOffset_ = offset; }

// ---- geometry

void Node::setPosition(Vec2 p) {
    position_ = p;
    // Only the node's own matrix is cached. World transforms are composed afresh on each request,
    // so descendants need no marking.
    markTransformDirty();
}

void Node::setNormalizedPosition(Vec2 p) {
    if (!parent_) return;
    // The fraction is turned into points once: (0.5, 0.25) in a 200 by 100 parent gives (100, 25).
    // A later resize of the parent does not move the node, and without a parent the call does
    // nothing.
    const Size& s = parent_->getContentSize();
    setPosition(p.x * s.width, p.y * s.height);
}

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    // An unchanged size stops here, so the hook below fires only on a real change, and a hook that
    // sets the same size again does not recurse.
    if (size == contentSize_) return;
    contentSize_ = size;
    // The anchor in points depends on the size, so the matrix is stale too. It is marked before
    // the hook, which may read it.
    markTransformDirty();
    onContentSizeChanged();
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    markTransformDirty();
}

bool Node::isVisibleInTree() const {
    for (const Node* at = this; at; at = at->parent_) {
        if (!at->visible_) return false;
    }
    return true;
}

AffineTransform Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    Vec2 anchorPts = getAnchorPointInPoints();
    Vec2 pos = position_;
    // Cancels the anchor shift below, so for an unscaled, unrotated node the position names its
    // origin instead of its anchor. Scale and rotation still pivot on the anchor.
    if (ignoreAnchor_) pos += anchorPts;

    // Rotation is clockwise in degrees, as the layout editor shows it.
    float r = radians(rotation_);
    float cr = std::cos(r), sr = std::sin(r);
    // A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty. At 90 degrees and scale 1, (1,
    // 0) goes to (0, -1), which is clockwise with y pointing up.
    AffineTransform t{cr * scaleX_, -sr * scaleX_, sr * scaleY_, cr * scaleY_, pos.x, pos.y};
    if (skewX_ != 0.f || skewY_ != 0.f) {
        AffineTransform skew{1.f, std::tan(radians(skewY_)), std::tan(radians(skewX_)), 1.f, 0.f,
                             0.f};
        // Skew stands on the right, so it acts on node points before scale and rotation do.
        t = t * skew;
    }
    // Move the anchor to the position.
    t.tx -= t.a * anchorPts.x + t.c * anchorPts.y;
    // Worked through for size 100 by 50, anchor (0.5, 0.5), scale 2 and position (200, 100): the
    // translation becomes (200 - 100, 100 - 50) = (100, 50), and the anchor point (50, 25) lands
    // on (200, 100).
    t.ty -= t.b * anchorPts.x + t.d * anchorPts.y;
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    const Node* child = this;
    for (const Node* p = parent_; p; child = p, p = p->parent_) {
        // At this point t maps into p's space, so p's offset is added before p's own matrix is
        // applied. The test looks at the child on the path at each level, because only ordinary
        // children are shifted. This has to agree with visitChildren, or hit tests would miss what
        // is drawn.
        if (!child->protected_ && p->childrenOffset_ != Vec2{}) {
            t.tx += p->childrenOffset_.x;
            t.ty += p->childrenOffset_.y;
        }
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(
        Rect{0, 0, contentSize_.width, contentSize_.height});
}

Vec2 Node::convertToWorldSpace(Vec2 p) const {
    return getNodeToWorldTransform().apply(p);
}
Vec2 Node::convertToNodeSpace(Vec2 p) const {
    return getWorldToNodeTransform().apply(p);
}
Vec2 Node::convertToWorldSpaceAR(Vec2 p) const {
    // Point (0, 0) means the anchor here: with size 100 by 50 and anchor (0.5, 0.5) it becomes
    // node point (50, 25).
    return convertToWorldSpace(p + getAnchorPointInPoints());
}
Vec2 Node::convertToNodeSpaceAR(Vec2 p) const {
    return convertToNodeSpace(p) - getAnchorPointInPoints();
}

// ---- opacity and colour

void Node::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    std::uint8_t parentOpacity = 255;
    // The parent's displayed value already includes its own ancestors, so one step up is enough.
    if (parent_ && parent_->cascadeOpacity_) parentOpacity = parent_->displayedOpacity_;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow, and the division truncates: 128 under
    // 128 gives 16384 / 255 = 64. It starts from opacity_, not from the last displayed value, so
    // repeated updates do not drift.
    displayedOpacity_ = static_cast<std::uint8_t>(opacity_ * parentOpacity / 255);
    for (auto& c : children_) {
        c->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    }
    for (auto& c : protectedChildren_) {
        c->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    }
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    // The flag governs what the children receive, not this node's own value; the recomputation is
    // there to push the new factor down the tree.
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    Color3B parentColor = Color3B::white();
    if (parent_ && parent_->cascadeColor_) parentColor = parent_->displayedColor_;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled like opacity, with 255 as neutral: 200 under 100 gives 20000 / 255 =
    // 78.
    displayedColor_ = {static_cast<std::uint8_t>(color_.r * parentColor.r / 255),
                       static_cast<std::uint8_t>(color_.g * parentColor.g / 255),
                       static_cast<std::uint8_t>(color_.b * parentColor.b / 255)};
    for (auto& c : children_) {
        c->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    }
    for (auto& c : protectedChildren_) {
        c->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    }
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_
                                                           : Color3B::white());
}

// ---- life cycle

void Node::notify(Event e) {
    if (lifecycle_) {
        // The handler may remove this node and drop the last outside reference, so one is held
        // during the call. This requires the node to be owned by a shared_ptr.
        auto keep = shared_from_this();
        guarded("node event", [&] { lifecycle_(e); });
    }
}

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their hooks is entered by addChild
    // itself.
    running_ = true;
    // A copy, since hooks may change the list. The checks below skip a child that was removed
    // meanwhile or has already entered.
    auto inner = getProtectedChildren();
    for (auto& c : inner) {
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
    auto snapshot = getChildren();
    for (auto& c : snapshot) {
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
    // Starts the actions and timers that were added or left paused while the node was out of the
    // scene. An explicit pause() outlasts entry.
    if (!paused_) resume();
    // Comes last, so the handler finds the whole subtree already entered.
    notify(Event::Enter);
}

void Node::onEnterTransitionDidFinish() {
    auto inner = getProtectedChildren();
    for (auto& c : inner) {
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
    }
    // Copied again after the protected children's hooks, so changes they made to the ordinary list
    // are taken into account.
    auto snapshot = getChildren();
    for (auto& c : snapshot) {
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
    }
    notify(Event::EnterTransitionFinish);
}

void Node::onExitTransitionDidStart() {
    auto inner = getProtectedChildren();
    for (auto& c : inner) {
        if (c->parent_ == this) c->onExitTransitionDidStart();
    }
    auto snapshot = getChildren();
    for (auto& c : snapshot) {
        if (c->parent_ == this) c->onExitTransitionDidStart();
    }
    // Descendants hear the event first, as on entry.
    notify(Event::ExitTransitionStart);
}

void Node::onExit() {
    // Makes a second exit harmless, for example when a handler removes the node while it is
    // already leaving.
    if (!running_) return;
    Director* d = Director::getInstance();
    // Paused, not removed: a node taken out without cleanup keeps its actions and timers, and
    // onEnter resumes them when it is added again.
    d->getActionManager().pauseTarget(this);
    d->getScheduler().pauseTarget(this);
    // Cleared before the children's hooks run, so a child added by them does not enter a scene
    // that is being left.
    running_ = false;
    auto inner = getProtectedChildren();
    for (auto& c : inner) {
        if (c->parent_ == this && c->running_) c->onExit();
    }
    auto snapshot = getChildren();
    for (auto& c : snapshot) {
        if (c->parent_ == this && c->running_) c->onExit();
    }
    notify(Event::Exit);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // Here the node hears the event before its descendants, the reverse of entry and exit.
    notify(Event::Cleanup);
    // Handlers may remove children during the walk; the copies keep the loops valid and the
    // children alive.
    auto inner = protectedChildren_;
    for (auto& c : inner) c->cleanup();
    auto snapshot = children_;
    for (auto& c : snapshot) c->cleanup();
}

// ---- actions

Action* Node::runAction(const ActionPtr& action) {
    if (!action) return nullptr;
    // An action given to a node outside the scene or paused is added paused, and waits for
    // resume(), which onEnter calls.
    Director::getInstance()->getActionManager().addAction(action, this, !running_ || paused_);
    return action.get();
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Director::getInstance()->getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager().getNumberOfRunningActionsInTarget(this);
}

void Node::pause() {
    // Affects this node alone; the actions and timers of its children go on.
    paused_ = true;
    Director* d = Director::getInstance();
    d->getActionManager().pauseTarget(this);
    d->getScheduler().pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    // Outside the running scene only the flag is cleared, and onEnter does the actual resuming.
    if (!running_) return;
    Director* d = Director::getInstance();
    d->getActionManager().resumeTarget(this);
    d->getScheduler().resumeTarget(this);
}

// ---- updates and timers

void Node::scheduleUpdate(int priority) {
    // The lambda holds a bare pointer, because a shared one would keep the node alive for as long
    // as its update stayed scheduled. The destructor unschedules the target.
    scheduleUpdate([this](float dt) { update(dt); }, priority);
}

void Node::scheduleUpdate(std::function<void(float)> fn, int priority) {
    scheduler().scheduleUpdate(this, priority, std::move(fn), weak_from_this());
    hasUpdate_ = true;
    // This call passes no paused flag, unlike the timer call below, so the target is paused right
    // after. Other timers of the node are already paused in this state.
    if (!running_ || paused_) scheduler().pauseTarget(this);
}

void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
    hasUpdate_ = false;
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    schedule(std::move(fn), interval, Scheduler::kRepeatForever, 0.f, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler().schedule(std::move(fn), this, interval, repeat, delay, !running_ || paused_, key,
                         weak_from_this());
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    schedule(std::move(fn), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    // The key is looked up together with this node, so different nodes may use the same key.
    scheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAllForTarget(this);
    hasUpdate_ = false;
}

// ---- drawing

void Node::visit(RenderQueue& queue, const AffineTransform& parentToWorld) {
    // A hidden node takes its whole subtree out of the drawing, whatever the children's own flags
    // say.
    if (!visible_) return;
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    visitChildren(queue, world, true);
}

void Node::visitChildren(RenderQueue& queue, const AffineTransform& world, bool drawSelf) {
    sortChildren();
    const auto& inner = getProtectedChildren();
    AffineTransform shifted = world;
    if (childrenOffset_ != Vec2{}) {
        // Puts the offset through the linear part of the matrix, because it is given in this
        // node's space: at scale 2, an offset of (0, 30) moves the children by 60 in world y.
        shifted.tx += world.a * childrenOffset_.x + world.c * childrenOffset_.y;
        shifted.ty += world.b * childrenOffset_.x + world.d * childrenOffset_.y;
    }
    // Both lists are sorted by depth, so each splits at zero. The indices carry on from the
    // negative part to the rest, and each child is visited once.
    std::size_t i = 0, k = 0;
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) {
        children_[i]->visit(queue, shifted);
    }
    for (; k < inner.size() && inner[k]->localZ_ < 0; ++k) inner[k]->visit(queue, world);
    if (drawSelf && hasContent()) queue.add(this, world);
    for (; k < inner.size(); ++k) inner[k]->visit(queue, world);
    for (; i < children_.size(); ++i) children_[i]->visit(queue, shifted);
}

void Node::draw(Renderer& /*renderer*/, const AffineTransform& /*nodeToWorld*/) {}

void Node::copyPropertiesTo(Node& to) const {
    // Fields are written directly, so neither overridden setters nor onContentSizeChanged run on
    // the copy; a subclass that relies on them must do that work itself.
    to.name_ = name_;
    to.tag_ = tag_;
    to.localZ_ = localZ_;
    to.globalZ_ = globalZ_;
    to.position_ = position_;
    to.anchor_ = anchor_;
    to.ignoreAnchor_ = ignoreAnchor_;
    to.contentSize_ = contentSize_;
    to.scaleX_ = scaleX_;
    to.scaleY_ = scaleY_;
    to.rotation_ = rotation_;
    to.skewX_ = skewX_;
    to.skewY_ = skewY_;
    to.visible_ = visible_;
    to.opacity_ = opacity_;
    // Still reflects the source's ancestors; addChild recomputes it once the copy gets a parent.
    to.displayedOpacity_ = displayedOpacity_;
    to.cascadeOpacity_ = cascadeOpacity_;
    to.color_ = color_;
    to.displayedColor_ = displayedColor_;
    to.cascadeColor_ = cascadeColor_;
    to.props_ = props_;
    // The cached matrix is not copied, so the copy must build its own on first use.
    to.transformDirty_ = true;
}

NodePtr Node::clone() const {
    // Makes a plain Node whatever the source's real type is, so a subclass must override this to
    // keep its type.
    auto n = Node::create();
    copyPropertiesTo(*n);
    return n;
}

}  // namespace eng
