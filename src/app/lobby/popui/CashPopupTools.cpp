#include "app/lobby/popui/CashPopupTools.h"

#include <cmath>
#include <cstdio>

#include "app/lobby/popui/FarmVideo.h"
#include "app/manager/AdsTools.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/ccfix.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Timeline.h"
#include "mvc/ViewBase.h"

namespace fw::cashpopup {

namespace {
constexpr int kBackdropOpacity = 180;
constexpr int kCertain = 100;  // odds in 100
}  // namespace

std::string yuanText(double units) {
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

bool loop(eng::Node* node, const std::string& animation) {
    auto tl = node ? eng::Timeline::of(*node) : nullptr;
    return tl && tl->play(animation, true);
}

bool playThenLoop(eng::Node* node, const std::string& first, const std::string& then) {
    auto tl = node ? eng::Timeline::of(*node) : nullptr;
    if (!tl || !ccfix::getAnimationInfo(*tl, first)) return false;
    std::weak_ptr<eng::Timeline> weak = tl;
    ccfix::playEx(*tl, first, 1, [weak, then] {
        if (auto t = weak.lock()) t->play(then, true);
    });
    return true;
}

void putBackdrop(ViewBase& view) {
    auto backdrop = tools::createShelterLayer(kBackdropOpacity);
    backdrop->setName("backdrop");
    view.addChild(backdrop, -1);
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
    a.playRewarded = [](int uiType, std::function<void(bool)> answered) {
        farmvideo::request(uiType, std::move(answered));
    };
    return a;
}

}  // namespace fw::cashpopup
