/*
 * Covers the screen while something is pending and goes away by a timer or on request. Creation
 * draws the shade, starts the looping animation, arms the timer and hides the view until the delay
 * has passed. Each way of closing here ends in removeNow, and leaving the screen then fires the
 * stored callback, so that callback needs no call of its own in the closing methods.
 */
#include "app/public/LoadingView.h"

#include <algorithm>

#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Timeline.h"

namespace fw {

namespace {
const RegisterView<LoadingView> registration(LoadingView::kPath);
}  // namespace

LoadingView::LoadingView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void LoadingView::onCreate(const EventArgs& args) {
    const auto* given = args.get<Options>(0);
    Options o = given ? *given : Options{};
    // A request for 20000 seconds is cut to 10000, and an absent one gives 30.
    closeSeconds_ = std::min(o.closeSeconds.value_or(kDefaultCloseSeconds), kMaxCloseSeconds);
    callback_ = std::move(o.callback);

    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    auto shade = eng::LayerColor::create({0, 0, 0, kShadeAlpha}, screen.width, screen.height);
    // Moved by half the screen so that the shade is centred on the view's origin; the -1 below
    // puts it behind the layout.
    shade->setPosition(-screen.width / 2, -screen.height / 2);
    addChild(shade, -1);

    if (eng::Node* root = getResourceNode()) {
        auto timeline = eng::LayoutLoader::createTimeline(kLayout);
        root->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }

    // Has to come before the delayed show, because setAutoClose stops every action on the view and
    // would cancel it.
    setAutoClose(closeSeconds_);
    setVisible(false);
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(o.delaySeconds.value_or(kDefaultDelaySeconds)),
         eng::Show::create()}));
}

void LoadingView::setAutoClose(float closeSeconds, std::function<void()> then) {
    stopAllActions();
    std::weak_ptr<eng::Node> weak = weak_from_this();
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(closeSeconds), eng::CallFunc::create([weak, then] {
             auto self = weak.lock();
             if (!self) return;
             static_cast<LoadingView&>(*self).removeNow();
             if (then) then();
         })}));
}

void LoadingView::closeView(std::optional<float> /*closeSeconds*/, std::function<void()> then) {
    removeNow();
    if (then) then();
}

void LoadingView::closeView(eng::Widget* /*sender*/) {
    closeView(kDefaultCloseAnimationSeconds, {});
}

void LoadingView::removeNow() {
    auto keep = shared_from_this();
    removeFromParentAndCleanup(true);
}

void LoadingView::onEnterTransitionFinish() {
    if (!blocker_) blocker_ = std::make_unique<tools::TouchBlocker>();
}

void LoadingView::onExitTransitionStart() {
    blocker_.reset();
    // The member is emptied before the call, so leaving the screen again finds nothing to run.
    if (auto callback = std::exchange(callback_, {})) callback();
}

}  // namespace fw
