/*
 * Builds four reward flights out of icon nodes and timed actions. Styles 2 to 4 share one burst
 * routine that differs by how the icons spread, and they end when a shared countdown of landings
 * reaches zero; style 1 has its own loop and ends when its first icon lands. Both loops prepare
 * lead-in steps and a flight per icon and pass them to one helper, which adds the start sound, the
 * icon's removal and the landing call. Without a node to fly in, the callback runs alone; without
 * an end point, the start sound is requested first.
 */
#include "app/tools/RewardFlightStyles.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "G.h"
#include "app/manager/DataEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/NodeTools.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/ToolEvents.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/Random.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Easing.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Sprite.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw::tools {

namespace {

namespace kind = EC_wPoskey;

constexpr const char* kTrail = "particle/nc_xxtuoweib.plist";
// Higher than the depths given to the icons (at most 100) and to the label, so the backdrop lies
// over the whole burst.
constexpr int kBackdropDepth = 99999;
constexpr int kLabelDepth = 9999;

// Yields whole numbers only; fractions go through randomHundredths.
float randomIn(std::int64_t lo, std::int64_t hi) {
    return static_cast<float>(eng::random().range(lo, hi));
}
// A random number from lo to hi in hundredths.
float randomHundredths(double lo, double hi) {
    // Draws a whole number of hundredths and divides it: 0.8 to 1.0 draws from 80 to 100, and 87
    // becomes 0.87.
    return randomIn(std::llround(lo * 100), std::llround(hi * 100)) / 100.f;
}

eng::Node* runningScene() {
    return eng::Director::getInstance()->getRunningScene();
}

void startSound(const BonusFlight& f) {
    if (!G::hasFrame()) return;
    // `play` silences only flights that have a kind; a flight without one requests its own sound
    // regardless.
    if (f.uitype && !f.play)
        G::SoundMng().playEffect(kFlightSound);
    else if (!f.uitype)
        G::SoundMng().playEffect(kSingleFlightSound);
}

bool isIngot(std::optional<int> uitype) {
    // An empty optional equals no value, so a flight without a kind is not an ingot.
    return uitype == kind::yB || uitype == kind::piggyBank;
}

// An icon of the kind; without a kind, the particle trail.
eng::NodePtr makeIcon(std::optional<int> uitype) {
    if (!uitype) {
        auto trail = eng::ParticleSystem::create(kTrail);
        // An empty node stands in when the particle file gives nothing, so the actions still have
        // a node to run on and the callback is still reached.
        if (!trail) return eng::Node::create();
        trail->setBlendFunc(eng::BlendFunc::additive());
        trail->setOpacityModifyRGB(true);
        trail->setOpacity(25);
        return trail;
    }
    const TaskDataMgr& task = G::MainGame().get<TaskDataMgr>();
    // Every kind other than the ingots and moneyCoins gets the red image.
    const std::string& image = isIngot(uitype)              ? task.yB
                               : uitype == kind::moneyCoins ? task.moneyCoins
                                                            : task.red;
    return eng::Sprite::create(image);
}

// The flight's end with no end point: the start sound, then the callback at once.
bool endsAtOnce(const BonusFlight& f) {
    // True means the flight is already over and the caller must return. Both callers test this
    // before they dereference `endpos`.
    if (f.endpos) return false;
    startSound(f);
    if (f.callfunc) f.callfunc();
    return true;
}

// Needs an end point, which endsAtOnce has ensured by now. The second amount is cleared on a copy,
// so the label shows one amount even if the caller filled in both.
void showLabel(const BonusFlight& f, eng::Node& node, int depth) {
    if (!f.isMove) return;
    BonusFlight single = f;
    single.num1 = nullptr;
    showFlightLabel(single, *f.endpos, node, depth);
}

// Runs `before` on the icon, then (for the first icon) the start sound and `flight`; then
// the icon goes and `landed` runs.
void fly(const eng::NodePtr& icon, std::vector<eng::FiniteActionPtr> steps,
         eng::FiniteActionPtr flight, bool first, const BonusFlight& f,
         std::function<void()> landed) {
    // Queued after the lead-in steps, so the sound starts as the first icon takes off and is not
    // repeated by the others.
    if (first) steps.push_back(eng::CallFunc::create([f] { startSound(f); }));
    steps.push_back(std::move(flight));
    // The icon holds its running action, so a strong pointer inside that action would keep the
    // icon alive through a cycle.
    std::weak_ptr<eng::Node> weak = icon;
    steps.push_back(eng::CallFunc::create([weak, landed] {
        if (auto i = weak.lock()) i->removeFromParent();
        if (landed) landed();
    }));
    icon->runAction(eng::Sequence::create(std::move(steps)));
}

// The flight of one icon to the end: of the style, or for the trail (no kind) from scale 1
// to 0.7 in 0.80 to 1.00 s.
std::shared_ptr<eng::ActionInterval> straightTo(const BonusFlight& f, eng::Vec2 end, float seconds,
                                                float scale) {
    // The trail ignores the duration and scale passed in and draws its own duration on each call.
    if (!f.uitype) {
        seconds = randomHundredths(0.8, 1.0);
        scale = 0.7f;
    }
    return eng::Spawn::create(
        {eng::MoveTo::create(seconds, end), eng::ScaleTo::create(seconds, scale)});
}

// ---- styles 2 to 4: a backdrop, the final events on the last landing

enum class Burst { Jump, Spin, Ring };

// Kinds other than piggyBank send nothing here; the flight without a kind sends its three
// refreshes in every burst style.
void burstEvents(const BonusFlight& f, Burst style) {
    if (!f.uitype) {
        bus::notify(kRefreshRedEnvelopes);
        bus::notify(kTixianRed);
        bus::notify(kRefreshCashRed);
    } else if (f.uitype == kind::piggyBank) {
        bus::notify(kRefreshPiggyBank);
        if (style == Burst::Spin) bus::notify(kUpdateJubaopenst);
    }
}

// Called on every landing; the last one ends the flight.
std::function<void()> burstLanding(const BonusFlight& f, Burst style, int icons,
                                   const std::shared_ptr<ShelterLayer>& backdrop) {
    // The landing function is copied into every icon, so the count sits behind a shared pointer.
    // With 7 icons, six landings return early and the seventh ends the flight. `icons` must equal
    // the number of icons flown, or the backdrop stays up.
    auto left = std::make_shared<int>(icons);
    std::weak_ptr<ShelterLayer> weak = backdrop;
    return [f, style, left, weak] {
        if (--*left != 0) return;
        burstEvents(f, style);
        // The backdrop goes before the label and the callback, so whatever the callback opens is
        // not covered by it. The scene is looked up afresh for the label, as the running one may
        // have changed during the flight.
        if (auto b = weak.lock()) b->removeFromParent();
        if (eng::Node* scene = runningScene()) showLabel(f, *scene, kLabelDepth);
        if (f.callfunc) f.callfunc();
    };
}

// Adds everything to the running scene and uses the points unshifted; `parent` is not consulted.
// The scene is tested before the end point, so without a scene there is no sound, only the
// callback.
void burst(const BonusFlight& f, Burst style) {
    eng::Node* scene = runningScene();
    if (!scene) {
        if (f.callfunc) f.callfunc();
        return;
    }
    if (endsAtOnce(f)) return;
    const eng::Vec2 start = f.startpos.value_or(screenCentre());
    const eng::Vec2 end = *f.endpos;
    auto backdrop = createShelterLayer(0);
    scene->addChild(backdrop, kBackdropDepth);
    const int icons = !f.uitype              ? 1
                      : style == Burst::Spin ? static_cast<int>(eng::random().range(5, 8))
                                             : static_cast<int>(eng::random().range(7, 10));
    auto landed = burstLanding(f, style, icons, backdrop);
    // Ring gives each icon its own slice of the circle: with 8 icons a slice is 45 degrees, and
    // icon 3 gets an angle from 90 to 135. This keeps random angles from bunching up.
    const float sector = 360.f / static_cast<float>(icons);
    for (int i = 1; i <= icons; ++i) {
        eng::NodePtr icon = makeIcon(f.uitype);
        icon->setPosition(start);
        // Jump and Spin icons stay invisible until their spread step grows them; Ring overrides
        // this below.
        icon->setScale(0);
        std::vector<eng::FiniteActionPtr> steps;
        eng::FiniteActionPtr flight;
        int depth = 1;
        if (style == Burst::Ring) {
            const float angle = randomHundredths((i - 1) * sector, i * sector);
            const float scale = randomHundredths(0.5, 1.0);
            const float radius = randomHundredths(36, 180);
            const double a = angle * std::numbers::pi / 180;
            // Sine on x and cosine on y put angle 0 along +y and 90 along +x.
            const eng::Vec2 dir{static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a))};
            const eng::Vec2 out = start + dir * radius;
            // Larger icons lie in front: scale 0.73 gives depth 73.
            depth = static_cast<int>(std::lround(scale * 100));
            icon->setScale(scale);
            icon->setRotation(randomIn(-60, 60));
            // A quick move to 35 short of the radius, then a slow drift over the rest. The radius
            // is at least 36, so the first stop stays on the icon's own side of the start.
            steps = {eng::MoveTo::create(0.2f, start + dir * (radius - 35)),
                     eng::MoveTo::create(0.5f, out)};
            // Time follows distance at 2000 units a second, so 1000 units take 0.5 s and icons
            // farther out land later.
            const float seconds = out.distance(end) / 2000;
            // JumpBy takes an offset, which reaches `end` exactly only because the steps above
            // leave the icon at `out`.
            flight = eng::Spawn::create(
                {eng::EaseSineIn::create(eng::JumpBy::create(seconds, end - out, 120, 1)),
                 eng::ScaleTo::create(seconds, 0.4f)});
        } else {
            const bool spin = style == Burst::Spin;
            const eng::Vec2 spread =
                start + eng::Vec2{spin ? randomIn(-90, 90) : randomIn(-100, 100),
                                  spin ? randomIn(-85, 85) : randomIn(-95, 95)};
            const float grown = 1;
            eng::FiniteActionPtr out;
            if (spin) {
                icon->setRotation(randomIn(0, 180));
                // Runs beside the main sequence, since an endless action inside it would never let
                // the flight begin.
                icon->runAction(
                    eng::RepeatForever::create(eng::RotateBy::create(0.5f, randomIn(-90, 90))));
                depth = static_cast<int>(eng::random().range(20, 70));
                out = eng::MoveTo::create(0.3f, spread);
            } else {
                out = eng::JumpTo::create(0.3f, spread, randomIn(0, 80), 1);
            }
            // The wait grows by 0.04 s per icon, so icon 5 spreads 0.16 s after icon 1.
            steps = {eng::DelayTime::create(0.04f * static_cast<float>(i)),
                     eng::Spawn::create({out, eng::ScaleTo::create(0.3f, grown)}),
                     eng::DelayTime::create(0.15f)};
            flight = straightTo(f, end, 0.5f, 0.7f);
        }
        scene->addChild(icon, depth);
        fly(icon, std::move(steps), std::move(flight), i == 1, f, landed);
    }
}

}  // namespace

void onLimitedTimeBonusLayer5(const BonusFlight& f) {
    eng::Node* node = f.parent ? f.parent : runningScene();
    if (!node) {
        if (f.callfunc) f.callfunc();
        return;
    }
    if (endsAtOnce(f)) return;
    const eng::Vec2 centre = screenCentre();
    eng::Vec2 start = f.startpos.value_or(centre);
    eng::Vec2 end = *f.endpos;
    // A parent has its origin at the screen centre, so world points are shifted: with the centre
    // at (640, 360), (700, 400) becomes (60, 40).
    if (f.parent) {
        start -= centre;
        end -= centre;
    }
    const int icons = f.uitype ? 5 : 1;
    const bool ingot = isIngot(f.uitype);
    // Indexed by icon number less one, so it needs an entry for each of the five icons.
    constexpr float kIngotWaits[] = {0, 0.005f, 0.015f, 0.025f, 0.035f};
    // The node may be gone when an icon lands; the label is then skipped, but the events and the
    // callback still run.
    std::weak_ptr<eng::Node> holder = node->self();
    const Event<>* landingEvent = f.uitype == kind::moneyCoins ? &kRefreshMoneyCoinsEffect
                                  : f.uitype == kind::red      ? &kRefreshRedEffect
                                                               : nullptr;
    const Event<>* finalEvent = f.uitype == kind::red          ? &kRefreshCashRed
                                : f.uitype == kind::piggyBank  ? &kRefreshPiggyBank
                                : f.uitype == kind::moneyCoins ? &kRefreshGoldCoin
                                                               : nullptr;
    for (int i = 1; i <= icons; ++i) {
        eng::NodePtr icon = makeIcon(f.uitype);
        eng::Vec2 from = start;
        float wait = 0.08f * static_cast<float>(i - 1);
        // Ingots start scattered around the start point and almost together; the other kinds leave
        // from one point, 0.08 s apart.
        if (ingot) {
            from += eng::Vec2{randomIn(-80, 80), randomIn(-75, 75)};
            wait = kIngotWaits[i - 1];
        }
        icon->setPosition(from);
        icon->setScale(0);
        node->addChild(icon, f.parent ? -1 : 0);
        std::shared_ptr<eng::ActionInterval> flight = straightTo(f, end, 1, 1);
        if (f.uitype && !ingot) flight = eng::EaseSineOut::create(flight);
        // Lead-in of a kind that is not an ingot: icon 1 takes 0 + 0.2 + 0.06 = 0.26 s, icon 5
        // takes 0.32 + 0.2 + 0.30 = 0.82 s.
        std::vector<eng::FiniteActionPtr> steps = {
            eng::DelayTime::create(wait), eng::ScaleTo::create(0.2f, f.uitype ? 0.7f : 1.f),
            eng::DelayTime::create(0.06f * static_cast<float>(i))};
        std::function<void()> landed = [landingEvent] {
            if (landingEvent) bus::notify(*landingEvent);
        };
        // Icon 1 has the shortest lead-in and all flights of a kind last 1 s, so it lands first,
        // after about 1.26 s. The final events, label and callback therefore come while later
        // icons are still flying.
        if (i == 1)
            landed = [f, landingEvent, finalEvent, holder] {
                if (landingEvent) bus::notify(*landingEvent);
                if (finalEvent) bus::notify(*finalEvent);
                if (auto n = holder.lock()) showLabel(f, *n, f.parent ? -1 : kLabelDepth);
                if (f.callfunc) f.callfunc();
            };
        fly(icon, std::move(steps), std::move(flight), i == 1, f, std::move(landed));
    }
}

void onLimitedTimeBonusLayer0(const BonusFlight& f) {
    burst(f, Burst::Jump);
}
void onLimitedTimeBonusLayer1(const BonusFlight& f) {
    burst(f, Burst::Spin);
}
void onLimitedTimeBonusLayer4(const BonusFlight& f) {
    burst(f, Burst::Ring);
}

}  // namespace fw::tools
