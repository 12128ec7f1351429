/*
 * Shows one amount, plays a fixed animation and removes itself. onCreate() reads the arguments,
 * picks one of two animations and writes the amount; onEnterTransitionFinish() fades the content
 * in and starts a sequence whose last step is end(). An amount of 0 is handled in two parts:
 * onCreate() hides the view and runs the callback, and onEnterTransitionFinish() removes it.
 */
#include "app/lobby/popui/qinlaozhi.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/NodeTools.h"
#include "app/tools/PopupAnimation.h"
#include "app/widgets/SoundMng.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {

const RegisterView<qinlaozhi> registration(qinlaozhi::kPath);

constexpr int kBackdropOpacity = 153;
constexpr float kFadeIn = 0.3f;
constexpr float kHold = 0.5f;
constexpr float kShrink = 0.3f;
constexpr float kFlyHold = 0.7f;
constexpr float kFly = 0.5f;
constexpr float kBackdropFade = 0.3f;
constexpr float kFlyBackdropFade = 0.4f;
constexpr float kDiligenceScale = 0.9f;
const eng::Vec2 kDiligenceShift{10, 0};

// An amount in 1/10000 yuan as yuan with two decimals, cut rather than rounded.
std::string skillYuan(double value) {
    // The first division and floor leave whole hundredths of a yuan, so the format has nothing to
    // round up: 12399 becomes 123.99, then 123, then 1.23, where rounding would give 1.24.
    return fmt::format("{:.2f}", std::floor(value / 100) / 100);
}

void setString(eng::Node* node, const std::string& text) {
    if (auto* t = dynamic_cast<eng::Text*>(node)) t->setString(text);
}

// Where the flying form ends: the red counter's registered position, relative to the
// screen centre; the centre itself when none is registered.
eng::Vec2 flightEnd() {
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    std::optional<eng::Vec2> registered;
    if (G::hasFrame()) registered = G::MainGame().get<BaseDataMgr>().getWorldPos(EC_wPoskey::red);
    if (!registered) return {0, 0};
    // On a 750 by 1334 screen a counter at (100, 1200) gives (-275, 533).
    return {registered->x - screen.width / 2, registered->y - screen.height / 2};
}

}  // namespace

qinlaozhi::qinlaozhi(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

eng::Node* qinlaozhi::content() const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByName("MoveNode") : nullptr;
}

void qinlaozhi::onCreate(const EventArgs& args) {
    const Json amount = args.json(0);
    // Anything that is not a number becomes 0 and takes the short way out below.
    amount_ = amount.is_number() ? amount.get<double>() : 0;
    // Only a JSON true sets the flag; a 1 does not.
    move_ = args.json(1) == true;
    if (const auto* cb = args.get<std::function<void()>>(2)) callback_ = *cb;
    const bool diligence = args.json(3) == true;
    if (amount_ == 0) {
        setVisible(false);
        if (auto cb = std::exchange(callback_, {})) cb();
        return;
    }
    eng::Node* move = content();
    if (!move) return;
    // Sized by screen height alone: a height of 667 gives a scale of 0.5.
    move->setScale(eng::Director::getInstance()->getVisibleSize().height / 1334.f);
    eng::Node* holder = move->getChildByName("FileNode_1");
    eng::Node* text = move->getChildByName("Text_1");
    if (!holder) return;
    const char* file = diligence ? kDiligenceAnimation : kManorAnimation;
    eng::NodePtr animation = tools::createCSNodeWithEvent(file);
    holder->addChild(animation);
    timeline_ = tools::createTimeLineWithNode(file, *animation, true, false);
    timeline_->gotoFrameAndPlay(0, true);
    if (diligence) {
        animation->setScale(kDiligenceScale);
        animation->setPosition(animation->getPosition() + kDiligenceShift);
        setString(text, "勤劳值:" + fmt::format("{}", amount_));
        amountLabel_ = text;
        return;
    }
    if (text) text->setVisible(false);
    amountLabel_ = animation->getChildByPath("actionNode.fontSkill");
    if (amountLabel_) {
        setString(amountLabel_, skillYuan(amount_) + "元");
        const float width = amountLabel_->getContentSize().width;
        // A text 208 wide is scaled to 0.5 to fit 104, and a narrower one keeps scale 1. The test
        // for 0 avoids a division by zero.
        amountLabel_->setScale(width > 0 ? std::min(kMaxAmountWidth / width, 1.f) : 1.f);
    }
}

void qinlaozhi::onEnterTransitionFinish() {
    // Entering the scene again must not add a second backdrop or start the sequence twice.
    if (started_) return;
    started_ = true;
    if (amount_ == 0) {
        removeFromParent();
        return;
    }
    eng::Node* root = getResourceNode();
    eng::Node* move = content();
    if (!root || !move) return;
    // Without this the opacity of 0 would apply to the root alone, and its children would show at
    // once instead of fading in.
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(0);
    root->runAction(eng::FadeIn::create(kFadeIn));
    backdrop_ = tools::createShelterLayer(kBackdropOpacity);
    // Added to the view and not to the root, so the root's fade-in leaves it alone; depth -1 puts
    // it behind the content.
    addChild(backdrop_, -1);

    // The view's own child holds this action, so a strong pointer would make the view keep itself
    // alive.
    std::weak_ptr<eng::Node> weak = self();
    auto finish = eng::CallFunc::create([weak] {
        if (auto node = weak.lock()) static_cast<qinlaozhi*>(node.get())->end();
    });
    if (move_) {
        move->runAction(
            eng::Sequence::create({eng::DelayTime::create(kHold),
                                   eng::Spawn::create({eng::FadeOut::create(kShrink),
                                                       eng::ScaleTo::create(kShrink, 0.1f)}),
                                   finish}));
        // Both end together: 0.5 s of waiting and 0.3 s of fading match the content's 0.8 s.
        backdrop_->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kHold), eng::FadeOut::create(kBackdropFade)}));
        return;
    }
    G::SoundMng().playEffect(kFlySound);
    const eng::Vec2 s = tools::screenCentre();
    const eng::Vec2 e = flightEnd();
    const float dx = e.x - s.x, dy = e.y - s.y;
    // The path bows upwards and swings past the end sideways before turning back. From (0, 0) to
    // (-200, 400) the control points are (-40, 300) and about (-250, 373).
    const eng::BezierConfig curve{{s.x + dx / 5, s.y + dy / 2 + std::abs(dx) / 2},
                                  {s.x + dx * 5 / 4, s.y + dy * 5 / 6 + std::abs(dx) / 5},
                                  e};
    move->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kFlyHold),
         eng::Spawn::create({eng::BezierTo::create(kFly, curve), eng::ScaleTo::create(kFly, 0.5f)}),
         finish}));
    // The backdrop is gone after 0.9 s, while the flight ends at 1.2 s, so the last part is seen
    // over the bare screen.
    backdrop_->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kHold), eng::FadeOut::create(kFlyBackdropFade)}));
}

// The sequence's lambda holds a locked pointer during this call, so the view outlasts both the
// callback and its own removal.
void qinlaozhi::end() {
    if (timeline_) timeline_->gotoFrameAndPause(0);
    if (auto cb = std::exchange(callback_, {})) cb();
    removeFromParent();
}

// Does not run callback_; that is left to end() and the zero case.
void qinlaozhi::closeView(eng::Widget*) {
    removeFromParent();
}

}  // namespace fw
