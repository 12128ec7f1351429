/*
 * Plays the curtain timeline over a scene change and runs two callbacks under it. The cover frame
 * event and the exit hook both lead to callPending(), so whichever comes first does the work and
 * the other finds nothing left.
 */
#include "app/lobby/popui/ChangeSceneLayer.h"

#include "engine/base/ErrorTrap.h"
#include "engine/ui/LayoutLoader.h"

namespace fw {

namespace {

RegisterView<ChangeSceneLayer> registration(ChangeSceneLayer::kPath);

// The member is emptied before the call, so a callback that itself makes this layer exit cannot
// run a second time.
void callOnce(std::function<void()>& fn) {
    auto call = std::move(fn);
    fn = nullptr;
    if (call) eng::guarded("scene change", call);
}

}  // namespace

ChangeSceneLayer::ChangeSceneLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void ChangeSceneLayer::onCreate(const EventArgs& args) {
    if (const auto* fn = args.get<std::function<void()>>(0)) current_ = *fn;
    if (const auto* fn = args.get<std::function<void()>>(1)) next_ = *fn;
    eng::Node* root = getResourceNode();
    // Without a layout no timeline is started, and the callbacks wait for onExitTransitionStart().
    if (!root) return;
    timeline_ = eng::LayoutLoader::createTimeline(kLayout);
    root->runAction(timeline_);
    timeline_->setTimeSpeed(kSpeed);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    timeline_->setFrameEventCallFunc([weak](const eng::FrameEvent& event) {
        auto self = weak.lock();
        if (self && event.name == kCoverEvent) static_cast<ChangeSceneLayer&>(*self).callPending();
    });
    timeline_->setLastFrameCallFunc([weak] {
        if (auto self = weak.lock()) self->removeFromParent();
    });
    timeline_->gotoFrameAndPlay(0, false);
}

void ChangeSceneLayer::callPending() {
    callOnce(current_);
    callOnce(next_);
}

void ChangeSceneLayer::onExitTransitionStart() {
    callPending();
}

}  // namespace fw
