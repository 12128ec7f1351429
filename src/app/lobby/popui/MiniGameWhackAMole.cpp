/*
 * Plays one round against a mole with random hit points and claims the award from the server once
 * they reach zero. onCreate reads the settings, rolls the hit points and starts the frame update
 * that heals the mole. Each accepted hit lowers curHp_, and the last one leads through
 * requireAward and onAward to the reward popup. isRequest_ is the shared lock: while it is set,
 * neither hits nor closing are accepted, and it is released when the request fails or the popup
 * closes.
 */
#include "app/lobby/popui/MiniGameWhackAMole.h"

#include <algorithm>
#include <array>

#include "G.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/AdsTools.h"
#include "app/manager/BaseDataMgr.h"
#include "app/network/NetClient.h"
#include "app/tools/NodeTools.h"
#include "app/tools/PopupAnimation.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/Random.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/SkeletonAnimation.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<MiniGameWhackAMole> registration(MiniGameWhackAMole::kPath);

constexpr const char* kAttack = "btnAttack";
constexpr const char* kIdle = "animation1";
constexpr const char* kHit = "animation2";
constexpr const char* kOut = "animation3";
constexpr float kBlend = 0.2f;
constexpr float kLayoutY = -20;
const eng::Vec2 kMolePos{-6, 10};

int roll(int lo, int hi) {
    return static_cast<int>(eng::random().range(lo, hi));
}

}  // namespace

// Accepts the record only if all seven fields are numbers. Swapped limits are put in order: a
// mouse_hp_min of 80 with a mouse_hp_max of 50 gives hpMin 50 and hpMax 80. The floor of 1 on hit
// points matters because setHpBar divides by the rolled maximum.
std::optional<MiniGameWhackAMole::Config> MiniGameWhackAMole::Config::from(const eng::Json& r) {
    static constexpr std::array<const char*, 7> kFields{
        "mouse_hp_min", "mouse_hp_max", "add_hp_second", "seckill_protect",
        "seckill_pro",  "attack_min",   "attack_max"};
    if (!r.is_object()) return std::nullopt;
    for (const char* f : kFields) {
        if (!r.contains(f) || !r[f].is_number()) return std::nullopt;
    }
    // Negative settings count as 0, so a hit can never heal and regeneration can never hurt.
    auto num = [&r](const char* key) {
        return std::max(0, static_cast<int>(eng::json::getNumber(r, key, 0)));
    };
    Config c;
    c.hpMin = std::max(1, std::min(num("mouse_hp_min"), num("mouse_hp_max")));
    c.hpMax = std::max({c.hpMin, num("mouse_hp_min"), num("mouse_hp_max")});
    c.addHpSecond = num("add_hp_second");
    c.seckillProtect = num("seckill_protect");
    c.seckillPro = num("seckill_pro");
    c.attackMin = std::min(num("attack_min"), num("attack_max"));
    c.attackMax = std::max(num("attack_min"), num("attack_max"));
    return c;
}

MiniGameWhackAMole::MiniGameWhackAMole(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnAttack", [this](const HandlerCall&) { onBtnAttack(); });
    handle("onBtnClose", [this](const HandlerCall& call) { closeView(call.sender); });
}

eng::Widget* MiniGameWhackAMole::widget(const char* name) const {
    return dynamic_cast<eng::Widget*>(getResourceNode()->getChildByName(name));
}

void MiniGameWhackAMole::onCreate(const EventArgs& /*args*/) {
    eng::Node* ui = getResourceNode();
    ui->setPositionY(ui->getPositionY() + kLayoutY);
    config_ = Config::from(G::BaseDataMgr().whackAMoleConfig);
    // The bursts are stopped at the start so that each one plays only when a hit resets it.
    if (eng::Node* effects = ui->getChildByName("effectNode")) {
        for (int i = 1; i <= kBursts; ++i) {
            if (auto* p = dynamic_cast<eng::ParticleSystem*>(
                    effects->getChildByName("Particle_" + std::to_string(i))))
                p->stopSystem();
        }
    }
    if (!config_) {
        // Without valid settings there is no game: the screen does not stay.
        G::app().showFadeOnTop(std::string(kNoConfig));
        // Set so that hits and closing are refused while the removal is pending; the removal
        // itself is left to the scheduler and does not run inside onCreate.
        isRequest_ = true;
        scheduleOnce([this](float) { removeFromParent(); }, 0, "noConfig");
        return;
    }
    maxHp_ = roll(config_->hpMin, config_->hpMax);
    curHp_ = maxHp_;
    if (auto* bar = dynamic_cast<eng::LoadingBar*>(ui->getChildByPath("nodeHP.LoadingBar")))
        bar->setPercent(100);
    scheduleOnce([](float) { tools::closeAds(); }, kAdvertDelay, "closeAds");
    mole_ = tools::createSkeletonAnimation(kSkeleton);
    if (mole_) {
        mole_->setMix(kHit, kIdle, kBlend);
        mole_->setMix(kHit, kOut, kBlend);
        mole_->setPosition(ui->getContentSize().width / 2 + kMolePos.x, 300 + kMolePos.y);
        ui->addChild(mole_, 1);
        mole_->setAnimation(0, kIdle, true);
    }
    scheduleUpdate([this](float dt) { updateTime(dt); });
}

void MiniGameWhackAMole::onEnterTransitionFinish() {
    eng::Node* ui = getResourceNode();
    if (!ui) return;
    // The opening animation may end after the layout is gone, so its callback holds only a weak
    // reference.
    std::weak_ptr<eng::Node> weak = ui->weak_from_this();
    tools::viewScaleAction(
        ui,
        [weak] {
            auto node = weak.lock();
            if (!node) return;
            auto tl = eng::LayoutLoader::createTimeline(kLayout);
            node->runAction(tl);
            tl->gotoFrameAndPlay(0, true);
        },
        static_cast<int>(tools::ScaleKind::Open));
}

// Time counts only while the mole is hurt but alive, so a beaten mole cannot recover while its
// award is pending. With addHpSecond 5 and a maximum of 100, 98 points become 100, not 103.
void MiniGameWhackAMole::updateTime(float dt) {
    if (!config_ || config_->addHpSecond <= 0 || curHp_ <= 0 || curHp_ >= maxHp_) return;
    addHpClock_ += dt;
    if (addHpClock_ < 1.f) return;
    addHpClock_ = 0;
    curHp_ = std::min(maxHp_, curHp_ + config_->addHpSecond);
    setHpBar();
}

void MiniGameWhackAMole::setHpBar() {
    if (auto* bar =
            dynamic_cast<eng::LoadingBar*>(getResourceNode()->getChildByPath("nodeHP.LoadingBar")))
        tools::runFadeProgress(
            *bar, 100.f * static_cast<float>(curHp_) / static_cast<float>(maxHp_), kBarSeconds);
}

// The order matters: damage is settled first, then the bar and effects follow, and only a hit that
// reaches zero disables the button and asks for the award.
void MiniGameWhackAMole::onBtnAttack() {
    if (isRequest_ || curHp_ <= 0 || !config_) return;
    G::SoundMng().stopEffect(soundid_);
    soundid_ = G::SoundMng().playEffect(kHitSound);
    ++attackCount_;
    // With seckillProtect 3, hits one to three cannot knock out and the fourth is the first that
    // can. With seckillPro 25 it then does so on a roll of 25 or less.
    const bool possible = attackCount_ > config_->seckillProtect;
    const bool knockout = roll(1, 100) <= config_->seckillPro && possible;
    const int damage = knockout ? curHp_ : roll(config_->attackMin, config_->attackMax);
    curHp_ = std::max(0, curHp_ - damage);
    setHpBar();
    if (mole_) mole_->setAnimation(0, kHit, false);
    if (eng::Node* effects = getResourceNode()->getChildByName("effectNode")) {
        if (auto* p = dynamic_cast<eng::ParticleSystem*>(
                effects->getChildByName("Particle_" + std::to_string(burst_))))
            p->resetSystem();
    }
    // Steps through the bursts in a ring: 1 becomes 2, and 6 becomes 6 % 6 + 1 = 1.
    burst_ = burst_ % kBursts + 1;
    if (curHp_ > 0) {
        if (mole_) mole_->addAnimation(0, kIdle, true);
        return;
    }
    if (eng::Widget* attack = widget(kAttack)) {
        attack->setTouchEnabled(false);
        attack->setOpacity(kDimmed);
    }
    if (mole_) mole_->addAnimation(0, kOut, true);
    requireAward();
}

// The lock is set before sending, so the screen cannot be closed by its button while the reply is
// awaited. The reply is dropped if the screen has been destroyed or taken off its parent.
void MiniGameWhackAMole::requireAward() {
    isRequest_ = true;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    G::NetClient().SendData("minigame", "mouse_game_award", {{"nan", 1}},
                            [weak](const NetReply& reply) {
                                auto self = weak.lock();
                                if (!self || !self->getParent()) return;
                                auto& me = static_cast<MiniGameWhackAMole&>(*self);
                                if (reply.data && reply.data->is_object()) {
                                    me.onAward(*reply.data);
                                } else {
                                    // Only the lock is released. The hit points stay at zero, so
                                    // no further hit is accepted, but the screen can be closed.
                                    me.isRequest_ = false;
                                    taskui::toastFailure(reply);
                                }
                            });
}

// Stores the new award count in the shared base data and wraps the single award as a one-element
// list for the popup. The lock stays set until the popup reports its closing, or is released at
// once if no popup could be created.
void MiniGameWhackAMole::onAward(const eng::Json& data) {
    G::BaseDataMgr().whackAMoleConfig["get_award_count"] = data.value("get_award_count", 0);
    const eng::Json award = data.value("award", eng::Json::object());
    const eng::Json list = eng::Json::array(
        {{{"category", award.value("category", 0)}, {"value", award.value("count", 0)}}});
    std::weak_ptr<eng::Node> weak = weak_from_this();
    CongratulationsView::Callback closed = [weak](const EventArgs&) {
        if (auto self = weak.lock()) static_cast<MiniGameWhackAMole&>(*self).isRequest_ = false;
    };
    ViewPtr popup = G::app().createView(CongratulationsView::kPath, EventArgs::of(list, closed));
    if (!popup) {
        isRequest_ = false;
        return;
    }
    addChild(popup, ORDER_POPUP);
    popup->showView();
}

void MiniGameWhackAMole::closeView(eng::Widget* sender) {
    if (isRequest_) return;
    // Setting the lock here makes a second tap on the close button do nothing.
    isRequest_ = true;
    unscheduleUpdate();
    ViewBase::closeView(sender);
}

}  // namespace fw
