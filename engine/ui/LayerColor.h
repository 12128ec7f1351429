// A filled rectangle of one colour and opacity, the size of the screen unless told otherwise.
#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace eng {

class LayerColor : public Node {
  public:
    // The size of the visible screen.
    static std::shared_ptr<LayerColor> create(const Color4B& color = {0, 0, 0, 0});
    static std::shared_ptr<LayerColor> create(const Color4B& color, float width, float height);

    std::string_view getDescription() const override { return "LayerColor"; }
    void changeWidthAndHeight(float w, float h) { setContentSize({w, h}); }
    void changeWidth(float w) { setContentSize({w, getContentSize().height}); }
    void changeHeight(float h) { setContentSize({getContentSize().width, h}); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    bool hasContent() const override { return true; }
    NodePtr clone() const override;
};

using LayerColorPtr = std::shared_ptr<LayerColor>;

}  // namespace eng
