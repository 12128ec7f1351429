/*
 * Works on the live node tree: some helpers act at once, while numberGO and shakeScreen store
 * closures that run on later frames. Those closures hold the node weakly and keep their progress
 * in shared values, so a node that dies in the meantime simply ends the work. Both use the node's
 * one per-frame update and end it without naming an owner, so a node can run only one of them at a
 * time. The image-name lookups go from a node to its texture path, then to the sheet beside it,
 * and toProgressEx uses the result to build its stencil.
 */
#include "app/tools/NodeHelpers.h"

#include <algorithm>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace fw::tools {

namespace {
constexpr const char* kShakeFlag = "shakeScreen";
constexpr float kShakeStep = 1.f / 60.f;
constexpr int kShakeReach = 10;
}  // namespace

void ForEachChild(eng::Node* node, const std::function<void(eng::Node&)>& fn) {
    if (!node) return;
    fn(*node);
    // The list is copied, so `fn` may add or remove children during the walk. It is copied after
    // `fn` has run on the node, so children added by that call are visited too.
    auto children = node->getChildren();
    for (const auto& child : children) ForEachChild(child.get(), fn);
    if (auto* w = dynamic_cast<eng::Widget*>(node)) {
        eng::Node* renderer = w->getVirtualRenderer();
        if (renderer && renderer != node) ForEachChild(renderer, fn);
    }
}

void setGlobalZOrder(eng::Node* node, float z) {
    ForEachChild(node, [z](eng::Node& n) { n.setGlobalZOrder(z); });
}

// Goes through world space; a null node on either side stands for world space itself.
eng::Vec2 transformPos(const eng::Node* a, eng::Vec2 p, const eng::Node* b) {
    eng::Vec2 world = a ? a->convertToWorldSpace(p) : p;
    return b ? b->convertToNodeSpace(world) : world;
}

void numberGO(eng::Node* node, double from, double to, double seconds, CountCallback callback) {
    if (!node) return;
    // The update and the stop function share one callback, so clearing it in either place silences
    // both.
    auto cb = std::make_shared<CountCallback>(std::move(callback));
    std::weak_ptr<eng::Node> weak = node->weak_from_this();
    node->setProp<std::function<void()>>(kStopFunc, [weak, cb, to] {
        auto n = weak.lock();
        if (n) n->unscheduleUpdate();
        if (*cb) (*cb)(to, true);
        *cb = nullptr;
        // The property holds this very closure, so it is dropped last, once the captures are no
        // longer needed.
        if (n) n->removeProp(kStopFunc);
    });
    node->unscheduleUpdate();
    auto elapsed = std::make_shared<double>(0.0);
    node->scheduleUpdate(
        [weak, cb, elapsed, from, to, seconds](float dt) {
            auto n = weak.lock();
            if (!n) return;
            *elapsed += dt;
            const bool finished = *elapsed >= seconds;
            if (finished) n->unscheduleUpdate();
            // A duration of zero or less counts as complete on the first frame, which also avoids
            // the division. Otherwise the share is capped at 1: from 0 to 200 over 2 seconds, 0.5
            // seconds in gives k = 0.25 and the value 50.
            double k = seconds <= 0 ? 1.0 : std::min(*elapsed, seconds) / seconds;
            if (*cb && (*cb)(from + k * (to - from), finished)) {
                n->unscheduleUpdate();
                n->removeProp(kStopFunc);
            }
        },
        1);
    // Made after the stop function and the update are in place, so the callback can already use
    // the node's stop function here.
    if (*cb) (*cb)(from, std::nullopt);
}

eng::Scheduler::Id startScheduleTask(float seconds, std::function<void()> callback) {
    auto& scheduler = eng::Director::getInstance()->getScheduler();
    return scheduler.scheduleOnce(
        [callback](float) {
            if (callback) callback();
        },
        nullptr, seconds, {});
}

void stopScheduleTask(std::optional<eng::Scheduler::Id> entry) {
    if (entry) eng::Director::getInstance()->getScheduler().unschedule(*entry);
}

void setSpriteGray(eng::Node* node, bool gray) {
    using State = eng::Scale9Sprite::State;
    // The first matching kind wins. Nine slices are tested before plain sprites, so a node that is
    // both takes its grey state and keeps its program.
    if (auto* button = dynamic_cast<eng::Button*>(node)) {
        button->setEnabled(!gray);
    } else if (auto* image = dynamic_cast<eng::ImageView*>(node)) {
        image->getRenderer()->setState(gray ? State::Gray : State::Normal);
    } else if (auto* slices = dynamic_cast<eng::Scale9Sprite*>(node)) {
        slices->setState(gray ? State::Gray : State::Normal);
    } else if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
        auto& programs = eng::ProgramCache::getInstance();
        sprite->setProgramState(eng::ProgramState::create(
            programs.getProgram(gray ? eng::Program::kGray : eng::Program::kDefault)));
    }
}

eng::ProgressTimerPtr createRotaProgress(const std::string& image) {
    eng::SpritePtr sprite = eng::Sprite::createWithSpriteFrameName(image);
    if (!sprite) sprite = eng::Sprite::create(image);
    auto timer = eng::ProgressTimer::create(sprite);
    timer->setType(eng::ProgressTimer::Type::RADIAL);
    timer->setReverseDirection(true);
    timer->removeProp("colorId");
    return timer;
}

void shakeScreen(eng::Node* target, float seconds) {
    // A shake already running is left alone: a second one would take a displaced position for
    // home.
    if (!target || target->propOr<bool>(kShakeFlag, false)) return;
    target->setProp(kShakeFlag, true);
    const eng::Vec2 home = target->getPosition();
    auto gathered = std::make_shared<float>(0.f);
    auto total = std::make_shared<float>(0.f);
    std::weak_ptr<eng::Node> weak = target->weak_from_this();
    target->scheduleUpdate(
        [weak, home, gathered, total, seconds](float dt) {
            auto t = weak.lock();
            if (!t) return;
            *gathered += dt;
            *total += dt;
            // Moves in steps of 1/60 second whatever the frame rate. A frame of 0.04 seconds runs
            // two steps and carries about 0.007 over to the next. Each offset is taken from home,
            // not from the current place, so the target doesn't drift.
            while (*gathered > kShakeStep) {
                *gathered -= kShakeStep;
                auto dy = static_cast<float>(eng::random().range(-kShakeReach, kShakeReach));
                t->setPosition(home.x, home.y + dy);
            }
            if (*total >= seconds) {
                t->setPosition(home);
                t->unscheduleUpdate();
                t->removeProp(kShakeFlag);
            }
        },
        0);
}

std::string getFileNameBySpriteFrame(const std::string& sheet, const eng::SpriteFramePtr& frame) {
    if (!frame) return {};
    auto text =
        eng::FileUtils::getInstance().getStringFromFile(eng::SpriteFrameCache::sheetFile(sheet));
    if (!text) return {};
    auto doc = eng::json::parse(*text);
    if (!doc || !doc->is_object() || !doc->contains("frames") || !(*doc)["frames"].is_object())
        return {};
    auto& cache = eng::SpriteFrameCache::getInstance();
    // A frame is recognised by its texture path and rectangle. Names that the frame cache cannot
    // supply are skipped, and of several names for the same rectangle the first listed wins.
    for (const auto& [name, value] : (*doc)["frames"].items()) {
        auto loaded = cache.getSpriteFrameByName(name);
        if (!loaded || !loaded->getTexture() || !frame->getTexture()) continue;
        if (loaded->getTexture()->getPath() == frame->getTexture()->getPath() &&
            loaded->getRect() == frame->getRect()) {
            return name;
        }
    }
    return {};
}

std::string getFileNameByNodeInPlist(eng::Node* node) {
    eng::Node* shown = node;
    if (auto* w = dynamic_cast<eng::Widget*>(node)) shown = w->getVirtualRenderer();
    auto* sprite = dynamic_cast<eng::Sprite*>(shown);
    if (!sprite || !sprite->getTexture()) return {};
    std::string path = sprite->getTexture()->getPath();
    if (eng::FileUtils::isAbsolute(path)) {
        // Cuts everything up to and including the five characters of "/res/":
        // "/data/res/public/a.png" becomes "public/a.png", whose sheet is then sought as
        // "public/a.plist".
        auto at = path.find("/res/");
        if (at != std::string::npos) path = path.substr(at + 5);
    }
    std::string sheet = path;
    if (sheet.ends_with(".png")) sheet = sheet.substr(0, sheet.size() - 4) + ".plist";
    if (!eng::FileUtils::getInstance().isFileExist(eng::SpriteFrameCache::sheetFile(sheet)))
        return path;
    return getFileNameBySpriteFrame(sheet, sprite->getSpriteFrame());
}

void ProgressClip::setPercent(float percent) {
    // The stencil takes this share of the full width: 25 percent of 200 is 50. Values outside 0 to
    // 100 are clamped, so the stencil never exceeds the sprite.
    percent_ = std::clamp(percent, 0.f, 100.f);
    if (stencil_)
        stencil_->setContentSize({width_ * percent_ / 100.f, stencil_->getContentSize().height});
}

std::shared_ptr<ProgressClip> toProgressEx(const eng::SpritePtr& sprite) {
    if (!sprite) return nullptr;
    eng::Node* parent = sprite->getParent();
    const eng::Size size = sprite->getContentSize();
    const eng::Vec2 at = sprite->getPosition();
    const int z = sprite->getLocalZOrder();
    // The argument may refer to the parent's own pointer, so this copy keeps the sprite alive
    // while it has no parent.
    auto keep = sprite;
    sprite->removeFromParentAndCleanup(false);

    auto clip = std::make_shared<ProgressClip>();
    clip->width_ = size.width;
    // The inset is 10 narrower than the sprite but not below 0: a width of 100 gives 90, a width
    // of 8 gives 0.
    clip->stencil_ = eng::Scale9Sprite::create(getFileNameByNodeInPlist(sprite.get()),
                                               {0, 0, std::max(0.f, size.width - 10), 0});
    clip->stencil_->setAnchorPoint({0.f, 0.5f});
    clip->stencil_->setContentSize(size);
    clip->setStencil(clip->stencil_);
    // The sprite shows only where the stencil's alpha exceeds this, so the transparent parts of
    // the stencil image clip as well.
    clip->setAlphaThreshold(0.2f);
    // The clip's origin is the left end of the bar, so widening the stencil reveals from the left.
    // A sprite 200 wide at x 300 gets a clip at 200 and sits at 100 inside it, which leaves it
    // where it was.
    clip->setPosition(at.x - size.width / 2, at.y);
    sprite->setPosition(size.width / 2, 0);
    clip->addChild(sprite);
    if (parent) parent->addChild(clip, z);
    return clip;
}

bool inPolygon(const std::vector<eng::Vec2>& v, eng::Vec2 p) {
    if (v.empty()) return false;
    // Counts the edges that a ray from the point to the right crosses.
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const eng::Vec2& a = v[i];
        const eng::Vec2& b = v[j];
        // Skips edges that lie wholly on one side of the point's height. Horizontal edges fall out
        // here, so the division below never meets zero, and a vertex level with the point isn't
        // counted twice where the outline passes through it.
        if ((a.y > p.y) == (b.y > p.y)) continue;
        double crossX =
            double(a.x) + (double(b.x) - a.x) * (double(p.y) - a.y) / (double(b.y) - a.y);
        // In a square from (0,0) to (10,10), the point (5,5) has only the right edge beyond it:
        // one flip, inside. A point on the left edge counts as inside, one on the right edge as
        // outside.
        if (p.x < crossX) inside = !inside;
    }
    return inside;
}

}  // namespace fw::tools
