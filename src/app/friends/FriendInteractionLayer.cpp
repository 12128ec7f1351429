/*
 * Shows the visited farm and turns the visitor's taps into requests to the data manager. The
 * farm's figures are read from the manager's record at each redraw, so that record has to be
 * loaded before the view is created. Steals come back as events heard in subscribe, while likes
 * and farm changes come back through callbacks that first check alive_. Moving on to another farm
 * reuses this same view: resetAfterChange clears what belonged to the old farm and draws the new
 * one. Button locks run on timed actions of this node, so stopping its actions also stops their
 * release.
 */
#include "app/friends/FriendInteractionLayer.h"

#include "G.h"
#include "app/friends/DogDataMgr.h"
#include "app/friends/FriendInteractionDataMgr.h"
#include "app/friends/FriendVisitEvents.h"
#include "app/friends/popTalkUi.h"
#include "app/lobby/GuideTipsView.h"
#include "app/lobby/popui/CongratulationsRedView.h"
#include "app/manager/LocalSettings.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/HeadIcon.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/PopupView.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/Random.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"
#include "mvc/AppEvents.h"

namespace fw {

using eng::Json;

namespace {

const RegisterView<FriendInteractionLayer> registration(FriendInteractionLayer::kPath);

// Marks the timed button release so that it can be stopped alone, without ending the quick steal
// unlock that runs on the same node.
constexpr int kReleaseTag = 0x51e1;
constexpr int kQuickTag = 0x51e2;
constexpr float kDogMix = 0.2f;
constexpr int kHarvestSound = 10009;
const eng::Color3B kWhite{255, 255, 255};
const eng::Color3B kGrey{150, 150, 150};

FriendInteractionDataMgr& visitMgr() {
    return G::MainGame().get<FriendInteractionDataMgr>();
}
const Json& farm() {
    return visitMgr().getOrchardInfo();
}
std::int64_t count(const char* key) {
    return eng::json::getInt(farm(), key);
}
std::string dogClip(std::string_view name) {
    return std::string(name);
}

eng::Size screen() {
    return eng::Director::getInstance()->getVisibleSize();
}

}  // namespace

FriendInteractionLayer::FriendInteractionLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onGoHome", [this](const HandlerCall&) { onGoHome(); });
    handle("onChange", [this](const HandlerCall&) { onChange(); });
    handle("onQuikSF", [this](const HandlerCall&) { onQuikSF(); });
    handle("onDianZan", [this](const HandlerCall&) { onDianZan(); });
    handle("onLiuYan", [this](const HandlerCall&) { onLiuYan(); });
    handle("onRule", [this](const HandlerCall&) { onRule(); });
}

// Takes a dotted path below the layout's root. The result is null when the layout is not loaded,
// the path leads nowhere or the node is no widget, so callers test it.
eng::Widget* FriendInteractionLayer::button(const char* name) const {
    eng::Node* root = getResourceNode();
    return root ? dynamic_cast<eng::Widget*>(root->getChildByPath(name)) : nullptr;
}

// Gives an empty string when there is no layout or no text node at the path.
std::string FriendInteractionLayer::text(const char* path) const {
    auto* t = dynamic_cast<eng::Text*>(getResourceNode() ? getResourceNode()->getChildByPath(path)
                                                         : nullptr);
    return t ? t->getString() : std::string();
}

void FriendInteractionLayer::onCreate(const EventArgs& /*args*/) {
    eng::Node* root = getResourceNode();
    if (!root) return;
    // The layout places its bars against the window's edges itself (its "fill" screen).
    auto blocker = tools::ShelterLayer::create(0, screen());
    // Lies behind the farm at order -1 and takes touches. Positions here count from the middle of
    // the window, so the lower left corner is minus half its size: (-360, -640) for a window of
    // 720 by 1280.
    blocker->setTouchEnabled(true);
    blocker->setPosition(-screen().width / 2, -screen().height / 2);
    addChild(blocker, -1);
    for (const char* bar : {"bottomBar", "headFriend"}) {
        if (eng::Node* n = root->getChildByName(bar)) n->setLocalZOrder(10);
    }
    scheduleUpdate([this](float) { moveClouds(); });
    lands_ = std::make_unique<FriendLandLayout>(root->getChildByPath("Node_land.landLayout"));
    // A tap only sends the steal; the plot is locked by the manager's kClickItem event, not here.
    lands_->setClickLandItemFunc([](int idx) { visitMgr().sendStealFruit(idx); });
    redraw();
    refreshTimes();
    firstVisitTip();
    // Comes after the plots are built and drawn, so events find them in place.
    subscribe();
    fly_ = FlyMessage::create(visitMgr().getFriendID(), true);
    fly_->setPosition(-screen().width / 2, screen().height / 2 - 80);
    addChild(fly_, 20);
}

void FriendInteractionLayer::subscribe() {
    std::weak_ptr<bool> alive = alive_;
    auto plot = [this](int idx) { return lands_ ? lands_->item(idx) : nullptr; };
    connections.push_back(G::app().on(kExitFOrchard, [this] { leave(); }));
    connections.push_back(G::app().on(kClickItem, [plot](int idx) {
        if (auto* it = plot(idx)) it->setAwardClickState(false);
    }));
    // The plot can be clicked again whether the steal worked or not, so the flag is left unread.
    connections.push_back(G::app().on(kStealItemState, [plot](int idx, bool) {
        if (auto* it = plot(idx)) it->setAwardClickState(true);
    }));
    connections.push_back(G::app().on(
        kStealFruitGold, [this](int idx, double coins, int pos) { showCoin(idx, coins, pos); }));
    connections.push_back(G::app().on(kUpdateAllTimes, [this] { refreshTimes(); }));
    connections.push_back(G::app().on(kReInitItem, [this](int idx) {
        if (lands_) lands_->refreshItem(idx);
    }));
    // The event brings only the plot number; its phase is looked up in the record by "idx", as the
    // position in the array need not match the plot.
    connections.push_back(G::app().on(kChangeStage, [plot](int idx) {
        if (auto* it = plot(idx)) {
            for (const Json& p : farm().value("info", Json::array())) {
                if (eng::json::getInt(p, "idx") == idx)
                    it->refreshAnimalStage(static_cast<int>(eng::json::getInt(p, "phase")));
            }
        }
    }));
    connections.push_back(G::app().on(kChangeDogState, [this] {
        if (patrol_) setDogLoop(*patrol_);
    }));
    connections.push_back(G::app().on(kCloseFriendPreSelectEffect, [plot](int idx) {
        if (auto* it = plot(idx)) it->closePreSelectEffect();
    }));
    connections.push_back(G::app().on(kPopRedBag, [this](double amount) {
        auto red = G::app().createView(CongratulationsRedView::kPath,
                                       EventArgs::of(amount, std::function<void()>([] {})));
        if (red && getResourceNode()) {
            getResourceNode()->addChild(red, 999);
            red->showView();
        }
    }));
    connections.push_back(G::app().on(
        kWatchGuangGao,
        [this](const NetReply& reply, const AdRequest& request) { onWatched(request, reply); }));
    // Time spent in the background makes the record stale, so an absence of kRefetchAway seconds
    // or more loads the farm again.
    connections.push_back(G::app().on(kOnApplicationBackgroundStayTime, [](double seconds) {
        if (seconds >= kRefetchAway) visitMgr().requstOrcharInfo();
    }));
}

// ---- the farm

void FriendInteractionLayer::redraw() {
    // The dog has to be built before its patrol state is applied: a new dog clears patrol_, which
    // tells applyPatrol to start the loop directly instead of playing a change.
    buildDog();
    applyPatrol(true);
    eng::Node* root = getResourceNode();
    if (auto* lv = dynamic_cast<eng::Text*>(root->getChildByPath("headFriend.Text_lv")))
        lv->setString("Lv." + std::to_string(count("level")));
    if (auto* name = dynamic_cast<eng::Text*>(root->getChildByPath("headFriend.Text_name")))
        name->setString(tools::subString(eng::json::getString(farm(), "name"), 5));
    if (auto* likes = dynamic_cast<eng::Text*>(root->getChildByPath("headFriend.Text_dz")))
        likes->setString(std::to_string(count("friend_thumbsup")));
    if (eng::Node* head = root->getChildByPath("headFriend.Image_head")) {
        auto clipped = tools::cacheClippingHeadIcon(
            head->self(), eng::json::getString(farm(), "headurl"), "common/box/head_da.png");
        if (clipped.clipNode) clipped.clipNode->setScale(0.8f);
    }
}

// Builds the dog only when its kind differs from the last one, so a redraw after a like does not
// restart its animation. The kind is noted even when no dog can be shown, and a missing "dogid"
// counts as EC_ErrorId, which means no dog.
void FriendInteractionLayer::buildDog() {
    const int kind = static_cast<int>(eng::json::getInt(farm(), "dogid", EC_ErrorId));
    if (dogKind_ && *dogKind_ == kind) return;
    if (dog_) dog_->removeFromParent();
    dog_.reset();
    // The state belonged to the old skeleton; left set, an equal state on the new farm would make
    // applyPatrol return early and the new dog would never start moving.
    patrol_.reset();
    dogKind_ = kind;
    eng::Node* place = getResourceNode()->getChildByPath("Node_land.Node_dog");
    const auto config =
        kind == EC_ErrorId ? std::nullopt : G::MainGame().get<DogDataMgr>().getDogConfigById(kind);
    if (!config || !place) return;
    // The layout's node only marks the spot: it is hidden, and the dog is added to its parent at
    // the same position.
    place->setVisible(false);
    dog_ = eng::SkeletonAnimation::create(config->spinePath + ".json", config->spinePath + ".atlas",
                                          1.f);
    // Blends these animation pairs over kDogMix seconds, so the dog does not jump from one pose to
    // the next.
    dog_->setMix(dogClip(EC_DogSpineAniName::Normal), dogClip(EC_DogSpineAniName::JustSleep),
                 kDogMix);
    dog_->setMix(dogClip(EC_DogSpineAniName::wake), dogClip(EC_DogSpineAniName::Normal), kDogMix);
    dog_->setMix(dogClip(EC_DogSpineAniName::Normal), dogClip(EC_DogSpineAniName::Normal), kDogMix);
    dog_->setPosition(place->getPosition());
    // Mirrors the dog from left to right.
    dog_->setScaleX(-1.f);
    place->getParent()->addChild(dog_, 5);
}

// Clearing the tracks drops an animation still playing or queued, so the loop starts at once.
void FriendInteractionLayer::setDogLoop(bool awake) {
    if (!dog_) return;
    dog_->clearTracks();
    dog_->setAnimation(
        0, awake ? dogClip(EC_DogSpineAniName::Normal) : dogClip(EC_DogSpineAniName::asleep), true);
}

// patrol_ is empty until a state has been applied to the current dog, and an unchanged state does
// nothing. The first state goes straight to its loop; a later change plays a passing animation
// first. The state is stored even without a dog.
void FriendInteractionLayer::applyPatrol(bool transition) {
    const bool awake = count("patrol") == 1;
    if (patrol_ && *patrol_ == awake) return;
    const bool first = !patrol_;
    patrol_ = awake;
    if (!dog_) return;
    if (first || !transition) {
        setDogLoop(awake);
        return;
    }
    // For a patrol going from 1 to 0, JustSleep plays once and asleep is queued behind it as the
    // loop; from 0 to 1 it is wake, then Normal.
    dog_->clearTracks();
    dog_->setAnimation(
        0, awake ? dogClip(EC_DogSpineAniName::wake) : dogClip(EC_DogSpineAniName::JustSleep),
        false);
    dog_->addAnimation(
        0, awake ? dogClip(EC_DogSpineAniName::Normal) : dogClip(EC_DogSpineAniName::asleep), true);
}

// The text shows only the visitor's own allowance, but the quick steal needs all three counts
// above zero. With 3, 0 and 5 the text says 3 while the button is grey and takes no touch.
void FriendInteractionLayer::refreshTimes() {
    eng::Node* root = getResourceNode();
    if (!root) return;
    if (auto* t = dynamic_cast<eng::Text*>(root->getChildByPath("timesSF.Text")))
        t->setString("剩余次数:" + std::to_string(count("new_steal_less")));
    const bool can = count("new_steal_less") > 0 && count("friend_stolen_less_for_me") > 0 &&
                     count("friend_stolen_less_for_all") > 0;
    if (eng::Widget* quick = button("bottomBar.btnStealFruitEx")) {
        quick->setTouchEnabled(can);
        quick->setColor(can ? kWhite : kGrey);
    }
}

// ---- stealing

void FriendInteractionLayer::onQuikSF() {
    eng::Widget* quick = button("bottomBar.btnStealFruitEx");
    if (!quick) return;
    // Blocks a second tap before the request goes out. The button is not simply switched on again
    // later: refreshTimes decides from the counts, so it stays off when none are left. The timer
    // runs whatever becomes of the request, and a coin label shown earlier calls refreshTimes too.
    quick->setTouchEnabled(false);
    auto unlock = eng::Sequence::create(
        {eng::DelayTime::create(kQuickLock), eng::CallFunc::create([this] { refreshTimes(); })});
    unlock->setTag(kQuickTag);
    runAction(unlock);
    visitMgr().sendAllStealFruit();
}

// Floats the stolen amount up from its plot. A plot without coins, or a number without a plot,
// shows nothing.
void FriendInteractionLayer::showCoin(int place, double coins, int position) {
    LobbyLandItem* plot = lands_ ? lands_->item(place) : nullptr;
    if (coins <= 0 || !plot) return;
    refreshTimes();
    auto label = eng::Node::create();
    auto icon = eng::Sprite::create("public/icongx_jb.png");
    icon->setScale(0.64f);
    auto amount =
        eng::Label::createWithTTF("+" + tools::formateScoreStr(coins), "fonts/ziti.ttf", 28);
    amount->setTextColor({237, 255, 216, 255});
    amount->enableOutline({27, 81, 7, 255}, 2);
    // The content size leaves out the node's scale, so the icon's width is multiplied by the same
    // 0.64 that was set above; the two must change together.
    const float iconW = icon->getContentSize().width * 0.64f;
    const float textW = amount->getContentSize().width;
    // Centres icon and text as one pair around the label's origin. With widths of 64 and 100 the
    // icon stands at -50 and the text at 32, so together they reach from -82 to 82.
    icon->setPosition(-(iconW + textW) / 2 + iconW / 2, 0);
    amount->setPosition(-(iconW + textW) / 2 + iconW + textW / 2, 0);
    label->addChild(icon);
    label->addChild(amount);
    label->setPosition(0, 100);
    // Stays hidden until its turn comes in the sequence below.
    label->setVisible(false);
    // The fade runs on the parent node; without cascading, the icon and the text would stay fully
    // visible.
    label->setCascadeOpacityEnabled(true);
    plot->node()->addChild(label, 100);
    // Remembered so that a change of farm can remove labels still floating; the reference is weak,
    // as a label removes itself when done.
    coins_.push_back(label);
    // Labels of one steal start kCoinStep apart: position 0 at once, position 2 after two steps. A
    // negative position counts as 0.
    label->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kCoinStep * static_cast<float>(std::max(0, position))),
         eng::CallFunc::create([] {
             if (G::hasFrame()) G::SoundMng().playSoundById(kHarvestSound);
         }),
         eng::Show::create(), eng::DelayTime::create(0.3f),
         eng::Spawn::create({eng::FadeOut::create(0.7f), eng::MoveBy::create(0.7f, {0, 40})}),
         eng::RemoveSelf::create()}));
}

// ---- likes, messages, rules

void FriendInteractionLayer::onDianZan() {
    // The answer may come after the view has left the screen; the weak pointer has expired by then
    // and the callback touches nothing.
    std::weak_ptr<bool> alive = alive_;
    visitMgr().sendThumbsup([this, alive](bool ok) {
        if (!ok || alive.expired()) return;
        // Brings the new like count onto the screen; the dog keeps playing, since its kind and
        // state have not changed.
        redraw();
        playLike();
    });
}

// Reuses a hidden like node and makes a new one only when all are still playing, so quick likes
// overlap without the list growing each time. The closing Hide is what gives a node back for
// reuse.
void FriendInteractionLayer::playLike() {
    eng::NodePtr like;
    for (const auto& n : likes_) {
        if (!n->isVisible()) like = n;
    }
    if (!like) {
        like = eng::LayoutLoader::createNode(kLikeLayout);
        addChild(like, 30);
        likes_.push_back(like);
    }
    const eng::Size s = screen();
    // The horizontal place is drawn from the left edge with 150 kept free on both sides, then
    // moved to the centred origin: a width of 720 gives 150 to 570, hence -210 to 210. The height
    // is not moved, so likes appear from the middle upwards.
    const auto x = eng::random().range(150, static_cast<std::int64_t>(s.width) - 150);
    const auto y = eng::random().range(0, static_cast<std::int64_t>(s.height / 4 - 50));
    like->setPosition(static_cast<float>(x) - s.width / 2, static_cast<float>(y));
    like->setVisible(true);
    // The last run ended faded out, so a reused node would stay invisible without this.
    like->setOpacity(255);
    like->setScale(0.3f);
    like->stopAllActions();
    like->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.3f, 1.f), eng::DelayTime::create(0.4f),
                               eng::FadeOut::create(0.4f), eng::Hide::create()}));
}

void FriendInteractionLayer::onLiuYan() {
    auto talk = G::app().createView(popTalkUi::kPath,
                                    EventArgs::of(visitMgr().getFriendID(), fly_ ? fly_ : nullptr));
    if (!talk) return;
    addLayer(talk, 999);
    talk->showView();
}

void FriendInteractionLayer::onRule() {
    // Built on the first call and kept; closing only hides it, so later calls show the same panel
    // again.
    if (!rules_) {
        rules_ = eng::LayoutLoader::createNode(kRuleLayout);
        if (auto* sv =
                dynamic_cast<eng::ScrollView*>(rules_->getChildByPath("Image_1.ScrollView_1")))
            sv->setScrollBarEnabled(false);
        if (auto* close = dynamic_cast<eng::Widget*>(rules_->getChildByPath("Image_1.Button_1"))) {
            close->addClickEventListener([this](eng::Node*) {
                if (G::hasFrame()) G::SoundMng().playEffect(kClickSound);
                eng::Node* panel = rules_->getChildByName("Image_1");
                // The panel is hidden in the callback, once the scaling is over, so that the
                // closing animation can be seen.
                tools::viewScaleAction(
                    panel, [this] { rules_->setVisible(false); }, 2);
            });
        }
        getResourceNode()->addChild(rules_, 1000);
    }
    // The panel is centred on its origin: it stands at the middle of the farm's window.
    const eng::Size area = getResourceNode()->getContentSize();
    rules_->setPosition(area.width / 2, area.height / 2);
    rules_->setVisible(true);
    tools::viewScaleAction(rules_->getChildByName("Image_1"));
}

void FriendInteractionLayer::firstVisitTip() {
    if (!G::hasLocalData() || !G::LocalData().getFriendHomeShow()) return;
    // Cleared before the tip is made, so the tip is tried once only, even if the view cannot be
    // created.
    G::LocalData().setFriendHomeShow(false);
    if (ViewPtr tip = makeFirstVisitTip()) addChild(tip, 1100);
}

ViewPtr FriendInteractionLayer::makeFirstVisitTip() {
    GuideTipsView::Params p;
    p.type = 1;
    p.mode = GuideTipsView::BLOCK_AND_GRAY;
    p.des = kTip;
    return G::app().createView(GuideTipsView::kPath, EventArgs::of(std::any(p)));
}

// ---- going home and moving on

void FriendInteractionLayer::lockButtons(const char* greyed, bool freeHome) {
    // Locks both bar buttons but greys only the one named, which is the one tapped. freeHome
    // leaves the way home open while the change button waits.
    eng::Widget* home = button("bottomBar.btnGoHome");
    eng::Widget* change = button("bottomBar.btnChange");
    if (home) home->setTouchEnabled(freeHome);
    if (change) change->setTouchEnabled(false);
    if (eng::Widget* g = button(greyed)) g->setColor(kGrey);
    // An older release still running would end this new lock too early, so only the latest one is
    // kept.
    stopAllActionsByTag(kReleaseTag);
    auto release = eng::Sequence::create(
        {eng::DelayTime::create(kHomeLock), eng::CallFunc::create([this] { freeButtons(); })});
    release->setTag(kReleaseTag);
    runAction(release);
}

// Restores both buttons whichever of them was greyed, so it fits every use of lockButtons.
void FriendInteractionLayer::freeButtons() {
    for (const char* name : {"bottomBar.btnGoHome", "bottomBar.btnChange"}) {
        if (eng::Widget* b = button(name)) {
            b->setTouchEnabled(true);
            b->setColor(kWhite);
        }
    }
}

void FriendInteractionLayer::onGoHome() {
    // Locks first, then asks the manager, whose kExitFOrchard event leads to leave().
    lockButtons("bottomBar.btnGoHome", false);
    visitMgr().outFriendsOrchard();
}

void FriendInteractionLayer::leave() {
    // The transition calls back later, when the view may already be gone, so it holds only a weak
    // reference.
    std::weak_ptr<eng::Node> self = weak_from_this();
    tools::changeSceneAction(
        [self] {
            if (auto s = self.lock()) s->removeFromParent();
        },
        {});
}

void FriendInteractionLayer::onChange() {
    lockButtons("bottomBar.btnChange", false);
    std::weak_ptr<bool> alive = alive_;
    visitMgr().ChangeFriendsOrchard([this, alive](bool ok) {
        if (alive.expired()) return;
        // From here the answer decides when the buttons come back: at once on failure, or through
        // a new lock after the transition.
        stopAllActionsByTag(kReleaseTag);
        if (!ok) {
            freeButtons();
            return;
        }
        // Covers the whole window above the view's other children, so nothing can be tapped while
        // the record is already the new farm's but the screen still shows the old one.
        changeBlock_ = tools::ShelterLayer::create(0, screen());
        changeBlock_->setTouchEnabled(true);
        changeBlock_->setPosition(-screen().width / 2, -screen().height / 2);
        addChild(changeBlock_, 2000);
        tools::changeSceneAction(
            [this, alive] {
                if (alive.expired()) return;
                if (changeBlock_) changeBlock_->removeFromParent();
                changeBlock_.reset();
                resetAfterChange();
                // Has to follow resetAfterChange, which stops every action of this node; a lock
                // set before it would lose its timed release and the change button would stay off.
                lockButtons("bottomBar.btnChange", true);
            },
            {});
    });
}

void FriendInteractionLayer::resetAfterChange() {
    // This also ends a pending quick steal unlock; refreshTimes below sets that button again from
    // the new farm's counts.
    stopAllActions();
    // Labels that have finished give no node here and are passed over.
    for (const auto& c : coins_) {
        if (auto n = c.lock()) n->removeFromParent();
    }
    coins_.clear();
    // The manager already holds the new farm, so all of these draw it. If the dog is of the same
    // kind, it stays and plays the change of its patrol state.
    redraw();
    refreshTimes();
    for (int i = 1; i <= FriendLandLayout::kPlots; ++i) lands_->refreshItem(i);
    G::app().notify(kClosePreSelectEffect);
    if (fly_) fly_->resetUser(visitMgr().getFriendID());
}

// The event also reaches this view for videos with other roles; those leave the tag empty and are
// ignored. "tagFid" names the farm the video was watched for, and the manager drops it when the
// visit has moved on.
void FriendInteractionLayer::onWatched(const AdRequest& request, const NetReply& reply) {
    if (!request || !request->is_object()) return;
    const auto role = eng::json::getInt(*request, "uiType", 0);
    const FriendInteractionDataMgr::OperateTag& tags = visitMgr().operateTag;
    std::optional<int> tag;
    if (role == kStealFruitRole) tag = tags.StealFruit;
    if (role == kStealWaterRole) tag = tags.StealWater;
    if (!tag) return;
    visitMgr().recvAdsForTimes(reply.data.value_or(Json()), *tag,
                               eng::json::getInt(*request, "tagFid"));
}

void FriendInteractionLayer::moveClouds() {
    auto* cloud = dynamic_cast<eng::Sprite*>(
        getResourceNode() ? getResourceNode()->getChildByPath("bg.Sprite_yun") : nullptr);
    if (!cloud) return;
    const float width = cloud->getContentSize().width;
    // Without a width the offset could not wrap and would grow without end.
    if (width <= 0) return;
    // Moves by a fixed step on each update, not by elapsed time. Subtracting the width instead of
    // setting zero keeps the remainder: at width 1000, an offset of 1000.5 goes on from 0.5.
    cloudOffset_ += kCloudSpeed;
    if (cloudOffset_ >= width) cloudOffset_ -= width;
    cloud->setPositionX(-cloudOffset_);
}

// ---- leaving

void FriendInteractionLayer::onExitTransitionStart() {
    // onCleanup calls this as well, so the flag makes sure that kDeleteFOrchard is raised once.
    if (gone_) return;
    gone_ = true;
    *alive_ = false;
    // Replacing the pointer frees the old flag, so weak copies held by waiting callbacks expire;
    // they test expired(), not the value.
    alive_ = std::make_shared<bool>(false);
    G::app().notify(kDeleteFOrchard);
}

// Runs the same farewell when no exit transition came first; otherwise gone_ turns it into
// nothing.
void FriendInteractionLayer::onCleanup() {
    onExitTransitionStart();
}

}  // namespace fw
