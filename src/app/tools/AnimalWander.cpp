/*
 * Makes a skeleton animal roam by itself, one animation after another. The animation names are
 * first read from the skeleton's JSON, grouped by first letter and stored on the animal. The run
 * step then picks a name for the current state and either walks the animal to a random point or
 * lets it stand, and both end by calling run again. The loop lives in the animal's own actions, so
 * stopping those ends it.
 */
#include "app/tools/AnimalWander.h"

#include <cmath>
#include <memory>

#include "app/public/Enumerations.h"
#include "app/tools/RandomPos.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Random.h"
#include "engine/scene/Actions.h"

namespace fw::tools {

namespace {

constexpr const char* kStates = "stateName";
constexpr const char* kLast = "lastAnimateName";
// The walk moves speed / 60 per tick, so the two have to change together to keep the speed in
// units per second.
constexpr float kTick = 1.f / 60;

// A lower animal gets a higher order and is drawn in front: y -30.5 gives 30, y 20 gives -20.
int depthFor(float y) {
    return static_cast<int>(std::floor(-y));
}

struct Wander {
    int xRadius;
    int yRadius;
    int state;
};

void run(const eng::SkeletonAnimationPtr& animal, Wander w);

// Repeats `fn` every tick on the animal, as an action, so stopping its actions ends it.
void everyTick(eng::Node& node, std::function<void()> fn) {
    node.runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::DelayTime::create(kTick), eng::CallFunc::create(fn)})));
}

void walk(const eng::SkeletonAnimationPtr& animal, Wander w) {
    // In the parent's space, like the node's position: the ellipse is centred on its origin.
    const eng::Vec2 target = getEllipseRandomPos(w.xRadius, w.yRadius);
    const auto speed = static_cast<float>(eng::random().range(10, 20));
    const eng::Vec2 way = target - animal->getPosition();
    const float length = way.length();
    // A target equal to the present position has no direction. The zero vector avoids a division
    // by zero, and the first tick then ends the walk.
    const eng::Vec2 dir = length > 0 ? way / length : eng::Vec2{};
    animal->setScaleX(dir.x < 0 ? 1.f : -1.f);
    // The smallest distance reached so far, shared between ticks. The walk goes on while a step
    // brings the animal closer. With 0.5 to go and steps of 0.25, two steps reach the target; the
    // third would move away, so the animal is set on the target and the next round starts.
    auto left = std::make_shared<float>(length);
    // The animal owns the action and the action owns this function, so a strong pointer here would
    // keep the animal alive for good.
    std::weak_ptr<eng::SkeletonAnimation> weak = animal;
    everyTick(*animal, [weak, w, target, dir, speed, left] {
        auto me = weak.lock();
        if (!me) return;
        const eng::Vec2 next = me->getPosition() + dir * (speed / 60);
        const float distance = next.distance(target);
        if (distance < *left) {
            *left = distance;
            me->setPosition(next);
            me->setLocalZOrder(depthFor(next.y));
            return;
        }
        me->setPosition(target);
        me->setLocalZOrder(depthFor(target.y));
        run(me, w);
    });
}

void stand(const eng::SkeletonAnimationPtr& animal, Wander w) {
    std::weak_ptr<eng::SkeletonAnimation> weak = animal;
    const auto pause = static_cast<float>(eng::random().range(3, 7));
    animal->runAction(
        eng::Sequence::create({eng::DelayTime::create(pause), eng::CallFunc::create([weak, w] {
                                   if (auto me = weak.lock()) run(me, w);
                               })}));
}

void run(const eng::SkeletonAnimationPtr& animal, Wander w) {
    // Ends the previous walk or pause, including the repeating action that may have called this;
    // otherwise two rounds would move the animal at once.
    animal->stopAllActions();
    if (w.state == EC_AnimalStage::stage1) {
        animal->setAnimation(0, "a1", true);
        return;
    }
    const AnimalStates* states = animal->prop<AnimalStates>(kStates);
    if (!states) return;
    auto it = states->find(w.state);
    if (it == states->end() || it->second.empty()) return;
    const std::vector<std::string>& names = it->second;
    const std::string name = names[static_cast<std::size_t>(
        eng::random().range(0, static_cast<std::int64_t>(names.size()) - 1))];
    // Setting the same looping animation again would restart it from its first frame, so a
    // repeated pick leaves it running.
    if (name != animal->propOr<std::string>(kLast, "")) {
        animal->setProp(kLast, name);
        animal->setAnimation(0, name, true);
    }
    // The second character decides the behaviour: "b2" walks, "b1" stands.
    if (name.size() > 1 && name[1] == '2')
        walk(animal, w);
    else
        stand(animal, w);
}

}  // namespace

// Call this before playAnimalAction, because for states other than stage1 run finds its names only
// here. An unreadable file stores an empty map, and the animal then stays where it is.
void getSkeletonAllStateName(eng::SkeletonAnimation& animal, const std::string& jsonPath) {
    AnimalStates states;
    animal.setProp(kLast, std::string());
    const std::optional<std::string> text =
        eng::FileUtils::getInstance().getStringFromFile(jsonPath);
    const std::optional<eng::Json> data = text ? eng::json::parse(*text) : std::nullopt;
    if (data && data->is_object()) {
        auto anims = data->find("animations");
        if (anims != data->end() && anims->is_object())
            for (const auto& entry : anims->items()) {
                const std::string& name = entry.key();
                // The first letter gives the state number: 'a' is 97, so "a1" goes under 1 and
                // "b2" under 2.
                if (!name.empty()) states[static_cast<unsigned char>(name[0]) - 96].push_back(name);
            }
    }
    animal.setProp(kStates, std::move(states));
}

// Calling it again with another state replaces the current round, since run stops the old actions
// first.
void playAnimalAction(int xRadius, int yRadius, const eng::SkeletonAnimationPtr& animal,
                      int state) {
    if (!animal) return;
    run(animal, {xRadius, yRadius, state});
}

}  // namespace fw::tools
