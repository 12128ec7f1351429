/*
 * Builds a holder with a background and a markup label at the middle of the running scene, then
 * leaves its whole life to one action sequence that ends by removing it. No state is kept between
 * calls, so toasts can overlap. The label is made before the background, whose size depends on the
 * measured text.
 */
#include "mvc/Toast.h"

#include <algorithm>

#include "app/widgets/RichTextFormat.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Scale9Sprite.h"

namespace fw::Toast {

namespace {

constexpr float kFontSize = 32.f;
constexpr float kLineHeight = 40.f;
constexpr float kLabelDepth = 100.f;
constexpr int kBackgroundDepth = 2;
constexpr float kWidthPadding = 150.f;
constexpr float kHeightPadding = 20.f;

// The text as markup, centred on the holder's origin.
RichTextFormatPtr makeLabel(const std::string& text, float screenWidth) {
    auto label = RichTextFormat::create(kFontSize, screenWidth, 0.f, kLineHeight, kLineHeight,
                                        eng::Color3B::white());
    RichTextFormat::setFont(kFont);
    label->setData(text);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(0.f, 0.f);
    return label;
}

// The image at its own size, its middle stretching from 0.3 to 0.7 of its width, made at
// least as large as the text with some room around it.
std::shared_ptr<eng::Scale9Sprite> makeBackground(const std::string& file, eng::Size text) {
    auto bg = eng::Scale9Sprite::create(file);
    eng::Size own = bg->getOriginalSize();
    // An image 200 wide stretches from 60 over a width of 80, leaving 60 at each end undistorted.
    bg->setCapInsets({own.width * 0.3f, 0.f, own.width * 0.4f, own.height});
    // With an image 500 wide, a text of 400 gives 550, while a text of 200 needs only 350 and
    // keeps 500.
    bg->setPreferredSize({std::max(text.width + kWidthPadding, own.width),
                          std::max(text.height + kHeightPadding, own.height)});
    bg->setAnchorPoint({0.5f, 0.5f});
    return bg;
}

}  // namespace

eng::NodePtr show(const std::string& text, float holdSeconds, const std::string& background,
                  std::function<void()> done) {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    // Without a scene the callback is dropped, not run.
    if (!scene) return nullptr;
    eng::Size screen = director->getVisibleSize();

    auto holder = eng::Node::create();
    auto label = makeLabel(text, screen.width);
    holder->addChild(label, static_cast<int>(kLabelDepth));
    holder->addChild(makeBackground(background.empty() ? kDefaultBackground : background,
                                    {label->getRaleW(), label->getH()}),
                     kBackgroundDepth);
    holder->setOpacity(255);
    // The fades act on the holder alone; cascading carries them to the label and background.
    holder->setCascadeOpacityEnabled(true);
    scene->addChild(holder, kDepth, kTag);
    eng::Vec2 origin = director->getVisibleOrigin();
    // The visible area may not start at zero: origin (0, 40) with a 640 by 960 screen gives (320,
    // 520).
    holder->setPosition(origin.x + screen.width / 2, origin.y + screen.height / 2);
    // Starts invisible, so the toast does not flash before the fade-in.
    holder->setOpacity(0);

    // The holder runs the action that keeps this callback; a strong pointer would make it own
    // itself.
    std::weak_ptr<eng::Node> weak = holder;
    // A hold of 2 seconds puts the callback 3.5 seconds after the start: 0.5 in, 2 held, 1 out.
    // Rise and fade run together.
    holder->runAction(eng::Sequence::create(
        {eng::FadeIn::create(kFadeInSeconds), eng::DelayTime::create(holdSeconds),
         eng::Spawn::create({eng::FadeOut::create(kFadeOutSeconds),
                             eng::MoveBy::create(kFadeOutSeconds, {0.f, kRise})}),
         eng::CallFunc::create([weak, done = std::move(done)] {
             auto finished = done;  // removal ends this action; keep the callback
             if (auto h = weak.lock()) h->removeFromParent();
             if (finished) finished();
         })}));
    return holder;
}

}  // namespace fw::Toast
