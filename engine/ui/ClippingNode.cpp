/*
 * Draws the stencil between beginStencil and endStencil, then the children, and last removes the
 * clip. Because the stencil is no child, entering, leaving, drawing and cloning it are all passed
 * on by hand.
 */
#include "engine/ui/ClippingNode.h"

#include "engine/scene/Renderer.h"

namespace eng {

std::shared_ptr<ClippingNode> ClippingNode::create(NodePtr stencil) {
    auto c = std::make_shared<ClippingNode>();
    c->setStencil(std::move(stencil));
    return c;
}

void ClippingNode::setStencil(NodePtr stencil) {
    // The old stencil leaves before it is replaced, and the new one enters only if this node is
    // already running; otherwise onEnter does it later.
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = std::move(stencil);
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::visit(RenderQueue& queue, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(queue, parentToWorld);
        return;
    }
    // Node::visit is bypassed on this path, so the node's own transform is applied here, for
    // stencil and children alike.
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    queue.beginStencil(this, alphaThreshold_, inverted_);
    stencil_->visit(queue, world);
    queue.endStencil(this);
    visitChildren(queue, world, true);
    queue.popClip(this);
}

NodePtr ClippingNode::clone() const {
    auto c = std::make_shared<ClippingNode>();
    copyPropertiesTo(*c);
    c->stencil_ = stencil_ ? stencil_->clone() : nullptr;
    c->alphaThreshold_ = alphaThreshold_;
    c->inverted_ = inverted_;
    return c;
}

}  // namespace eng
