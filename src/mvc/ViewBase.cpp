/*
 * Carries a view from loading its layout to leaving the scene: widget callbacks are bound by name
 * while the layout loads, and adverts, actions and subscriptions are released on exit. Every
 * handler lookup uses a single table, tbEvent_ when set and handlers_ otherwise, never a mix. A
 * shared_ptr must own the view before construct runs, because the widget callbacks reach it
 * through weak_from_this and do nothing if that is empty. All closing paths meet in closeWith,
 * which removes the view from its parent.
 */
#include "mvc/ViewBase.h"

#include <exception>
#include <stdexcept>

#include "G.h"
#include "Log.h"
#include "app/manager/AdsTools.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/MarqueeData.h"
#include "app/models/MainGame.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/PopupAnimation.h"
#include "app/widgets/RollBarWidget.h"
#include "app/widgets/SoundMng.h"
#include "config/NetConfig.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/Texture.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

constexpr int kTouchEnded = static_cast<int>(eng::Widget::TouchEventType::ENDED);
constexpr int kMarqueeDepth = 999;
constexpr int kLotteryLines = 5;

bool isCongratulation(const std::string& name) {
    return name == "CongratulationsRedView" || name == "CongratulationsView";
}

// Tests the frame and its game first, so the answer is no while either is absent.
bool guideRunning() {
    if (!G::hasFrame() || !G::frame().mainGame) return false;
    return G::MainGame().get<BaseDataMgr>().isGuide;
}

void playClickSound() {
    if (G::hasFrame() && G::frame().soundMng) G::SoundMng().playEffect(ViewBase::kClickSound);
}

}  // namespace

ViewBase::ViewBase(std::string name, std::string path)
    : viewName_(std::move(name)), path_(std::move(path)) {
    // A tint given to a screen (the guide dims the lobby) reaches the views inside it.
    setCascadeColorEnabled(true);
    // Passes the sender on so closeWith can disable the tapped button. This entry is found only
    // while tbEvent_ is unset.
    handle("closeView", [this](const HandlerCall& c) { closeView(c.sender); });
}

ViewBase::~ViewBase() {
    releaseConnections();
}

// Adapts the function to the table's signature by dropping the view argument. Register before the
// layout loads: bindWidget copies the handler it finds then, so later changes do not reach widgets
// already bound.
void ViewBase::handle(const std::string& name, std::function<void(const HandlerCall&)> fn) {
    handlers_[name] = [fn = std::move(fn)](ViewBase&, const HandlerCall& call) { fn(call); };
}

void ViewBase::construct(const EventArgs& args) {
    isHaveEndPop = false;
    // Set before the layout loads, since bindWidget picks its table from it.
    tbEvent_ = EVENT_FILE;
    if (!RESOURCE_FILENAME.empty()) createResourceNode(RESOURCE_FILENAME);
    placeOnScreen();
    log("打开界面_name:", viewName_, path_);
    // A failure in onCreate is reported and the view stays with whatever was built so far. A
    // layout that fails to load, above, is not caught here and reaches the caller.
    try {
        onCreate(args);
    } catch (const std::exception& e) {
        std::string traceback = eng::reportError("onCreate of " + viewName_, e.what());
        if (G::hasApp()) G::app().insertLogStr(traceback);
    } catch (...) {
        std::string traceback = eng::reportError("onCreate of " + viewName_, "unknown failure");
        if (G::hasApp()) G::app().insertLogStr(traceback);
    }
    tools::adMarks().isHaveInnerAds = false;
}

void ViewBase::createResourceNode(const std::string& file) {
    // A second load replaces the first. Resetting the pointer as well means a failing load leaves
    // no layout rather than a detached one.
    if (ui_) {
        ui_->removeFromParent();
        ui_.reset();
    }
    try {
        // The callback runs during loading, when ui_ is not yet assigned, so bindWidget must not
        // rely on it.
        ui_ = eng::LayoutLoader::createNode(file, [this](eng::Node& node) {
            if (auto* widget = dynamic_cast<eng::Widget*>(&node)) bindWidget(*widget);
        });
    } catch (const eng::LayoutError& e) {
        log_error(e.what());
        throw std::runtime_error("ViewBase:createResoueceNode() - load resouce node from file \"" +
                                 file + "\" failed");
    }
    addChild(ui_);
}

// Chooses by exact name, then by the table's "onButtonClickedEvent" entry, then by the method of
// that name, but the method only when tbEvent_ is unset. With tbEvent_ set and neither entry
// present, the widget stays unbound.
void ViewBase::bindWidget(eng::Widget& widget) {
    const std::string& name = widget.getCallbackName();
    if (name.empty()) return;
    const HandlerTable& table = tbEvent_ ? *tbEvent_ : handlers_;
    Handler handler;
    if (auto it = table.find(name); it != table.end() && it->second) {
        handler = it->second;
    } else if (auto fb = table.find("onButtonClickedEvent"); fb != table.end() && fb->second) {
        handler = fb->second;
    } else if (!tbEvent_) {
        handler = [](ViewBase& v, const HandlerCall& c) { v.onButtonClickedEvent(c.sender); };
    } else {
        return;
    }
    // The view owns its widgets through ui_, so a strong pointer in their callbacks would keep it
    // alive for ever. Locking it at each call also holds the view while a handler closes it.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    tools::bindWidgetCallback(
        widget, [weak, handler](eng::Widget* sender, std::optional<int> state) {
            auto self = weak.lock();
            if (!self) return;
            // A negative tag mutes the click. With a touch state, only the end of the touch
            // sounds, so one tap clicks once; the handler still runs for every state.
            if (sender && sender->getTag() >= 0 && (!state || *state == kTouchEnded))
                playClickSound();
            handler(static_cast<ViewBase&>(*self), HandlerCall{sender, state, {}});
        });
}

// Prefers the layout's "nodePopup" child, then the layout, then the view itself. What goes under
// the layout leaves with it when another is loaded.
void ViewBase::addLayer(const eng::NodePtr& node, int z) {
    if (!node) return;
    eng::Node* parent = ui_ ? ui_.get() : this;
    if (ui_) {
        if (eng::Node* popup = ui_->getChildByName("nodePopup")) parent = popup;
    }
    parent->addChild(node, z);
}

// Runs a handler without a widget, so the sender is null and the state empty. Unlike bindWidget it
// has no fallback: a missing name throws, which hasEventFunc can rule out beforehand.
void ViewBase::callEventFunc(const std::string& name, const EventArgs& args) {
    const HandlerTable& table = tbEvent_ ? *tbEvent_ : handlers_;
    auto it = table.find(name);
    if (it == table.end() || !it->second) {
        throw std::runtime_error("ViewBase:callEventFunc() - no handler \"" + name + "\"");
    }
    it->second(*this, HandlerCall{nullptr, std::nullopt, args});
}

std::vector<std::string> ViewBase::getHandlerNames() const {
    const HandlerTable& table = tbEvent_ ? *tbEvent_ : handlers_;
    std::vector<std::string> out;
    for (const auto& [name, handler] : table) {
        // Skips names with an empty function, in agreement with hasEventFunc.
        if (handler) out.push_back(name);
    }
    return out;
}

bool ViewBase::hasEventFunc(const std::string& name) const {
    const HandlerTable& table = tbEvent_ ? *tbEvent_ : handlers_;
    auto it = table.find(name);
    return it != table.end() && it->second;
}

// ---- closing

void ViewBase::closeView(eng::Widget* sender) {
    closeWith(sender, {});
}
void ViewBase::closeView(std::function<void()> then) {
    closeWith(nullptr, std::move(then));
}

// Clearing each flag makes a repeat harmless: closeWith calls this, and so does the exit that
// follows.
void ViewBase::closeAdverts() {
    if (isShowBanner) {
        tools::closeBannerAds();
        isShowBanner = false;
    }
    if (isShowNative) {
        tools::closeAds();
        isShowNative = false;
    }
}

void ViewBase::closeWith(eng::Widget* sender, std::function<void()> then) {
    // finish may run at once and drop the last other owner, yet members are still read below.
    auto keep = shared_from_this();
    if (auto marquee = marqueeLayer.lock()) marquee->setVisible(false);
    // Stops a second tap from starting another close during the animation.
    if (auto* button = dynamic_cast<eng::Button*>(sender)) button->setTouchEnabled(false);
    stopAllActions();
    closeAdverts();

    std::weak_ptr<eng::Node> weak = weak_from_this();
    // The callback runs while the view is still attached. It may remove the view itself, hence the
    // lock afterwards.
    auto finish = [weak, then] {
        if (then) then();
        if (auto self = weak.lock()) self->removeFromParent();
    };
    // These views, and those without a layout, close at once with no animation.
    if (isCongratulation(viewName_) || !ui_) {
        finish();
    } else {
        int kind = tools::getEndNode(*ui_) ? 3 : 2;
        tools::viewScaleAction(ui_.get(), finish, kind);
    }
    // Asked for without waiting for finish; the guide, the configuration and the view's own flag
    // can each prevent it.
    if (!guideRunning() && !G::NetConfig().HideAds && !NotShowAds) tools::playInnerAds();
}

void ViewBase::clearResouece() {
    eng::TextureRegistry::getInstance().removeUnusedTextures();
}

// ---- life cycle

void ViewBase::placeOnScreen() {
    if (ui_) eng::fitToScreen(*this, *ui_);
}

void ViewBase::onEnter() {
    Node::onEnter();
    // Where the view was added is known only now: a popup opened in a layer away from the
    // window's corner still opens on the window.
    placeOnScreen();
}

void ViewBase::onEnterTransitionFinish() {
    if (ui_) tools::viewScaleAction(ui_.get(), {}, static_cast<int>(tools::ScaleKind::Open));
}

void ViewBase::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    // The hook may close the view, so a reference is held until it returns.
    auto keep = shared_from_this();
    eng::guarded("view entered", [this] { onEnterTransitionFinish(); });
}

void ViewBase::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    auto keep = shared_from_this();
    // The hook comes before the releases, so it still finds its subscriptions in place.
    eng::guarded("view leaving", [this] { onExitTransitionStart(); });
    stopAllActions();
    closeAdverts();
    releaseConnections();
}

void ViewBase::releaseConnections() {
    // Every subscription, not only those before the first gap: a later one left registered
    // would call into a view that no longer exists.
    auto held = std::move(connections);
    // A moved-from vector has no guaranteed content. Clearing it leaves nothing for the
    // destructor's call to remove again.
    connections.clear();
    for (const auto& s : held) s.remove();
}

void ViewBase::cleanup() {
    Node::cleanup();
    eng::guarded("view destroyed", [this] { onCleanup(); });
}

// ---- marquee

RollBarWidget* ViewBase::addMarquee() {
    return addMarquee(MarqueeOptions{});
}

RollBarWidget* ViewBase::addMarquee(const MarqueeOptions& o) {
    eng::Node* parent = o.obj ? o.obj : (ui_ ? ui_.get() : this);
    // The callback needs the bar, but the bar is created from options that already contain the
    // callback. This shared slot is filled after creation, and its weak pointer keeps the bar from
    // owning itself.
    auto holder = std::make_shared<std::weak_ptr<RollBarWidget>>();
    std::weak_ptr<eng::Node> view = weak_from_this();
    const int itype = o.itype;
    RollBarWidget::Options options;
    options.uiType = o.itype;
    options.bAutoHide = o.bAutoHide;
    options.sysModel = o.sysModel;
    options.rollModel = o.rollModel;
    options.lineCount = o.lineCount;
    options.showSize = o.showSize;
    options.lineOffsetH = o.lineOffsetH;
    options.callback = [holder, view, itype](int sysModel) {
        if (sysModel == 2) return;
        // These lines arrive through a callback, by which time the bar or the view may be gone, so
        // both are checked. Other types are read at once.
        if (itype == kLotteryLines) {
            MarqueeData::getMarqueeLotto([holder, view](const eng::Json& lines) {
                auto bar = holder->lock();
                if (bar && !view.expired()) bar->setRollBarMessage(lines);
            });
            return;
        }
        if (auto bar = holder->lock()) bar->setRollBarMessage(MarqueeData::getMarqueeData(itype));
    };
    auto bar = RollBarWidget::create(std::move(options));
    *holder = bar;
    parent->addChild(bar, kMarqueeDepth);
    bar->setPosition(o.pos);
    // The parent owns the bar; the returned pointer lasts only as long as the bar does.
    return bar.get();
}

}  // namespace fw
