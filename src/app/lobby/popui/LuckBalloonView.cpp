/*
 * Flies waves of balloons, driven by a loop between this layer and the balloon manager. overRound
 * asks the manager for a round, onRound receives its wait and count, and tick counts the wait
 * down, starts the wave and moves it. When no balloon is left in the wave, tick stops the update
 * and calls overRound again. Holder nodes live in items_ and are reused; curItems_ points to those
 * of the current wave, and a hidden holder is free for the next one.
 */
#include "app/lobby/popui/LuckBalloonView.h"

#include "G.h"
#include "Log.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/LuckBalloonDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/PopupAnimation.h"
#include "engine/base/Random.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<LuckBalloonView> registration(LuckBalloonView::kPath);

constexpr const char* kDirect = "direct";
constexpr const char* kClips[] = {"stay", "move"};

LuckBalloonDataMgr& balloons() {
    return G::MainGame().get<LuckBalloonDataMgr>();
}

eng::Size screen() {
    return eng::Director::getInstance()->getVisibleSize();
}

// Plays "stay" or "move" once, and picks again at the end of every play.
void playRandomClip(const eng::TimelinePtr& tl) {
    std::weak_ptr<eng::Timeline> weak = tl;
    // The callback is stored in the timeline itself, so a strong reference here would keep the
    // timeline alive for good.
    tl->setLastFrameCallFunc([weak] {
        if (auto t = weak.lock()) playRandomClip(t);
    });
    tl->play(kClips[eng::random().range(0, 1)], false);
}

}  // namespace

LuckBalloonView::LuckBalloonView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {}

void LuckBalloonView::onCreate(const EventArgs& /*args*/) {
    auto ui = eng::Node::create();
    ui->setName("ui");
    addChild(ui);
    ui_ = ui.get();
    auto shelter = tools::createShelterLayer(0);
    // The shield lies above the balloons and starts hidden; pauseFly shows it while a balloon is
    // being opened.
    shelter->setVisible(false);
    shelter->setName("touchShield");
    addChild(shelter, 1);
    shield_ = shelter.get();

    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto me = [weak]() -> LuckBalloonView* {
        auto self = weak.lock();
        return self ? static_cast<LuckBalloonView*>(self.get()) : nullptr;
    };
    connections.push_back(G::app().on(kBalloonRound, [me](int wait, int count) {
        if (auto* v = me()) v->onRound(wait, count);
    }));
    connections.push_back(G::app().on(kOpenBegin, [me] {
        if (auto* v = me()) v->pauseFly();
    }));
    connections.push_back(G::app().on(kOpenOver, [me] {
        if (auto* v = me()) v->resumeFly();
    }));
    balloons().listener();
}

void LuckBalloonView::onEnterTransitionFinish() {
    LuckBalloonDataMgr& mgr = balloons();
    // With both configurations loaded, the round can be asked for at once.
    if (mgr.freeCfg && mgr.advCfg) return mgr.overRound();
    // The day's plays are asked for once a login; the first wave waits for them.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    mgr.requestConfig([weak] {
        if (weak.lock()) balloons().overRound();
    });
}

// Stops the update but leaves the wave's lists as they are; the next entry asks for a round again.
void LuckBalloonView::onExitTransitionStart() {
    stopPlay();
}

// A missing value hides the layer, the same as false.
void LuckBalloonView::setViewState(std::optional<bool> shown) {
    bShowState_ = shown.value_or(false);
    setVisible(bShowState_);
}

void LuckBalloonView::onRound(int wait, int count) {
    readyTime_ = wait;
    showCount_ = count;
    beginPlay();
}

// The flag keeps the update from being scheduled twice when a new round arrives while one is
// running.
void LuckBalloonView::beginPlay() {
    if (updating_) return;
    updating_ = true;
    scheduleUpdate([this](float dt) { tick(dt); });
}

void LuckBalloonView::stopPlay() {
    if (!updating_) return;
    updating_ = false;
    unscheduleUpdate();
}

void LuckBalloonView::tick(float dt) {
    // The update stays scheduled while the layer is paused or hidden, but neither the wait nor the
    // balloons advance, so both go on from where they stopped.
    if (!running_ || !bShowState_) return;
    if (readyTime_ > 0) {
        readyTime_ -= dt;
        // The wave starts in the frame that ends the wait, and its first movement comes a frame
        // later.
        if (readyTime_ <= 0) beginNewRound();
        return;
    }
    // Positions are measured from the screen's centre. On a screen 720 wide, a balloon starts 460
    // from the centre and leaves beyond 465, so a new one is not removed at once. Its way of 925
    // takes about 15.4 seconds at speed 60.
    const float edge = screen().width / 2 + kLeaveOutside;
    for (auto it = curItems_.rbegin(); it != curItems_.rend();) {
        eng::Node* holder = *it;
        if (holder->isVisible()) {
            const float x =
                holder->getPositionX() + kSpeed * holder->propOr<float>(kDirect, 1) * dt;
            holder->setPositionX(x);
            if (x < -edge || x > edge) {
                holder->setVisible(false);
                // std::next(it).base() is the forward position of the current element. erase
                // returns the position after it, and reversing that leads to the element before:
                // with a, b, c and b erased, the loop goes on at a.
                it = std::make_reverse_iterator(curItems_.erase(std::next(it).base()));
                continue;
            }
        }
        ++it;
    }
    if (!curItems_.empty()) return;
    // The update is stopped before the manager is called. If overRound leads straight to onRound,
    // beginPlay must find updating_ false, and a stop made afterwards would end the new round.
    stopPlay();
    balloons().overRound();
}

void LuckBalloonView::beginNewRound() {
    // With no balloons to send, the wave stays empty and the next running tick closes the round.
    if (showCount_ <= 0) return;
    curItems_.clear();
    const eng::Size size = screen();
    for (int i = 0; i < showCount_; ++i) {
        eng::Node* holder = freeHolder();
        // Showing the holder marks it as taken; left hidden, it would be handed out again by the
        // next freeHolder call.
        holder->setVisible(true);
        const float direct = eng::random().range(0, 1) == 0 ? -1.f : 1.f;
        // Set before dress, which reads the direction to mirror the picture; tick reads it again
        // as the sign of the speed.
        holder->setProp<float>(kDirect, direct);
        dress(*holder);
        const float x =
            direct < 0 ? size.width / 2 + kStartOutside : -size.width / 2 - kStartOutside;
        holder->setPosition(x, size.height / 2 - kLineBelowTop);
        curItems_.push_back(holder);
    }
}

// Reuses the first hidden holder and makes a new one only when all are in flight, so the pool
// grows to the largest number needed at one time.
eng::Node* LuckBalloonView::freeHolder() {
    for (const auto& item : items_) {
        if (!item->isVisible()) return item.get();
    }
    auto holder = eng::Node::create();
    holder->setContentSize({kHolderWidth, kHolderHeight});
    holder->setAnchorPoint({0.5f, 0.f});
    holder->setVisible(false);
    ui_->addChild(holder);
    items_.push_back(holder);
    return holder.get();
}

// Replaces the picture left from an earlier flight. If the layout cannot be loaded, the error is
// logged and the empty holder still flies, so the wave can end as usual.
void LuckBalloonView::dress(eng::Node& holder) {
    holder.removeAllChildren();
    std::weak_ptr<eng::Node> weak = weak_from_this();
    eng::Node* raw = &holder;
    tools::WidgetHandlers handlers{{"clickItem", [weak, raw](eng::Widget*, std::optional<int>) {
                                        if (auto self = weak.lock())
                                            static_cast<LuckBalloonView&>(*self).clickItem(raw);
                                    }}};
    try {
        auto [node, tl] = tools::createTimeLine(kBalloonLayout, true, false, {}, &handlers);
        node->setPosition(kHolderWidth / 2, kHolderHeight / 2);
        node->setScaleX(holder.propOr<float>(kDirect, 1));
        holder.addChild(node);
        playRandomClip(tl);
    } catch (const std::exception& e) {
        log_error(e.what());
    }
}

void LuckBalloonView::clickItem(eng::Node* holder) {
    if (!running_ || !holder) return;
    // The manager decides whether the tap opens anything; on a refusal the balloon flies on.
    if (!balloons().openBalloon().first) return;
    std::erase(curItems_, holder);
    holder->setVisible(false);
    // The holder's anchor is at the middle of its bottom edge, so half its height, 60, is added to
    // put the burst at its centre.
    burstAt(holder->getPosition() + eng::Vec2{0, kHolderHeight / 2});
}

void LuckBalloonView::burstAt(const eng::Vec2& where) {
    try {
        auto [node, tl] = tools::createTimeLine(kBurstLayout, false, true, {});
        node->setPosition(where);
        ui_->addChild(node);
        tl->gotoFrameAndPlay(0, false);
    } catch (const std::exception& e) {
        log_error(e.what());
    }
}

void LuckBalloonView::pauseFly() {
    running_ = false;
    // Drops the timer of an earlier pause, which could otherwise hide the shield too soon.
    shield_->stopActionByTag(kShieldTag);
    shield_->setVisible(true);
    // The shield goes after 5 seconds even if the opening has not ended; the flight itself stays
    // paused until resumeFly.
    auto hide =
        eng::Sequence::create({eng::DelayTime::create(kShieldSeconds), eng::Hide::create()});
    hide->setTag(kShieldTag);
    shield_->runAction(hide);
}

void LuckBalloonView::resumeFly() {
    running_ = true;
    shield_->stopActionByTag(kShieldTag);
    shield_->setVisible(false);
}

}  // namespace fw
