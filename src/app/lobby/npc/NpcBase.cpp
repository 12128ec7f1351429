/*
 * Takes one animated figure from entrance to daily routine: build() makes the figure and its
 * bubble and calls enter(), whose last action schedules tick(). From then on each frame goes first
 * to the subclass's step(), then to the talk timer. Subclasses move the figure with walkTo() and
 * learn from its callback that the leg is over. The callbacks that touch the character hold weak
 * pointers, so they do nothing once it is gone.
 */
#include "app/lobby/npc/NpcBase.h"

#include <cmath>

#include "Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Actions.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {
// Lets walkTo() stop the current leg alone and leave the figure's other actions running.
constexpr int kWalkTag = 0x4e01;
constexpr float kTalkFadeIn = 0.8f;
constexpr float kTalkStay = 5.f;
}  // namespace

NpcBase::NpcBase(std::vector<eng::Vec2> points, LobbyLinks links, Config config)
    : links_(std::move(links)), points_(std::move(points)), config_(std::move(config)) {}

// The object must already be owned by a shared_ptr, because enter() calls weak_from_this(); in the
// constructor that pointer would be empty.
void NpcBase::build() {
    figure_ = lobby::figure(config_.skeleton);
    figure_->setScale(kFigureScale);
    addChild(figure_);
    // A layout that fails to load is logged and leaves bubble_ null; the character still walks,
    // and say() keeps its timing without it.
    try {
        eng::NodePtr bubble = eng::LayoutLoader::createNode(kBubbleLayout);
        bubble->setPosition(config_.bubblePos);
        bubble->setScale(kBubbleScale);
        bubble->setVisible(false);
        figure_->addChild(bubble);
        bubble_ = bubble.get();
        bubbleText_ = bubble->getChildByPath("Image.Text");
    } catch (const std::exception& e) {
        log_error(e.what());
    }
    talkNeedTime_ = static_cast<float>(roll(6, 10));
    lobby::cascadeColour(*this);
    enter();
}

int NpcBase::roll(int lo, int hi) const {
    return static_cast<int>(eng::random().range(lo, hi));
}

eng::Vec2 NpcBase::point(int number) const {
    if (number < 1 || static_cast<std::size_t>(number) > points_.size()) return {};
    return points_[static_cast<std::size_t>(number - 1)];
}

float NpcBase::getY() const {
    return figure_ ? figure_->getPositionY() : getPositionY();
}

void NpcBase::play(const std::string& animation) {
    // Subclasses may ask for the same animation on successive legs; returning here keeps the loop
    // running instead of restarting it.
    if (animation == playing_) return;
    playing_ = animation;
    figure_->setAnimation(0, animation, true);
}

void NpcBase::setMirrored(bool mirrored) {
    figure_->setScaleX(mirrored ? -kFigureScale : kFigureScale);
    // The line reads left to right whichever way the figure faces.
    if (bubbleText_) bubbleText_->setScaleX(mirrored ? -1.f : 1.f);
}

bool NpcBase::lineReadsForward() const {
    const float text = bubbleText_ ? bubbleText_->getScaleX() : 1.f;
    // Two mirrorings cancel out: a figure at -0.8 with text at -1 gives 0.8, so the line reads
    // forward.
    return figure_->getScaleX() * text > 0;
}

void NpcBase::face(eng::Vec2 target) {
    setMirrored(target.x > figure_->getPositionX());
}

void NpcBase::walkTo(eng::Vec2 target, const std::string& animation, bool faceTarget,
                     std::function<void()> then) {
    if (faceTarget) {
        face(target);
    } else {
        faceAsDrawn();
    }
    play(animation);
    const eng::Vec2 from = figure_->getPosition();
    const float distance = std::hypot(target.x - from.x, target.y - from.y);
    // A new leg replaces the one under way, whose `then` is dropped with it.
    figure_->stopActionByTag(kWalkTag);
    // Deriving the time from the distance keeps the pace even: 30 across and 40 up is 50 points,
    // or 1.25 s at speed 40.
    auto walk = eng::Sequence::create({eng::MoveTo::create(distance / config_.speed, target),
                                       eng::CallFunc::create(std::move(then))});
    walk->setTag(kWalkTag);
    figure_->runAction(walk);
}

void NpcBase::after(float seconds, std::function<void()> fn) {
    lobby::delayCall(*this, seconds, std::move(fn));
}

void NpcBase::enter() {
    figure_->setPosition(point(kStartPoint));
    figure_->setScale(0.3f);
    figure_->setOpacity(0);
    play(config_.walk);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto start = [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto& npc = static_cast<NpcBase&>(*self);
        npc.updating_ = true;
        npc.scheduleUpdate([weak](float dt) {
            if (auto s = weak.lock()) static_cast<NpcBase&>(*s).tick(dt);
        });
    };
    // The three effects run together, so this stage lasts as long as the 3 s move; the figure is
    // opaque after 0.5 s and full size after 1 s.
    auto arrive =
        eng::Spawn::create({eng::FadeIn::create(0.5f), eng::ScaleTo::create(1.f, kFigureScale),
                            eng::MoveTo::create(3.f, point(kEnterPoint))});
    figure_->runAction(eng::Sequence::create({eng::DelayTime::create(config_.enterDelay), arrive,
                                              eng::DelayTime::create(config_.afterEnter),
                                              eng::CallFunc::create(start)}));
}

void NpcBase::tick(float dt) {
    step(dt);
    tickTalk(dt);
    // The bubble follows its walking speaker, inside the window.
    if (isTalking_ && bubble_) lobby::keepInWindow(*bubble_, config_.bubblePos);
}

void NpcBase::tickTalk(float dt) {
    // The clock stands still while a line shows. An empty list must stop here, since `last` would
    // become -1.
    if (isTalking_ || config_.lines.empty()) return;
    talkcd_ += dt;
    if (talkcd_ < talkNeedTime_) return;
    const int last = static_cast<int>(config_.lines.size()) - 1;
    say(config_.lines[static_cast<std::size_t>(roll(0, last))]);
}

void NpcBase::say(const std::string& line) {
    isTalking_ = true;
    lastLine_ = line;
    if (auto* t = dynamic_cast<eng::Text*>(bubbleText_)) t->setString(line);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // With or without a bubble this runs 5.8 s after the line begins, so the next pause counts
    // from the line's end.
    auto done = [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto& npc = static_cast<NpcBase&>(*self);
        npc.isTalking_ = false;
        npc.talkcd_ = 0;
        npc.talkNeedTime_ = static_cast<float>(npc.roll(6, 10));
    };
    if (!bubble_) {
        after(kTalkFadeIn + kTalkStay, done);
        return;
    }
    bubble_->setVisible(true);
    lobby::keepInWindow(*bubble_, config_.bubblePos);
    bubble_->setOpacity(0);
    bubble_->runAction(
        eng::Sequence::create({eng::FadeIn::create(kTalkFadeIn), eng::DelayTime::create(kTalkStay),
                               eng::Hide::create(), eng::CallFunc::create(done)}));
}

}  // namespace fw
