/*
 * Builds the dark backdrop and drives the three popup animations through one entry point,
 * viewScaleAction. The kind of the latest animation is stored on the node, and that value turns
 * away new requests while a close or shrink is under way. An opening adds a backdrop under
 * kShelterTag, which the later close or shrink finds by that tag and removes before it animates. A
 * shrink heads for the node registered with setEndNode, so that call has to come first.
 */
#include "app/tools/PopupAnimation.h"

#include "app/tools/NodeHelpers.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"

namespace fw::tools {

namespace {

constexpr int kOpenBackdropOpacity = 90;
constexpr int kDefaultShelterOpacity = 180;
constexpr float kOpenFromScale = 0.9f;
constexpr float kOpenSeconds = 0.2f;
constexpr float kCloseScaleSeconds = 0.3f;
constexpr float kCloseFadeSeconds = 0.2f;
constexpr float kShrinkSeconds = 1.f;
constexpr int kShrinkBlockerDepth = 9999;

void cascadeOpacity(eng::Node& node) {
    // Cascading has to be on before a fade starts, since the fade runs on the popup's root alone.
    ForEachChild(&node, [](eng::Node& n) { n.setCascadeOpacityEnabled(true); });
}

void removeBackdrops(eng::Node& node) {
    // An opening hangs its backdrop on the node itself, but one with the same tag under the parent
    // is taken away too.
    if (eng::Node* parent = node.getParent()) parent->removeChildByTag(kShelterTag);
    node.removeChildByTag(kShelterTag);
}

// Runs `then` after the action on the node, unless the node is gone.
eng::ActionPtr followedBy(eng::FiniteActionPtr action, std::function<void()> then) {
    return eng::Sequence::create({std::move(action), eng::CallFunc::create(std::move(then))});
}

}  // namespace

std::shared_ptr<ShelterLayer> ShelterLayer::create(std::uint8_t opacity, const eng::Size& size) {
    auto s = std::make_shared<ShelterLayer>();
    s->layer_->setOpacity(opacity);
    s->setContentSize(size);
    return s;
}

ShelterLayer::ShelterLayer() {
    ignoreSize_ = false;
    // The layer starts at 0 by 0; onSizeChanged stretches it once create sets the content size.
    layer_ = eng::LayerColor::create({0, 0, 0, 255}, 0, 0);
    addProtectedChild(layer_, -1);
    setTouchEnabled(true);
    setSwallowTouches(true);
}

void ShelterLayer::onSizeChanged() {
    layer_->setContentSize(getContentSize());
}

std::shared_ptr<ShelterLayer> createShelterLayer(std::optional<int> opacity,
                                                 std::optional<eng::Size> size,
                                                 std::function<void(eng::Widget&)> onClick) {
    eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    // Clamped before narrowing to eight bits: 300 becomes 255, where a plain cast would wrap to
    // 44.
    auto alpha =
        static_cast<std::uint8_t>(std::clamp(opacity.value_or(kDefaultShelterOpacity), 0, 255));
    auto shelter =
        ShelterLayer::create(alpha, size.value_or(eng::Size{screen.width * 4, screen.height * 4}));
    if (onClick) {
        shelter->addClickEventListener(
            [onClick](eng::Node* sender) { onClick(*static_cast<eng::Widget*>(sender)); });
    }
    return shelter;
}

void setEndNode(eng::Node& node, const eng::NodePtr& endNode) {
    // Held weakly, so registering a target does not keep it alive; getEndNode gives null once it
    // is gone or when none was set.
    node.setProp(kEndNode, std::weak_ptr<eng::Node>(endNode));
}

eng::NodePtr getEndNode(eng::Node& node) {
    auto* w = node.prop<std::weak_ptr<eng::Node>>(kEndNode);
    return w ? w->lock() : nullptr;
}

std::shared_ptr<ShelterLayer> viewScaleAction(eng::Node* node, std::function<void()> callback,
                                              int kind, std::function<void()> backdropClick) {
    if (!node || kind > 3 || kind < 1) return nullptr;
    const int running = node->propOr<int>(kScaleType, 0);
    // A refused request does not call its callback. State 1 does not block, so a close can
    // interrupt an opening.
    if (running == 2 || running == 3) return nullptr;
    node->setProp(kScaleType, kind);
    // This also drops the end callback of an interrupted opening, and stops actions started
    // elsewhere on the node.
    node->stopAllActions();
    const float s = node->propOr<float>(kInitScale, 1.f);
    auto done = [callback] {
        if (callback) callback();
    };
    std::weak_ptr<eng::Node> weak = node->weak_from_this();
    // Close and shrink must put the state back to 0, or later calls on the node would be refused.
    // The reset comes before the callback, so the callback can open the node again.
    auto settle = [weak, done] {
        if (auto n = weak.lock()) n->setProp(kScaleType, 0);
        done();
    };

    if (kind == static_cast<int>(ScaleKind::Open)) {
        cascadeOpacity(*node);
        std::function<void(eng::Widget&)> onClick;
        if (backdropClick) {
            // The backdrop's handler is passed on as the end callback of the close, so it runs
            // after the popup has faded. The node is held weakly because it owns the backdrop that
            // owns this handler.
            onClick = [weak, backdropClick](eng::Widget&) {
                if (auto n = weak.lock()) viewScaleAction(n.get(), backdropClick, 2);
            };
        }
        auto backdrop = createShelterLayer(kOpenBackdropOpacity, std::nullopt, onClick);
        node->addChild(backdrop, -9999, kShelterTag);
        // With a resting scale of 0.5 the popup starts at 0.45 and grows to 0.5.
        node->setScale(kOpenFromScale * s);
        node->setVisible(true);
        node->setOpacity(0);
        node->runAction(followedBy(eng::Spawn::create({eng::ScaleTo::create(kOpenSeconds, s),
                                                       eng::FadeIn::create(kOpenSeconds)}),
                                   done));
        return backdrop;
    }

    removeBackdrops(*node);
    cascadeOpacity(*node);
    if (kind == static_cast<int>(ScaleKind::Close)) {
        // The fade ends at 0.2 seconds and the scaling at 0.3; the spawn lasts as long as the
        // longer one, so settle runs at 0.3.
        node->runAction(followedBy(
            eng::Spawn::create({eng::ScaleTo::create(kCloseScaleSeconds, kOpenFromScale * s),
                                eng::FadeOut::create(kCloseFadeSeconds)}),
            settle));
        return nullptr;
    }

    // Shrink into the end node, with every touch held off meanwhile.
    auto blocker = createShelterLayer(0);
    node->addChild(blocker, kShrinkBlockerDepth);
    eng::Vec2 end;
    // MoveTo works in the coordinates of the node's parent, so the target's position is converted
    // from its own parent's. If either has no parent, the position is used as it stands.
    if (eng::NodePtr target = getEndNode(*node)) {
        end = target->getPosition();
        if (target->getParent() && node->getParent()) {
            end = transformPos(target->getParent(), end, node->getParent());
        }
    }
    std::weak_ptr<eng::Node> weakBlocker = blocker;
    node->runAction(followedBy(eng::Spawn::create({eng::ScaleTo::create(kShrinkSeconds, 0.f),
                                                   eng::MoveTo::create(kShrinkSeconds, end)}),
                               [weakBlocker, settle] {
                                   if (auto b = weakBlocker.lock()) b->removeFromParent();
                                   settle();
                               }));
    return nullptr;
}

}  // namespace fw::tools
