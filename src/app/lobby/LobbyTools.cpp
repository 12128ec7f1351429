#include "app/lobby/LobbyTools.h"

#include "engine/scene/Actions.h"
#include "engine/ui/Timeline.h"

namespace fw::lobby {

namespace {
constexpr const char* kLightProp = "lightLevel";
constexpr eng::Color3B kDimColor{110, 110, 110};
}  // namespace

eng::Action* delayCall(eng::Node& node, float seconds, std::function<void()> fn) {
    return node.runAction(eng::Sequence::create(
        {eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(fn))}));
}

bool playFromStart(eng::Node* node, bool loop) {
    if (!node) return false;
    auto tl = eng::Timeline::of(*node);
    if (!tl) return false;
    tl->gotoFrameAndPlay(0, loop);
    return true;
}

bool playNamed(eng::Node* node, const std::string& animation, bool loop) {
    if (!node) return false;
    auto tl = eng::Timeline::of(*node);
    return tl && tl->play(animation, loop);
}

bool playThenLoop(eng::Node* node, const std::string& first, const std::string& then) {
    if (!node) return false;
    auto tl = eng::Timeline::of(*node);
    if (!tl) return false;
    tl->setLastFrameCallFunc({});
    if (!tl->play(first, false)) return tl->play(then, true);
    std::weak_ptr<eng::Node> weak = node->weak_from_this();
    tl->setLastFrameCallFunc([weak, then] {
        auto n = weak.lock();
        if (!n) return;
        if (auto t = eng::Timeline::of(*n)) {
            t->setLastFrameCallFunc({});
            t->play(then, true);
        }
    });
    return true;
}

std::shared_ptr<eng::SkeletonAnimation> figure(const std::string& path, float scale) {
    auto s = eng::SkeletonAnimation::create(path + ".json", path + ".atlas", scale);
    if (!s) s = eng::SkeletonAnimation::createPlaceholder(path + ".json");
    return s;
}

void setLight(eng::Node& node, int level) {
    node.setProp(kLightProp, level);
    if (level < 0) {
        node.setCascadeColorEnabled(true);
        node.setColor(kDimColor);
    } else if (level > 0) {
        node.setColor(eng::Color3B::white());
        // Full brightness also inside a dimmed container.
        node.updateDisplayedColor(eng::Color3B::white());
    } else {
        const eng::Node* parent = node.getParent();
        node.updateDisplayedColor(parent && parent->isCascadeColorEnabled()
                                      ? parent->getDisplayedColor()
                                      : eng::Color3B::white());
    }
}

int getLight(const eng::Node& node) {
    return node.propOr(kLightProp, kContainer);
}

}  // namespace fw::lobby
