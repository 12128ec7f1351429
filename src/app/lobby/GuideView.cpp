/*
 * Plays the guide as a chain of delayed steps: start takes the current row, doStep shows it, and a
 * tap or the OK button leads to onContinue, which clears the target and later asks for the next
 * row, until an end row or the end flag reaches endFinish. A listener on the gray panel judges
 * each touch and lets through those meant for the lit widget. The view keeps its own copy of the
 * row but only a weak reference to the target, which belongs to another screen. What a step wants
 * shown is kept in flags apart from waiting_, so a popup can hide the step and give it back
 * unchanged.
 */
#include "app/lobby/GuideView.h"

#include "G.h"
#include "app/language/UiText.h"
#include "app/lobby/LobbyFrame.h"
#include "app/lobby/LobbyTools.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/manager/GuideDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/MessageBox.h"
#include "app/tools/NodeTools.h"
#include "app/tools/UnloginBox.h"
#include "app/widgets/RichTextFormat.h"
#include "app/widgets/SoundMng.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/SpriteFrame.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<GuideView> registration(GuideView::kPath);

constexpr int kFrontDepth = 10;
// Marks the pending second voice on the resource node, so that playVoice can find it and stop it.
constexpr int kSecondVoiceTag = 0x6d01;
constexpr const char* kRichName = "guideRichText";
constexpr const char* kFont = "fonts/ziti.ttf";
constexpr const char* kPopupLayer = "Node_popup";

bool sheetLoaded() {
    static const bool loaded =
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(GuideView::kSheet);
    return loaded;
}

}  // namespace

GuideView::GuideView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    sheetLoaded();
    // The links are copied once, here; a lobby frame made later is not picked up, though the owner
    // may still replace both functions.
    LobbyLinks links = G::hasFrame() && G::frame().mainGame && G::MainGame().lobbyFrame
                           ? G::MainGame().lobbyFrame->links()
                           : LobbyLinks::defaults();
    isGuide = links.isGuide;
    clearGuide = links.clearGuide;
}

GuideDataMgr& GuideView::data() const {
    return G::MainGame().get<GuideDataMgr>();
}

void GuideView::onCreate(const EventArgs& args) {
    if (const auto* cb = args.get<std::function<void()>>(0)) callBack_ = *cb;
    eng::Node* ui = getResourceNode();
    // Without a layout nothing is wired: no touch listener, no OK button and no popup watch.
    if (!ui) return;
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    panel_ = ui->getChildByName("Panel_gray");
    if (panel_) {
        panel_->setLocalZOrder(-1);
        // The panel's own widget touch is off because the listener attached to it below takes the
        // touches instead.
        if (auto* w = dynamic_cast<eng::Widget*>(panel_)) w->setTouchEnabled(false);
        listener_ = eng::TouchListener::create();
        listener_->setSwallowTouches(true);
        std::weak_ptr<eng::Node> weak = weak_from_this();
        // A false answer, when the view is gone or the step waits, leaves the touch to whatever
        // lies beneath.
        listener_->onTouchBegan = [weak](eng::Touch& t) {
            auto self = weak.lock();
            return self && static_cast<GuideView&>(*self).onPress(t);
        };
        listener_->onTouchEnded = [weak](eng::Touch& t) {
            if (auto self = weak.lock()) static_cast<GuideView&>(*self).onRelease(t);
        };
        eng::Director::getInstance()->getEventDispatcher().addTouchListenerWithSceneGraphPriority(
            listener_, panel_);
    }
    finger_ = ui->getChildByName("FileNode_cArrow");
    tip_ = ui->getChildByName("Node_tip");
    if (finger_) {
        finger_->setLocalZOrder(kFrontDepth);
        finger_->setVisible(false);
    }
    if (tip_) {
        tip_->setLocalZOrder(kFrontDepth);
        // On a screen 720 high the tip sits at 360 - 220 = 140.
        tip_->setPosition(screen.width / 2, screen.height / 2 - kTipBelowCentre);
        tip_->setVisible(false);
        ok_ = tip_->getChildByName("Button_ok");
    }
    if (auto* ok = dynamic_cast<eng::Button*>(ok_)) {
        ok->loadTextures(kOkImage, kOkImage, kOkImage);
        // Hidden and dead until doStep meets a step of the TipButton kind.
        ok->setVisible(false);
        ok->setTouchEnabled(false);
        std::weak_ptr<eng::Node> weak = weak_from_this();
        ok->addClickEventListener([weak](eng::Node* sender) {
            auto self = weak.lock();
            if (!self) return;
            G::SoundMng().playEffect(kClickSound);
            // The button switches itself off so that a double tap cannot advance two steps; doStep
            // switches it on again when a step needs it.
            if (auto* b = dynamic_cast<eng::Widget*>(sender)) b->setTouchEnabled(false);
            static_cast<GuideView&>(*self).onContinue();
        });
    }
    // Popups come and go without telling the guide, so their layer is looked at on each update.
    scheduleUpdate([this](float) { watchPopups(); });
}

// Only visible views directly inside the popup layer count, and only when the parent is a view
// with that layer. A step without a target waits under any such popup.
bool GuideView::popupOver() const {
    auto* lobby = dynamic_cast<const ViewBase*>(getParent());
    const eng::Node* root = lobby ? lobby->getResourceNode() : nullptr;
    const eng::Node* layer = root ? root->getChildByName(kPopupLayer) : nullptr;
    if (!layer) return false;
    const auto node = target();
    for (const eng::NodePtr& child : layer->getChildren()) {
        if (!child->isVisible() || !dynamic_cast<const ViewBase*>(child.get())) continue;
        bool pointedAt = false;
        // Climbs from the target to the root. When the climb passes through this popup, the step
        // points into it and goes on; a second popup beside it still makes the step wait.
        for (const eng::Node* n = node.get(); n && !pointedAt; n = n->getParent())
            pointedAt = n == child.get();
        if (!pointedAt) return true;
    }
    return false;
}

void GuideView::watchPopups() {
    const bool over = popupOver();
    // Acts on a change only, so the parts are not set again on each update.
    if (over == waiting_) return;
    waiting_ = over;
    showParts();
}

// The shown flags are left untouched while a popup covers the step, so when it goes the same parts
// come back.
void GuideView::showParts() {
    if (tip_) tip_->setVisible(tipShown_ && !waiting_);
    if (finger_) finger_->setVisible(fingerShown_ && !waiting_);
    if (ok_) ok_->setVisible(okShown_ && !waiting_);
}

void GuideView::onExitTransitionStart() {
    if (listener_ && eng::Director::peekInstance())
        eng::Director::getInstance()->getEventDispatcher().removeTouchListener(listener_);
    listener_.reset();
}

void GuideView::start() {
    const GuideStep* row = data().getCurStep();
    if (!row) return;
    // Set before the delay so that current() already answers. isClick_ is still false on a fresh
    // guide, so a tap during the delay advances nothing.
    guideInfo_ = *row;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // The delayed call carries its own copy of the row and does not depend on the pointer staying
    // valid.
    const GuideStep first = *row;
    lobby::delayCall(*this, static_cast<float>(row->disTime), [weak, first] {
        if (auto self = weak.lock()) static_cast<GuideView&>(*self).doStep(&first);
    });
}

// For these plots a press passes without a hit test and a release never advances the step; it
// waits for the farm's "refreshGuide".
bool GuideView::isPlotKey() const {
    if (!guideInfo_) return false;
    const std::string& key = guideInfo_->widget;
    return key == "LandLayout_item" || key == "LandLayout_harvest" || key == "LandLayout_speed";
}

void GuideView::doStep(const GuideStep* row) {
    if (!row) return;
    // Everything below reads this copy, so the caller's row need not live on.
    guideInfo_ = *row;
    const GuideStep& step = *guideInfo_;
    // An end row only ends the guide; its text, widget and voice are not used.
    if (step.isEnd) {
        endFinish();
        return;
    }
    isClick_ = true;
    UIWidget_.reset();
    touchRect_ = false;
    // A step without a widget leaves touchRect_ false, and onRelease then skips its hit test.
    if (!step.widget.empty()) {
        if (auto node = data().getStepWidget(step.widget)) {
            UIWidget_ = node;
            touchRect_ = true;
            lightTarget(node, step.widget);
        } else {
            // The named widget is not registered. After the message the step goes on without a
            // target: no finger, and a TapWidget step accepts no tap.
            tools::UnloginBox(std::string(tools::getTextById(kNetLostText).value_or("")), {},
                              BtnOkay, kNetLostStopCode);
        }
    }
    auto node = target();
    fingerShown_ = false;
    if (step.clickType == GuideStep::TapWidget && node) showFinger(node);
    okShown_ = step.clickType == GuideStep::TipButton;
    if (auto* ok = dynamic_cast<eng::Widget*>(ok_)) ok->setTouchEnabled(okShown_);
    tipShown_ = false;
    if (!step.des.empty()) showTip(step.des);
    // Asked only now because the answer depends on the new target. The flags are complete by then,
    // so showParts never flashes a part over a popup.
    waiting_ = popupOver();
    showParts();
    if (!step.voice.empty()) playVoice(step);
}

// Two keys name a button inside a box, and the whole box is lit: the parent for one, the
// grandparent for the other. For other keys the node and its direct children are lit, not deeper
// ones.
void GuideView::lightTarget(const std::shared_ptr<eng::Node>& node, const std::string& key) {
    if (key == "FruitsBookUnlockLayer") {
        if (auto* box = node->getParent()) lobby::setLight(*box, lobby::kLit);
        return;
    }
    if (key == "Congratulations_ok") {
        eng::Node* box = node->getParent() ? node->getParent()->getParent() : nullptr;
        if (box) lobby::setLight(*box, lobby::kLit);
        return;
    }
    lobby::setLight(*node, lobby::kLit);
    for (const auto& child : node->getChildren()) lobby::setLight(*child, lobby::kLit);
}

void GuideView::showFinger(const std::shared_ptr<eng::Node>& node) {
    eng::Node* ui = getResourceNode();
    if (!finger_ || !ui) return;
    const eng::Node* parent = node->getParent();
    const eng::Vec2 world =
        parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    // The target lives in another node tree, so its position goes through world space; a target at
    // x 300 in this layout puts the finger at 290.
    eng::Vec2 p = ui->convertToNodeSpace(world);
    p.x -= 10;
    finger_->setPosition(p);
    fingerShown_ = true;
    lobby::playFromStart(finger_, true);
}

void GuideView::showTip(const std::string& des) {
    if (!tip_) return;
    eng::Node* bubble = tip_->getChildByName("FileNode_tip");
    eng::Node* holder = bubble ? bubble->getChildByName("Node_2") : nullptr;
    if (holder) {
        if (auto* t1 = bubble->getChildByName("Text_1")) t1->setVisible(false);
        if (auto* t2 = holder->getChildByName("Text_2")) t2->setVisible(false);
        // Each step makes a new label; without this the texts of earlier steps would pile up in
        // the bubble.
        holder->removeChildByName(kRichName);
        RichTextFormat::setFont(kFont);
        auto label =
            RichTextFormat::create(30, 580.f, std::nullopt, 32.f, 32.f, eng::Color3B::black());
        label->setName(kRichName);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setData(des);
        label->setPosition(0, 20);
        holder->addChild(label);
        holder->setVisible(true);
    }
    tipShown_ = true;
    lobby::playThenLoop(bubble, "animation0", "animation1");
}

void GuideView::playVoice(const GuideStep& row) {
    eng::Node* ui = getResourceNode();
    // Stops a second voice still waiting from the first step, which would otherwise talk over this
    // one when the player is quick.
    if (ui) ui->stopActionByTag(kSecondVoiceTag);
    SoundMng& sound = G::SoundMng();
    // Tests whether an id was stored, not whether it is nonzero.
    if (audioId_) sound.stopEffect(audioId_);
    audioId_ = sound.playEffect(row.voice);
    if (row.guideId != 1 || !ui) return;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    eng::Action* later = lobby::delayCall(*ui, kSecondVoiceDelay, [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto& guide = static_cast<GuideView&>(*self);
        // Storing the new id lets the next step stop this clip too.
        guide.audioId_ = G::SoundMng().playEffect(kSecondVoice);
    });
    if (later) later->setTag(kSecondVoiceTag);
}

bool GuideView::onPress(eng::Touch& touch) {
    // Under a popup the step waits: the popup takes the touch.
    if (waiting_) return false;
    // An earlier press may have turned swallowing off, so each press starts with it on.
    listener_->setSwallowTouches(true);
    bContains_ = false;
    if (!guideInfo_) return true;
    const GuideStep& step = *guideInfo_;
    // Only the OK button moves such a step on; the touch is claimed and dropped.
    if (step.clickType == GuideStep::TipButton || step.isEnd) return true;
    if (step.clickType == GuideStep::TapWidget) {
        auto node = target();
        if (!touchRect_ || !isClick_ || !node) return true;
        bContains_ = isPlotKey() || tools::hitTestNode(node.get(), touch.getLocation());
        // The tap must also reach the lit widget, which does its own work while the release moves
        // the guide on.
        if (bContains_) listener_->setSwallowTouches(false);
        return true;
    }
    // The remaining click kinds accept a press anywhere.
    bContains_ = true;
    return true;
}

void GuideView::onRelease(eng::Touch& touch) {
    if (!isClick_) return;
    if (isPlotKey()) return;
    // Press and release must both hit, so sliding off the widget cancels the tap. This also binds
    // a tap-anywhere step that names a registered widget.
    if (touchRect_) {
        auto node = target();
        bContains_ = bContains_ && node && tools::hitTestNode(node.get(), touch.getLocation());
    }
    if (!bContains_) return;
    onContinue();
    // Further taps count for nothing until the next doStep sets the flag again.
    isClick_ = false;
}

void GuideView::clearTarget() {
    if (auto node = target()) lobby::setLight(*node, lobby::kContainer);
    UIWidget_.reset();
    touchRect_ = false;
    tipShown_ = fingerShown_ = okShown_ = false;
    showParts();
}

// The two delays run side by side, not one after the other: with no argument and a row delay of
// 0.5 the target is cleared at 0 and the next step comes at 0.5. A `disTime` longer than the row's
// delay would clear the next step's target instead.
void GuideView::onContinue(std::optional<float> disTime, bool isEnd) {
    if (!isGuide || !isGuide()) return;
    if (!guideInfo_) return;
    if (guideInfo_->widget == "FruitsBookLayer") G::app().notify(kFruitsBookLayerClose);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    lobby::delayCall(*this, disTime.value_or(0.f), [weak] {
        if (auto self = weak.lock()) static_cast<GuideView&>(*self).clearTarget();
    });
    lobby::delayCall(*this, static_cast<float>(guideInfo_->disTime), [weak, isEnd] {
        auto self = weak.lock();
        if (!self) return;
        auto& guide = static_cast<GuideView&>(*self);
        if (isEnd) {
            guide.endFinish();
        } else {
            // The next row is asked for only when the delay is over; a null row shows nothing.
            guide.doStep(guide.data().getNextStep());
        }
    });
}

void GuideView::endFinish() {
    // Cleared first, so that isGuide, when it reads the same flag, turns away any later
    // onContinue.
    if (clearGuide) clearGuide();
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto ended = eng::CallFunc::create([weak] {
        auto self = weak.lock();
        if (self && static_cast<GuideView&>(*self).callBack_)
            static_cast<GuideView&>(*self).callBack_();
    });
    // The callback stands before the removal, so it runs while the overlay is still in the scene.
    runAction(
        eng::Sequence::create({eng::DelayTime::create(0.f), ended, eng::RemoveSelf::create()}));
}

}  // namespace fw
