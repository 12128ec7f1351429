/*
 * Fills the node's rectangle with one colour, kept as the node's own colour and opacity so that
 * drawing uses the displayed values.
 */
#include "engine/ui/LayerColor.h"

#include "engine/scene/Director.h"
#include "engine/scene/Renderer.h"

namespace eng {

std::shared_ptr<LayerColor> LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getVisibleSize();
    return create(color, s.width, s.height);
}

std::shared_ptr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    auto l = std::make_shared<LayerColor>();
    // The colour is split: red, green and blue go to the node's colour, alpha to its opacity. draw
    // joins them again.
    l->setColor({color.r, color.g, color.b});
    l->setOpacity(color.a);
    l->setContentSize({width, height});
    return l;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0 || getDisplayedOpacity() == 0) return;
    renderer.drawPolygon({{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}},
                         Color4B(getDisplayedColor(), getDisplayedOpacity()), nodeToWorld);
}

NodePtr LayerColor::clone() const {
    auto l = std::make_shared<LayerColor>();
    // The class adds no fields, so nothing else needs copying.
    copyPropertiesTo(*l);
    return l;
}

}  // namespace eng
