/*
 * Shows the manor and animates what its data manager reports. onCreate subscribes, lays the screen
 * out and asks for the data; the buttons stay off until the base record arrives in showBaseRecord.
 * Later events refresh the plots, the two balances and the collect-all pulse. Collected amounts
 * and rebates fly to the wallet as particle trails, and the wallet figure is refreshed when the
 * trail lands. Trails are pooled in trails_, where visibility alone tells a busy one from a free
 * one.
 */
#include "app/manor/ManorScene.h"

#include <algorithm>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manor/LayoutLandMax.h"
#include "app/manor/LayoutLandMid.h"
#include "app/manor/ManorEvent.h"
#include "app/models/MainGame.h"
#include "app/tools/ClientTools.h"
#include "app/tools/LabelTools.h"
#include "app/tools/NodeTools.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/ccfix.h"
#include "app/widgets/SoundMng.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<ManorScene> registration(ManorScene::kPath);

constexpr float kDesignWidth = 750, kDesignHeight = 1334;
constexpr float kTrailSeconds = 0.8f, kTrailHeight = 50, kTrailLinger = 0.3f;
constexpr float kPulseScale = 0.9f, kPulseSeconds = 0.6f;

ManorDataMgr& manor() {
    return G::MainGame().get<ManorDataMgr>();
}

}  // namespace

ManorScene::ManorScene(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    EVENT_FILE = ManorEvent::table();
}

// Defined here because the unique_ptr members need the complete LayoutLandMax and LayoutLandMid
// types to delete them.
ManorScene::~ManorScene() = default;

eng::Node* ManorScene::find(const char* path) const {
    return tools::seekChild(getResourceNode(), path);
}

void ManorScene::onCreate(const EventArgs&) {
    // Listeners come before the request at the end, so that its answer finds them in place.
    ManorEvent::createEventListener(*this);
    fitToScreen();
    if (eng::Node* max = find("landLayoutMax")) landMax_ = std::make_unique<LayoutLandMax>(*max);
    if (eng::Node* mid = find("landLayoutMid")) landMid_ = std::make_unique<LayoutLandMid>(*mid);
    if (eng::Node* trailing = find("trailing")) trailing->setVisible(false);
    // Must follow the creation of landMax_, or the red packet and record buttons would be left
    // out. showBaseRecord turns them on again.
    setButtonsEnabled(false);
    manor().requestManorData();
}

void ManorScene::fitToScreen() {
    // The layout's parts keep their places in proportion to the window, the top bar's along
    // its width; the background covers the whole window and the bar's runs its width.
    eng::Node* root = getResourceNode();
    if (!root) return;
    ccfix::autoAdaptiveChildren(*root);
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    if (eng::Node* bg = find("bg")) {
        // The larger ratio makes the picture cover both sides: a window of 1500 by 1334 gives 2
        // and 1, so the scale is 2 and the height overflows.
        bg->setScale(std::max(screen.width / kDesignWidth, screen.height / kDesignHeight));
    }
    eng::Node* top = find("Panel_top");
    if (!top) return;
    ccfix::autoAdaptiveChildren(*top, "width");
    top->setContentSize({screen.width, top->getContentSize().height});
    if (eng::Node* bar = find("topBg")) {
        bar->setContentSize({screen.width, bar->getContentSize().height});
    }
}

void ManorScene::onEnterTransitionFinish() {
    auto backdrop = tools::createShelterLayer(kBackdropOpacity);
    if (!backdrop) return;
    const eng::Size size = backdrop->getContentSize();
    backdrop->setPosition(-size.width / 2, -size.height / 2);
    // Order -1 draws the backdrop behind the children added at 0 or above.
    addChild(backdrop, -1);
}

ViewPtr ManorScene::openPopup(const std::string& path, const EventArgs& args, int depth) {
    ViewPtr view = G::app().createView(path, args);
    // A view that could not be created is not added, and the caller gets the null.
    if (view) addLayer(view, depth);
    return view;
}

void ManorScene::setButtonsEnabled(bool on) {
    for (const char* name : {"btnDrawMoney", "btnAGet", "btnMoreScientist"}) {
        if (auto* w = dynamic_cast<eng::Widget*>(find(name))) w->setTouchEnabled(on);
    }
    if (landMax_) landMax_->setButtonEnabled(on);
}

void ManorScene::showBaseRecord(const eng::Json& base) {
    const auto people = eng::json::getInt(base, "low_levs");
    if (landMax_) {
        landMax_->setLayoutTips(static_cast<int>(people));
        landMax_->setProgressBar(eng::json::getNumber(base, "manor_cash"));
    }
    if (auto* label = dynamic_cast<eng::Text*>(find("fontPeople")))
        tools::adaptFontWidth(*label, "徒弟:" + std::to_string(people) + "人", kPeopleWidth);
    showTopMoney();
    setButtonsEnabled(true);
}

void ManorScene::showApprentices() {
    if (landMid_) landMid_->setLandHeadItem(manor().getTwoUserData());
    // Asks about the whole apprentice list, not just the three plots, so the pulse can run for
    // someone listed only under more-apprentices.
    setCollectPulse(manor().isCanGetAllUserSkillValue());
}

void ManorScene::showTopMoney() {
    eng::Node* money = find("moneyNode");
    auto* label = money ? dynamic_cast<eng::Text*>(money->getChildByName("fontMoney")) : nullptr;
    if (!label) return;
    const double balance = G::MainGame().get<BaseDataMgr>().getRedEnvelopes();
    tools::adaptFontWidth(*label, ManorDataMgr::switchSkillUnit(balance) + "元", kMoneyWidth);
}

void ManorScene::showWallet(double amount) {
    if (landMax_) landMax_->setProgressBar(amount);
}

void ManorScene::onCollected(const std::string& kind, int index, bool fromPopup, double amount) {
    ManorDataMgr& mgr = manor();
    auto refresh = [] { manor().refreshWalletMoney(); };
    if (kind == "all") {
        // The manager clears the values and returns whose they were, in flags counted from 1. With
        // flags 2 and 4 set, one trail leaves plot 2 and one leaves the more-apprentices button.
        // Only the first carries the refresh, so the sound and the wallet update happen once.
        const ManorDataMgr::Flags flags = mgr.resetAllUserSkillValue(amount);
        bool first = true;
        for (int f = 1; f <= ManorDataMgr::kFlags; ++f) {
            if (!flags[static_cast<std::size_t>(f)]) continue;
            runTrail(f, false, first ? std::function<void()>(refresh) : nullptr);
            first = false;
        }
        // No flag was set, so no trail will bring the refresh; do it now.
        if (first) refresh();
        return;
    }
    mgr.resetUserSkillValue(kind, index, amount);
    // A collection made in the popup gets no trail, so the wallet is refreshed at once and the
    // amount is shown in a popup of its own.
    if (fromPopup) {
        refresh();
        openPopup("app.lobby.popui.qinlaozhi", EventArgs::of(amount, true));
    } else {
        runTrail(index, false, refresh);
    }
}

void ManorScene::onRebatePaid(int index) {
    runTrail(index, true, [] { manor().refreshWalletMoney(); });
    if (landMid_) landMid_->updateRewardBtnStatus(index);
}

std::shared_ptr<eng::ParticleSystem> ManorScene::takeTrail() {
    for (const auto& t : trails_) {
        // A hidden trail has finished its run and can be reused. The caller has to show it, or the
        // next call would hand out the same one.
        if (!t->isVisible()) return t;
    }
    auto made = eng::ParticleSystem::create(kTrailParticle);
    if (!made) return nullptr;
    // Free particles stay where they were emitted while the emitter moves on, which is what draws
    // the tail.
    made->setPositionType(eng::ParticleSystem::PositionType::FREE);
    made->setVisible(false);
    eng::Node* holder = find("nodeAction");
    (holder ? holder : getResourceNode())->addChild(made);
    trails_.push_back(made);
    return made;
}

void ManorScene::runTrail(int index, bool rebate, std::function<void()> ending) {
    if (ending) G::SoundMng().playEffect(kCollectSound);
    const eng::Vec2 to = landMax_ ? landMax_->getProgressBarWorldPos() : eng::Vec2{};
    // Stays at the origin when the part that should supply the start is absent.
    eng::Vec2 from;
    if (index <= LayoutLandMid::ITEM_COUNT) {
        if (landMid_) {
            from = rebate ? landMid_->getUserNodeRewardWorldPos(index)
                          : landMid_->getUserNodeSkillWorldPos(index);
        }
    } else if (eng::Node* more = find("btnMoreScientist")) {
        from = tools::getWorldPos(*more);
    }
    auto trail = takeTrail();
    // Without a particle system the ending still runs, so the wallet refresh is not lost with the
    // effect.
    if (!trail) {
        if (ending) ending();
        return;
    }
    eng::Node* parent = trail->getParent();
    // Positions and JumpTo work in the parent's space, while both ends are known in world
    // coordinates.
    const auto local = [parent](eng::Vec2 world) {
        return parent ? parent->getWorldToNodeTransform().apply(world) : world;
    };
    trail->stopAllActions();
    trail->setPosition(local(from));
    trail->setVisible(true);
    // A reused system has to be restarted to emit again.
    trail->resetSystem();
    // The ending runs after 0.8 seconds, on landing. The trail lingers 0.3 seconds more, and Hide
    // then returns it to the pool, so it is busy for about 1.1 seconds.
    trail->runAction(
        eng::Sequence::create({eng::JumpTo::create(kTrailSeconds, local(to), kTrailHeight, 1),
                               eng::CallFunc::create([ending = std::move(ending)] {
                                   if (ending) ending();
                               }),
                               eng::DelayTime::create(kTrailLinger), eng::Hide::create()}));
}

int ManorScene::trailsRunning() const {
    return static_cast<int>(std::count_if(trails_.begin(), trails_.end(),
                                          [](const auto& t) { return t->isVisible(); }));
}

void ManorScene::setCollectPulse(bool on) {
    // pulse_ is empty at first, so the first call takes effect even for false. Repeated calls with
    // the same value leave a running pulse undisturbed.
    if (pulse_ == on) return;
    pulse_ = on;
    eng::Node* button = find("btnAGet");
    if (!button) return;
    button->stopActionByTag(kPulseTag);
    // The pulse may have been stopped halfway through shrinking, so the full size is restored by
    // hand.
    button->setScale(1);
    if (!on) return;
    // One round takes 1.2 seconds: down to 0.9, then back to 1.
    auto pulse = eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(kPulseSeconds, kPulseScale),
                               eng::ScaleTo::create(kPulseSeconds, 1)}));
    pulse->setTag(kPulseTag);
    button->runAction(pulse);
}

}  // namespace fw
