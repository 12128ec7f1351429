/*
 * Builds popups in their hidden state, animates them open and closed, and puts the scene-change
 * curtain on the running scene. show and hide both go through animate, which scales the layout
 * while it fades the whole widget, so the dark layer fades but keeps its size. Each animation adds
 * its own TouchBlocker to the popup's list, where it stays until the fade ends or the popup leaves
 * the screen.
 */
#include "app/tools/PopupView.h"

#include "app/tools/Utilities.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutLoader.h"
#include "mvc/ViewBase.h"
#include "mvc/ViewRegistry.h"

namespace fw::tools {

namespace {

constexpr const char* kCurtainPath = "app.lobby.popui.ChangeSceneLayer";
constexpr const char* kCurtainName = "ChangeSceneLayer";
constexpr int kCurtainDepth = 9999;

}  // namespace

PopupWidget::PopupWidget() {
    ignoreSize_ = false;
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    setContentSize(screen);
    setCascadeOpacityEnabled(true);
    layer_ = eng::LayerColor::create({0, 0, 0, 255}, screen.width, screen.height);
    layer_->setOpacity(kLayerOpacity);
    addProtectedChild(layer_, -1);
}

PopupWidgetPtr PopupWidget::create(const std::string& layoutFile) {
    auto popup = std::make_shared<PopupWidget>();
    popup->node_ = eng::LayoutLoader::createNode(layoutFile);
    eng::Node& node = *popup->node_;
    // The centre anchor makes the layout grow and shrink about the popup's middle instead of a
    // corner.
    node.setAnchorPoint({0.5f, 0.5f});
    node.setIgnoreAnchorPointForPosition(false);
    const eng::Size size = popup->getContentSize();
    node.setPosition(size.width / 2, size.height / 2);
    popup->addChild(popup->node_);
    // This is the state a finished hide leaves as well, so show starts from the same point on a
    // new popup and on a reused one.
    node.setScale(0.f);
    popup->setOpacity(0);
    popup->setEnabled(false);
    popup->setVisible(false);
    return popup;
}

void PopupWidget::animate(eng::FiniteActionPtr layoutAction, eng::FiniteActionPtr fade,
                          std::function<void()> atEnd) {
    auto blocker = std::make_unique<TouchBlocker>();
    // The raw pointer only tells this animation's blocker from others in the list. It is compared
    // and not dereferenced, so it may outlast a blocker that onExit has cleared.
    TouchBlocker* held = blocker.get();
    blockers_.push_back(std::move(blocker));
    node_->runAction(std::move(layoutAction));
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // Only the fade reports the end, so the layout action has to be equally long: both last T1 +
    // T2, about 0.386 seconds.
    runAction(eng::Sequence::create({std::move(fade), eng::CallFunc::create([weak, held, atEnd] {
                                         auto self = weak.lock();
                                         if (!self) return;
                                         auto& popup = static_cast<PopupWidget&>(*self);
                                         // The blocker goes before atEnd runs, so the callback no
                                         // longer has this animation's hold on touches and may
                                         // start another animation with its own blocker.
                                         std::erase_if(popup.blockers_, [held](const auto& b) {
                                             return b.get() == held;
                                         });
                                         atEnd();
                                     })}));
}

void PopupWidget::show(std::function<void()> done) {
    // The end callback can use a plain `this` because animate calls it only while it holds a
    // locked pointer to the popup.
    animate(eng::Sequence::create(
                {eng::ScaleTo::create(T1, kOverscale), eng::ScaleTo::create(T2, 1.f)}),
            eng::FadeIn::create(T1 + T2), [this, done] {
                setEnabled(true);
                if (done) done();
            });
    setVisible(true);
}

void PopupWidget::hide(std::function<void()> done) {
    animate(eng::Sequence::create(
                {eng::ScaleTo::create(T2, kOverscale), eng::ScaleTo::create(T1, 0.f)}),
            eng::FadeOut::create(T1 + T2), [this, done] {
                setVisible(false);
                if (done) done();
            });
    setEnabled(false);
}

void PopupWidget::clickHide(eng::Widget* sender) {
    if (sender) playPressButtonSound();
    hide();
}

void PopupWidget::onExit() {
    // A popup taken off the screen mid-animation must not leave the screen blocked.
    blockers_.clear();
    Widget::onExit();
}

PopupWidgetPtr createPopupView(const std::string& layoutFile, eng::Node* parent,
                               std::optional<int> z, std::optional<int> tag) {
    auto popup = PopupWidget::create(layoutFile);
    // Without a parent the popup is neither placed nor owned by a node, so the caller has to keep
    // the returned pointer.
    if (parent) {
        const eng::Size size = parent->getContentSize();
        popup->setPosition(size.width / 2, size.height / 2);
        if (tag) {
            parent->addChild(popup, z.value_or(0), *tag);
        } else {
            parent->addChild(popup, z.value_or(0));
        }
    }
    return popup;
}

void changeSceneAction(std::function<void()> current, std::function<void()> next) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    // The old curtain is removed before the lookup, so it disappears even when no view is
    // registered under the path; in that case neither new callback is called.
    scene->removeChildByName(kCurtainName);
    const ViewFactory* factory = ViewRegistry::find(kCurtainPath);
    if (!factory) return;
    ViewPtr curtain = (*factory)(ViewRegistry::nameFromPath(kCurtainPath), kCurtainPath,
                                 EventArgs::of(std::move(current), std::move(next)));
    curtain->setName(kCurtainName);
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    // The visible origin is added because the visible area need not begin at (0, 0).
    curtain->setPosition(eng::Director::getInstance()->getVisibleOrigin() +
                         eng::Vec2{screen.width / 2, screen.height / 2});
    scene->addChild(curtain, kCurtainDepth);
}

}  // namespace fw::tools
