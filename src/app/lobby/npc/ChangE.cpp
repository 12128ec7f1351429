/*
 * Flies a fairy through the lobby in rounds, driven by a small state machine. build loads her
 * figure, route and bubbles and enters es_None, which hides her for some seconds and then starts
 * es_Move. While she moves, onUpdate advances her along two curves, stops her at stay points and
 * lets her talk; a last straight line leads back to es_None. A gift round replaces the stops with
 * a gift bubble: she waits in es_Reward until the tap, the popup's answer and flyOn send her on.
 */
#include "app/lobby/npc/ChangE.h"

#include "G.h"
#include "Log.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyFrame.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "engine/base/Random.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

constexpr const char* kSkeleton = "npc/change";
constexpr const char* kSpeechLayout = "main/DialogNode.csb";
constexpr const char* kGiftLayout = "popup/xiannvsongli/tishi.csb";
constexpr const char* kTipLayout = "main/ShouHuoAni.csb";
constexpr float kBezierSeconds = 26.f;
constexpr float kLineSeconds = 6.f;
constexpr float kLineShows = 5.f;
constexpr int kGrowTag = 0xce01;

// A layout that fails to load is logged and comes back as null; build then does without that part.
eng::NodePtr loadLayout(const char* name) {
    try {
        return eng::LayoutLoader::createNode(name);
    } catch (const std::exception& e) {
        log_error(e.what());
        return nullptr;
    }
}

eng::Vec2 bezier(const std::array<eng::Vec2, 4>& p, float t) {
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
            a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

LobbyLinks lobbyLinks() {
    if (G::hasFrame() && G::frame().mainGame && G::MainGame().lobbyFrame)
        return G::MainGame().lobbyFrame->links();
    return LobbyLinks::defaults();
}

}  // namespace

const std::vector<std::string>& ChangE::chatCfg() {
    static const std::vector<std::string> lines = {
        "这里不愧是人间仙境，田地里居然能蹦出红包", "饭可以不吃，但是订单一定要完成，奖励好丰厚呢",
        "郎君，你在哪里呀？我的郎君", "多拉几个好友来，有钱大家一起赚",
        "加速和喂养能使作物/动物快速成长哦，很有用的"};
    return lines;
}

const std::vector<std::string>& ChangE::rewardChatCfg() {
    static const std::vector<std::string> lines = {"天庭发的福泽到了，我给你带了些，看看是什么吧",
                                                   "这是我从后山找到的宝物，快来看看呀"};
    return lines;
}

std::shared_ptr<ChangE> ChangE::PopUi(eng::Node* parent, eng::Vec2 position) {
    auto fairy = create(lobbyLinks());
    fairy->setPosition(position);
    if (parent) parent->addChild(fairy);
    return fairy;
}

// build runs only once a shared pointer owns the object: inside the constructor weak_from_this is
// empty, and the callbacks would never reach her.
std::shared_ptr<ChangE> ChangE::create(LobbyLinks links) {
    auto fairy = std::make_shared<ChangE>(std::move(links));
    fairy->build();
    return fairy;
}

ChangE::ChangE(LobbyLinks links) : links_(std::move(links)) {}

int ChangE::roll(int lo, int hi) const {
    return static_cast<int>(eng::random().range(lo, hi));
}

// The flight moves body_ while the node itself stays where it was put, so body_ gives the height
// for sorting.
float ChangE::getY() const {
    return body_ ? body_->getPositionY() : getPositionY();
}

void ChangE::build() {
    body_ = lobby::figure(kSkeleton);
    addChild(body_);
    playBody("animation2");
    // Her own route from the named points of the route layout.
    std::array<eng::Vec2, 8> p{};
    if (eng::NodePtr layout = loadLayout(kRouteLayout)) {
        layout->removeChildByName("bg");
        layout->removeChildByName("chat");
        for (int i = 0; i < 8; ++i) {
            if (auto* n = layout->getChildByName("node_" + std::to_string(i)))
                p[i] = n->getPosition();
        }
        for (int i = 1; i <= 3; ++i) {
            if (auto* n = layout->getChildByName("stay_" + std::to_string(i)))
                allStays_.push_back(n->getPosition());
        }
    }
    // The curves share p[3] and the line goes on from p[6], so the path has no jump. Of the line
    // only points[1] is read; the further p[7] are filler. The last segment has to be a line,
    // since moveOnBezier raises segment_ without a bound.
    route_ = {Segment{eMt_Bezier3, kBezierSeconds, {p[0], p[1], p[2], p[3]}},
              Segment{eMt_Bezier3, kBezierSeconds, {p[3], p[4], p[5], p[6]}},
              Segment{eMt_Line, kLineSeconds, {p[6], p[7], p[7], p[7]}}};
    body_->setPosition(p[0]);

    if (eng::NodePtr speech = loadLayout(kSpeechLayout)) {
        speech->setPosition(80, kHeight);
        speech->setVisible(false);
        body_->addChild(speech);
        speech_ = speech.get();
    }
    if (eng::NodePtr gift = loadLayout(kGiftLayout)) {
        gift->setPosition(0, kHeight);
        gift->setVisible(false);
        body_->addChild(gift);
        gift_ = gift.get();
        if (auto* touch = dynamic_cast<eng::Widget*>(gift->getChildByName("touch"))) {
            touch->setTouchEnabled(true);
            std::weak_ptr<eng::Node> weak = weak_from_this();
            touch->addTouchEventListener([weak](eng::Node*, eng::Widget::TouchEventType type) {
                if (type != eng::Widget::TouchEventType::ENDED) return;
                if (auto self = weak.lock()) static_cast<ChangE&>(*self).tapGift();
            });
        }
    }
    if (eng::NodePtr tip = loadLayout(kTipLayout)) {
        tip->setVisible(false);
        addChild(tip);
        tip_ = tip.get();
    }
    // The lobby's tint (dimmed during the guide) reaches her and her bubbles.
    lobby::cascadeColour(*this);
    // Starts the first round, so body_, route_ and allStays_ must be filled by now.
    setState(es_None);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    scheduleUpdate([weak](float dt) {
        if (auto self = weak.lock()) static_cast<ChangE&>(*self).onUpdate(dt);
    });
}

void ChangE::playBody(const std::string& animation) {
    if (playing_ == animation) return;
    playing_ = animation;
    body_->setAnimation(0, animation, true);
}

// At a body scale of 0.5 the bubble gets 2 and so shows at its own size. A hidden bubble is just
// put in place, without the window check.
void ChangE::placeSpeech() {
    const float scale = body_->getScale();
    if (!speech_ || scale <= 0) return;
    // Her size changes as she flies; the bubble keeps its own on the screen.
    speech_->setScale(1.f / scale);
    const eng::Vec2 home{80, kHeight - 40 * scale};
    if (speech_->isVisible()) {
        lobby::keepInWindow(*speech_, home);
    } else {
        speech_->setPosition(home);
    }
}

void ChangE::pauseBody(bool paused) {
    auto& actions = eng::Director::getInstance()->getActionManager();
    if (paused) {
        actions.pauseTarget(body_.get());
    } else {
        actions.resumeTarget(body_.get());
    }
}

// es_None and es_Stay plan their way out as a delayed call on the fairy herself and not on body_:
// wait pauses the actions of body_, so a delay there would not run on.
void ChangE::setState(int state) {
    prevState_ = state_;
    state_ = state;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    switch (state) {
        case es_None: {
            body_->setVisible(false);
            talkTimer_ = 0;
            stayPoints_ = allStays_;
            // The roll comes first, so canWatchAds is asked only when it gives 1; without that
            // function the answer counts as yes. The choice holds for the round until showRedPack
            // uses it up.
            IsCanWatchAds_ =
                roll(1, 2) == 1 && (!links_.canWatchAds || links_.canWatchAds(EC_UiType::girlGift));
            lobby::delayCall(*this, static_cast<float>(roll(8, 15)), [weak] {
                auto self = weak.lock();
                if (!self) return;
                auto& f = static_cast<ChangE&>(*self);
                f.segment_ = 0;
                f.segTime_ = 0;
                f.body_->setPosition(f.route_[0].points[0]);
                f.body_->setScale(kStartScale);
                f.body_->setOpacity(0);
                f.body_->setVisible(true);
                // The growth lasts 52 seconds, as long as both curves of 26, and pauseBody halts
                // it during a stop, so size and path stay in step.
                auto grow = eng::Spawn::create(
                    {eng::FadeIn::create(2.f), eng::ScaleTo::create(52.f, kGrownScale)});
                grow->setTag(kGrowTag);
                f.body_->runAction(grow);
                f.setState(es_Move);
                f.talkThreshold_ = static_cast<float>(f.roll(20, 23));
            });
            break;
        }
        case es_Move:
            // With three stay points she flies with animation2 until two are used up, then with
            // animation3. The stops in wait follow the same count: animation1 with two or one
            // left, animation4 with none.
            playBody(stayPoints_.size() <= 1 ? "animation3" : "animation2");
            break;
        case es_Stay:
            wait();
            lobby::delayCall(*this, static_cast<float>(roll(3, 5)), [weak] {
                auto self = weak.lock();
                if (!self) return;
                auto& f = static_cast<ChangE&>(*self);
                f.pauseBody(false);
                if (f.speech_) f.speech_->setVisible(false);
                if (f.state_ != es_Reward) f.setState(es_Move);
            });
            break;
        case es_Reward:
            wait();
            break;
        default:
            break;
    }
}

void ChangE::wait() {
    pauseBody(true);
    body_->setMix(stayPoints_.empty() ? "animation3" : "animation2",
                  stayPoints_.empty() ? "animation4" : "animation1", 1.f);
    playBody(stayPoints_.empty() ? "animation4" : "animation1");
}

void ChangE::onUpdate(float dt) {
    if (state_ == es_Move) {
        const float scale = body_->getScale();
        if (scale > 0) {
            placeSpeech();
            if (gift_) gift_->setScale(1.1f / scale);
        }
        segTime_ += dt;
        if (route_[segment_].kind == eMt_Bezier3) {
            moveOnBezier(dt);
            return;
        }
        std::weak_ptr<eng::Node> weak = weak_from_this();
        body_->runAction(eng::Sequence::create(
            {eng::MoveTo::create(route_[segment_].duration, route_[segment_].points[1]),
             eng::CallFunc::create([weak] {
                 if (auto self = weak.lock()) static_cast<ChangE&>(*self).setState(es_None);
             })}));
        // es_Pause keeps the next frame from starting the line a second time.
        setState(es_Pause);
    } else if (state_ == es_Reward) {
        // Repeated each frame, so a stay delay that resumes body_ meanwhile does not set it going
        // for long.
        pauseBody(true);
    }
}

void ChangE::moveOnBezier(float dt) {
    const Segment& seg = route_[segment_];
    if (segTime_ > seg.duration) {
        ++segment_;
        segTime_ = 0;
        return;
    }
    body_->setPosition(bezier(seg.points, segTime_ / seg.duration));
    // Stay points are taken in order, at most one a frame, by height alone: she has arrived once
    // her y is at or below the point's. In a gift round they are used up without a stop.
    if (!stayPoints_.empty() && body_->getPositionY() <= stayPoints_.front().y) {
        stayPoints_.erase(stayPoints_.begin());
        if (!IsCanWatchAds_) {
            setState(es_Stay);
            // Brings the next line forward. A timer at 12 falls to 7 and she talks in this same
            // frame; at 3 it falls to -2 and she talks after about two more seconds of flight.
            talkThreshold_ = 0;
            talkTimer_ -= 5;
        }
    }
    tickChat(dt);
}

void ChangE::tickChat(float dt) {
    // The timer stands still while a line or the gift shows, so neither shortens the wait for the
    // next line.
    if (chatting_ || (gift_ && gift_->isVisible())) return;
    talkTimer_ += dt;
    if (talkTimer_ > talkThreshold_) chat();
}

void ChangE::chat() {
    // Settled now and captured by the callback, so the gift follows the line that announced it.
    const bool giftLine = IsCanWatchAds_ && state_ == es_Move;
    const auto& lines = giftLine ? rewardChatCfg() : chatCfg();
    lastLine_ = lines[static_cast<std::size_t>(roll(0, static_cast<int>(lines.size()) - 1))];
    chatting_ = true;
    if (speech_) {
        if (auto* t = dynamic_cast<eng::Text*>(speech_->getChildByPath("Image.Text")))
            t->setString(lastLine_);
        // Shown before it is placed, because placeSpeech keeps only a visible bubble inside the
        // window.
        speech_->setVisible(true);
        placeSpeech();
    }
    std::weak_ptr<eng::Node> weak = weak_from_this();
    lobby::delayCall(*this, kLineShows, [weak, giftLine] {
        auto self = weak.lock();
        if (!self) return;
        auto& f = static_cast<ChangE&>(*self);
        if (f.speech_) f.speech_->setVisible(false);
        f.talkTimer_ = 0;
        f.chatting_ = false;
        if (giftLine) f.showRedPack();
        f.talkThreshold_ = static_cast<float>(f.roll(5, 10));
    });
}

void ChangE::showRedPack() {
    if (!IsCanWatchAds_) return;
    // One gift a round; after it the remaining stay points stop her again.
    IsCanWatchAds_ = false;
    if (gift_) {
        gift_->setVisible(true);
        lobby::playThenLoop(gift_, "animation0", "animation1");
    }
    setState(es_Reward);
}

void ChangE::tapGift() {
    if (!gift_ || !gift_->isVisible()) return;
    // Hidden before the popup is asked for, so a second tap ends at the check above.
    gift_->setVisible(false);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // Nothing given (the popup declined) shows no tip: she flies on at once.
    FairyGiftDone back = [weak](bool, int foodId, int count) {
        auto self = weak.lock();
        if (!self) return;
        auto& f = static_cast<ChangE&>(*self);
        if (count > 0) {
            f.playShouHuoTip(foodId, count);
        } else {
            f.flyOn();
        }
    };
    G::app().notify(kOpenChangEGiftView, back);
}

// Goes back to the state held before es_Reward. Call it once per gift: setState swaps the two
// states, so a second call straight after would put her back into es_Reward.
void ChangE::flyOn() {
    const int state = prevState_;
    pauseBody(false);
    setState(state);
}

void ChangE::playShouHuoTip(int foodId, int count) {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto back = [weak] {
        if (auto self = weak.lock()) static_cast<ChangE&>(*self).flyOn();
    };
    if (!tip_) {
        back();
        return;
    }
    if (auto* icon =
            dynamic_cast<eng::Sprite*>(tip_->getChildByPath("Sprite_shouHuoTip.Sprite_icon"))) {
        if (auto image = links_.foodImage ? links_.foodImage(foodId) : std::nullopt)
            icon->setTexture(*image);
        icon->setScale(0.3f);
    }
    if (auto* text = dynamic_cast<eng::Text*>(tip_->getChildByPath("Sprite_shouHuoTip.Text_num")))
        text->setString("+" + std::to_string(count));
    // body_ and the tip share a parent, so no conversion is needed. Setting the position anew also
    // undoes the last rise of 50.
    tip_->setPosition(body_->getPositionX(), body_->getPositionY() + kHeight / 2);
    tip_->setVisible(true);
    // She flies on when the tip has gone, after 1 + 0.5 + 1.5 = 3 seconds. The tip is no child of
    // body_, so her own growth does not scale it.
    tip_->runAction(eng::Sequence::create(
        {eng::DelayTime::create(1.f), eng::MoveBy::create(0.5f, {0, 50}),
         eng::DelayTime::create(1.5f), eng::Hide::create(), eng::CallFunc::create(back)}));
}

}  // namespace fw
