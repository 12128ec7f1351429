/*
 * Helpers for popup nodes that keep their state on the node itself: the attached timeline, the
 * last amount as a property, the running wobble as a tagged action. A timeline therefore has to be
 * attached before an animation can be looped or chained. The default advert calls read the shared
 * advert marks at the moment they are called, not when the set is made.
 */
#include "app/lobby/popui/CashPopupTools.h"

#include <cmath>
#include <cstdio>

#include "Log.h"
#include "app/cash/Money.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/manager/AdsTools.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/NodeHelpers.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/ccfix.h"
#include "engine/base/Clock.h"
#include "engine/scene/Actions.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "mvc/ViewBase.h"

namespace fw::cashpopup {

namespace {
constexpr int kBackdropOpacity = 180;
constexpr int kCertain = 100;  // odds in 100
constexpr const char* kShownProp = "shownUnits";
constexpr int kWobbleTag = 0x3b0b;

void setText(eng::Node* label, std::int64_t units) {
    if (auto* t = dynamic_cast<eng::Text*>(label)) t->setString(money::yuan(units));
}
}  // namespace

std::string yuanText(double units) {
    // Cut to whole cents before printing, because "%.2f" rounds: 12399 units give 123 cents and
    // "1.23", where printing 1.2399 directly would give "1.24".
    const double cents = std::trunc(units / 100);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", cents / 100);
    return buf;
}

void runOwnTimeline(eng::Node* root, const std::string& layout) {
    if (!root) return;
    auto tl = eng::LayoutLoader::createTimeline(layout);
    root->runAction(tl);
    eng::Timeline::attach(*root, tl);
}

std::shared_ptr<eng::Node> animationNode(const std::string& layout) {
    try {
        auto [node, tl] = tools::createTimeLine(layout, true, false, {});
        eng::Timeline::attach(*node, tl);
        return node;
    } catch (const std::exception& e) {
        log_error(e.what());
        return nullptr;
    }
}

bool loop(eng::Node* node, const std::string& animation) {
    auto tl = node ? eng::Timeline::of(*node) : nullptr;
    return tl && tl->play(animation, true);
}

bool playThenLoop(eng::Node* node, const std::string& first, const std::string& then) {
    auto tl = node ? eng::Timeline::of(*node) : nullptr;
    // Checked before anything is started, so a false result leaves the current playback as it was.
    if (!tl || !ccfix::getAnimationInfo(*tl, first)) return false;
    // The callback holds the timeline weakly: it doesn't prolong its life and does nothing once it
    // has gone.
    std::weak_ptr<eng::Timeline> weak = tl;
    ccfix::playEx(*tl, first, 1, [weak, then] {
        if (auto t = weak.lock()) t->play(then, true);
    });
    return true;
}

eng::Node* cellItem(eng::Node& cell, const eng::Node& rowTemplate) {
    constexpr const char* kItem = "item";
    // A reused cell returns its item with the content of its former row, so the caller has to fill
    // it each time.
    if (eng::Node* item = cell.getChildByName(kItem)) return item;
    eng::NodePtr copy = rowTemplate.clone();
    copy->setName(kItem);
    copy->setVisible(true);
    copy->setAnchorPoint({0, 0});
    copy->setPosition({0, 0});
    cell.addChild(copy);
    return copy.get();
}

void putBackdrop(ViewBase& view) {
    auto backdrop = tools::createShelterLayer(kBackdropOpacity);
    backdrop->setName("backdrop");
    view.addChild(backdrop, -1);
}

void showYuan(eng::Node* label, std::int64_t units, bool roll) {
    if (!label) return;
    const std::int64_t from = label->propOr<std::int64_t>(kShownProp, 0);
    // The target is stored before the roll ends. A call for 20000 during a roll from 0 to 10000
    // therefore starts at 10000, not at the number on screen.
    label->setProp<std::int64_t>(kShownProp, units);
    if (!roll) {
        if (auto* stop = label->prop<std::function<void()>>(tools::kStopFunc)) {
            // Copied first, so the function stays valid even if ending the roll drops the property
            // that holds it. The roll is ended before the text is set, or a later frame could
            // overwrite it.
            const std::function<void()> ending = *stop;
            ending();
        }
        setText(label, units);
        return;
    }
    std::weak_ptr<eng::Node> weak = label->weak_from_this();
    tools::numberGO(label, static_cast<double>(from), static_cast<double>(units), kRollSeconds,
                    [weak](double value, std::optional<bool>) {
                        if (auto n = weak.lock()) setText(n.get(), money::whole(value));
                        return false;
                    });
}

void wobble(eng::Node* node, float degrees) {
    if (!node || wobbling(node)) return;
    // The first and last swings cover half the angle in half the time, which keeps the speed even.
    // One round lasts 3.3 s and ends at 0 degrees, so the repeats join without a jump.
    auto swing = eng::Sequence::create(
        {eng::RotateTo::create(0.3f, degrees), eng::RotateTo::create(0.6f, -degrees),
         eng::RotateTo::create(0.6f, degrees), eng::RotateTo::create(0.6f, -degrees),
         eng::RotateTo::create(0.3f, 0), eng::DelayTime::create(0.9f)});
    auto forever = eng::RepeatForever::create(swing);
    forever->setTag(kWobbleTag);
    node->runAction(forever);
}

void stopWobble(eng::Node* node) {
    if (!node) return;
    node->stopActionByTag(kWobbleTag);
    // Stopping the action leaves the node at whatever angle it had reached.
    node->setRotation(0);
}

bool wobbling(eng::Node* node) {
    return node && node->getActionByTag(kWobbleTag);
}

Adverts Adverts::defaults() {
    Adverts a;
    a.canShow = [] {
        const auto& marks = tools::adMarks();
        return !marks.isHaveInnerAds && !marks.nativeAdsTime && !marks.bannerAdsTime;
    };
    a.playInner = [] { return tools::playInnerAds(); };
    a.playNative = [] { tools::playNativeAds(kCertain); };
    a.closeNative = [] { tools::closeAds(); };
    a.bannerAge = []() -> std::optional<double> {
        const auto shown = tools::adMarks().bannerAdsTime;
        // No banner is told apart from a banner of age 0.
        if (!shown) return std::nullopt;
        return eng::clock().wall() - *shown;
    };
    a.closeBanner = [] { tools::closeBannerAds(); };
    a.playRewarded = [](int uiType, std::function<void(bool)> answered) {
        farmvideo::request(uiType, std::move(answered));
    };
    return a;
}

}  // namespace fw::cashpopup
