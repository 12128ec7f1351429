/*
 * Helpers through which the farm's views reach the managers, the sound and the scene nodes. The
 * node helpers accept null, so a view can pass in the result of a failed lookup. Bubbles loop
 * until they are hidden, the sparkle hides itself at its last frame, and the harvest tip is one
 * action sequence that a new harvest cuts short. Nothing is kept here between calls; the managers
 * are asked each time.
 */
#include "app/gameCenter/FarmViewTools.h"

#include <cmath>
#include <cstdio>

#include "app/manager/BaseDataMgr.h"
#include "app/manager/FoodDataMgr.h"
#include "app/manager/GDataMgr.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/Random.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Node.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"

namespace fw::farm {

namespace {

constexpr float kTipRise = 50.f;
constexpr float kTipScale = 0.3f;

}  // namespace

void toast(const std::string& text) {
    // While the hook is empty the text is dropped without a sign.
    auto& show = mgr<GDataMgr>().links().farm.toast;
    if (show) show(text);
}

bool refusedAsReadOnly() {
    if (!mgr<GDataMgr>().readOnly()) return false;
    toast(GDataMgr::kReadOnlyText);
    return true;
}

void playSound(const std::string& file) {
    if (!file.empty() && G::hasFrame()) G::SoundMng().playEffect(file);
}

bool guideRuns() {
    return mgr<GDataMgr>()._isGuide;
}

double videosLeft(int role) {
    return G::BaseDataMgr().getUpSpeedTime(role);
}

void showBubble(eng::Node* bubble, bool visible) {
    if (!bubble) return;
    auto timeline = eng::Timeline::of(*bubble);
    // Must run before setVisible below, since the old visibility decides whether the loop
    // restarts.
    if (visible && !bubble->isVisible() && timeline) timeline->gotoFrameAndPlay(0, true);
    if (!visible && timeline) timeline->pause();
    bubble->setVisible(visible);
}

void playEffect(eng::Node* effect) {
    if (!effect) return;
    effect->setVisible(true);
    if (auto timeline = eng::Timeline::of(*effect)) {
        // A weak pointer, so the callback neither keeps the node alive nor touches one already
        // destroyed.
        std::weak_ptr<eng::Node> weak = effect->weak_from_this();
        timeline->setLastFrameCallFunc([weak] {
            if (auto node = weak.lock()) node->setVisible(false);
        });
        timeline->gotoFrameAndPlay(0, false);
    }
    if (auto* particle = dynamic_cast<eng::ParticleSystem*>(effect->findDescendant("Particle_1"))) {
        particle->resetSystem();
    }
}

std::string countdownText(double seconds) {
    const auto s = static_cast<long long>(std::floor(std::max(0.0, seconds)));
    char text[16];
    // Whole hours fall away: 3725.9 s floors to 3725 and shows 02:05.
    std::snprintf(text, sizeof text, "%02lld:%02lld", (s % 3600) / 60, s % 60);
    return text;
}

void playHarvestTip(eng::Node* tip, eng::Vec2 home, int foodId, int n) {
    if (!tip) return;
    const auto food = mgr<FoodDataMgr>().getConfigById(foodId);
    if (auto* icon = dynamic_cast<eng::Sprite*>(tip->getChildByName("Sprite_icon"))) {
        if (food && !food->image.empty()) icon->setTexture(food->image);
        icon->setScale(kTipScale);
    }
    if (auto* num = dynamic_cast<eng::Text*>(tip->getChildByName("Text_num"))) {
        num->setString("+" + std::to_string(n));
    }
    // A tip still rising from the last harvest is stopped first; otherwise its old move and hide
    // would act on the new one.
    tip->stopAllActions();
    tip->setPosition(home);
    tip->setVisible(true);
    tip->runAction(eng::Sequence::create({eng::MoveBy::create(0.5f, {0, kTipRise}),
                                          eng::DelayTime::create(0.5f), eng::Hide::create()}));
}

int randomCount(int lo, int hi) {
    return hi <= lo ? lo : static_cast<int>(eng::random().range(lo, hi));
}

}  // namespace fw::farm
