/*
 * Answers questions about a node by walking the tree down or up, and runs two timed effects.
 * playFlyGold builds its effect from actions on cloned nodes, with delays chosen so that landings
 * and pulses coincide; runFadeProgress computes its value in the bar's per-frame update. Both
 * return at once and report the end through callbacks.
 */
#include "app/tools/NodeTools.h"

#include "engine/base/Random.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/SkeletonAnimation.h"
#include "engine/ui/Widget.h"

namespace fw::tools {

eng::Node* seekChild(eng::Node* root, std::string_view name) {
    if (!root) return nullptr;
    if (eng::Node* direct = root->getChildByName(name)) return direct;
    // Each child's subtree is searched to the bottom before the next child's, so a deep match
    // under the first child wins over a shallow one under the second.
    for (const auto& child : root->getChildren()) {
        if (eng::Node* found = seekChild(child.get(), name)) return found;
    }
    return nullptr;
}

// A null node passes, as the walk has nothing to refuse.
bool isAncestorsVisible(const eng::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool isAncestorsEnabled(const eng::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        auto* widget = dynamic_cast<const eng::Widget*>(node);
        if (widget && !widget->isEnabled()) return false;
    }
    return true;
}

bool hitTestNode(const eng::Node* node, eng::Vec2 worldPoint) {
    if (!node) return false;
    if (auto* widget = dynamic_cast<const eng::Widget*>(node)) return widget->hitTest(worldPoint);
    // Testing in the node's own space takes its scale and rotation, and those of its ancestors,
    // into account.
    eng::Vec2 p = node->convertToNodeSpace(worldPoint);
    const eng::Size& size = node->getContentSize();
    return eng::Rect(0, 0, size.width, size.height).containsPoint(p);
}

eng::Vec2 screenCentre() {
    eng::Director* d = eng::Director::getInstance();
    eng::Size size = d->getVisibleSize();
    return d->getVisibleOrigin() + eng::Vec2{size.width / 2, size.height / 2};
}

void playFlyGold(eng::Node& endNode, const FlyGold& o) {
    constexpr float kStep = 0.04f;
    constexpr float kGrow = 0.3f;
    constexpr float kWait = 0.15f;
    constexpr float kFly = 0.3f;
    eng::Node* run = o.runNode ? o.runNode : eng::Director::getInstance()->getRunningScene();
    // Without a scene or with no coins nothing starts, and `onEnd` isn't called.
    if (!run || o.count <= 0) return;
    // The scale is remembered at the first call, because a later call may come while a pulse has
    // the end node enlarged.
    if (!endNode.hasProp("toScale")) endNode.setProp("toScale", endNode.getScale());
    float toScale = endNode.propOr("toScale", 1.f);
    eng::Vec2 start = run->convertToNodeSpace(screenCentre());
    // The end node may hang under another parent, so its anchor point goes through world space
    // into the space where the coins live.
    eng::Vec2 end =
        run->convertToNodeSpace(endNode.convertToWorldSpace(endNode.getAnchorPointInPoints()));
    auto& rnd = eng::random();
    for (int i = 1; i <= o.count; ++i) {
        eng::NodePtr coin = endNode.clone();
        coin->setScale(0);
        coin->setName("PlayFlyGold");
        coin->setPosition(start + eng::Vec2{static_cast<float>(rnd.range(-75, 75)),
                                            static_cast<float>(rnd.range(-75, 75))});
        run->addChild(coin, 1);
        std::weak_ptr<eng::Node> weak = coin;
        bool last = i == o.count;
        // Copies the options, which may be a temporary of the caller, and holds the coin weakly
        // because the coin owns the action that holds this closure.
        auto land = [weak, last, i, o] {
            if (auto c = weak.lock()) c->removeFromParent();
            if (o.onCoin) o.onCoin(o.count, i);
            if (last && o.onEnd) o.onEnd();
        };
        // Coin i lands at i * 0.04 + 0.75 seconds: the first at 0.79, the twentieth at 1.55.
        coin->runAction(eng::Sequence::create(
            {eng::DelayTime::create(static_cast<float>(i) * kStep),
             eng::ScaleTo::create(kGrow, 1.8f * toScale), eng::DelayTime::create(kWait),
             eng::Spawn::create(
                 {eng::MoveTo::create(kFly, end), eng::ScaleTo::create(kFly, toScale)}),
             eng::CallFunc::create(land)}));
    }
    if (!o.pulseEnd) return;
    auto pulse = eng::Sequence::create(
        {eng::ScaleTo::create(0.02f, 1.3f * toScale), eng::ScaleTo::create(0.02f, toScale)});
    // The delay adds up to 0.79 seconds, the first landing, and each pulse lasts 0.04, the gap
    // between two coins. Changing one of the step times must keep the two in line.
    endNode.runAction(
        eng::Sequence::create({eng::DelayTime::create(kStep + kGrow + kWait + kFly),
                               eng::Repeat::create(pulse, static_cast<unsigned>(o.count))}));
}

void runFadeProgress(eng::LoadingBar& bar, float percent, float seconds,
                     std::function<void()> onEnd) {
    float from = bar.getPercent();
    auto elapsed = std::make_shared<float>(0.f);
    eng::LoadingBar* target = &bar;
    // Replaces a glide still running, whose `onEnd` is then never called.
    bar.unscheduleUpdate();
    bar.scheduleUpdate(
        [target, from, percent, seconds, elapsed, onEnd](float dt) {
            *elapsed += dt;
            // With zero seconds this fails on the first frame, so the bar jumps to the target
            // without a division. From 20 to 80 over 2 seconds, 0.5 seconds in shows 35.
            if (*elapsed < seconds) {
                target->setPercent(from + *elapsed / seconds * (percent - from));
                return;
            }
            target->setPercent(percent);
            // Ended before the callback runs, so a new glide started from `onEnd` isn't cancelled
            // here.
            target->unscheduleUpdate();
            if (onEnd) onEnd();
        },
        0);
}

std::shared_ptr<eng::SkeletonAnimation> createSkeletonAnimation(const std::string& path,
                                                                float scale) {
    return eng::SkeletonAnimation::create(path + ".json", path + ".atlas", scale);
}

}  // namespace fw::tools
