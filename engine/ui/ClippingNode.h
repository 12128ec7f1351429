// Shows its children only where its stencil node draws: everywhere the stencil's pixels are
// more opaque than the alpha threshold (1: every pixel the stencil covers), or only outside
// the stencil when inverted. Without a stencil the children are drawn unclipped.
#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace eng {

class ClippingNode : public Node {
  public:
    static std::shared_ptr<ClippingNode> create(NodePtr stencil = nullptr);

    std::string_view getDescription() const override { return "ClippingNode"; }

    // The stencil is drawn in this node's space but is not one of its children.
    void setStencil(NodePtr stencil);
    const NodePtr& getStencil() const { return stencil_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool on) { inverted_ = on; }
    bool isInverted() const { return inverted_; }

    void visit(RenderQueue& queue, const AffineTransform& parentToWorld) override;
    void onEnter() override;
    void onExit() override;
    NodePtr clone() const override;

  private:
    NodePtr stencil_;
    float alphaThreshold_ = 1.f;
    bool inverted_ = false;
};

using ClippingNodePtr = std::shared_ptr<ClippingNode>;

}  // namespace eng
