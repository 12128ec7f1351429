/*
 * Builds a full-size sprite around a guide image and decides which touches stop at it.
 * createHelpMask makes the sprite, gives it its program and places the image through the texture
 * rectangle. addTouches then installs a listener whose answers come from hitValue. The rectangle
 * serves both drawing and touch testing, so the picture and its touchable hole move together.
 */
#include "app/tools/HelpMask.h"

#include "app/tools/NodeTools.h"
#include "app/tools/Utilities.h"
#include "engine/scene/Director.h"
#include "engine/ui/Program.h"

namespace fw::tools {

namespace {

// Whether a point of the mask's space lies on the mask but off the image's opaque shape,
// while the mask can be touched.
bool hitValue(const eng::Sprite& mask, const HitTest::Tester& tester, eng::Vec2 p) {
    const eng::Rect& r = mask.getTextureRect();
    if (p.x < 0 || p.y < 0 || p.x > r.size.width || p.y > r.size.height) return false;
    if (!isAncestorsEnabled(&mask)) return false;
    // A true result means the touch is off the shape, the reverse of what the tester answers.
    // Without a tester every point on the mask counts as off the shape.
    return !(tester && (*tester)(p.x + r.origin.x, r.size.height - p.y + r.origin.y));
}

void addTouches(eng::Sprite& mask, const HelpMaskOptions& o) {
    HitTest::ImageArgs args = o.hitTest;
    args.image = o.image;
    HitTest::Tester tester = HitTest::loadFile(args);
    const auto* decide = std::get_if<HelpMaskSwallow>(&o.swallow);
    // Absent, true and an empty function all leave this empty, and the hit value alone then
    // decides.
    HelpMaskSwallow swallow = decide ? *decide : HelpMaskSwallow{};

    auto listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    // Held weakly so that the listener does not keep the mask alive; a touch after its end claims
    // nothing.
    std::weak_ptr<eng::Node> weak = mask.weak_from_this();
    auto at = [weak, tester](eng::Touch& touch, eng::Vec2& p) -> eng::Sprite* {
        auto node = weak.lock();
        if (!node) return nullptr;
        p = node->convertToNodeSpace(touch.getLocation());
        return static_cast<eng::Sprite*>(node.get());
    };
    listener->onTouchBegan = [at, tester, swallow](eng::Touch& touch) {
        eng::Vec2 p;
        eng::Sprite* sprite = at(touch, p);
        if (!sprite) return false;
        const bool hit = hitValue(*sprite, tester, p);
        return swallow ? swallow(*sprite, p, hit, false) : hit;
    };
    if (swallow) {
        listener->onTouchEnded = [at, tester, swallow](eng::Touch& touch) {
            eng::Vec2 p;
            if (eng::Sprite* sprite = at(touch, p)) {
                swallow(*sprite, p, hitValue(*sprite, tester, p), true);
            }
        };
    }
    eng::Director::getInstance()->getEventDispatcher().addTouchListenerWithSceneGraphPriority(
        listener, &mask);
}

}  // namespace

eng::SpritePtr createHelpMask(const HelpMaskOptions& o) {
    eng::SpritePtr mask = o.image.empty() ? eng::Sprite::create() : eng::Sprite::create(o.image);
    if (!mask) return nullptr;
    auto program = createPixelShader(kHelpMaskShader);
    if (!program) return nullptr;
    auto state = eng::ProgramState::create(program);
    if (!state) return nullptr;
    mask->setProgramState(state);

    if (o.colour) {
        mask->setOpacity(o.colour->a);
        mask->setColor({o.colour->r, o.colour->g, o.colour->b});
    }
    const eng::Size size = o.size.value_or(eng::Director::getInstance()->getVisibleSize());
    const eng::Size image =
        mask->getTexture() ? mask->getTexture()->getContentSizeInPixels() : eng::Size{};
    // The origin is in image pixels with y counted from the top, and may be negative. For a 200 by
    // 100 image anchored at its middle, position (300, 200) and size 960 by 640, it is (-200,
    // -390). The mask point (300, 200) then tests pixel (100, 50), the image's centre.
    mask->setTextureRect({image.width * o.anchor.x - o.pos.x,
                          image.height - (image.height * o.anchor.y - o.pos.y) - size.height,
                          size.width, size.height});

    if (const bool* on = std::get_if<bool>(&o.swallow); on && !*on) return mask;
    addTouches(*mask, o);
    return mask;
}

}  // namespace fw::tools
