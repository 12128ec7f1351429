/*
 * Starts the game's first scene and turns host callbacks into events, sound changes and view
 * layout. A path becomes a view through the registry, the view becomes the root of a new scene,
 * and the director swaps that scene in; a weak pointer remembers it for later size changes. The
 * background and foreground callbacks work as a pair through a time stamp, where 0 means that no
 * stay is being measured.
 */
#include "mvc/AppBase.h"

#include <algorithm>
#include <stdexcept>

#include "G.h"
#include "app/lobby/LobbyFrame.h"
#include "app/manager/AdsTools.h"
#include "app/models/MainGame.h"
#include "app/tools/PlatformTips.h"
#include "app/widgets/SoundMng.h"
#include "config/NetConfig.h"
#include "config/WeChatTable.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/Texture.h"
#include "mvc/AppEvents.h"
#include "mvc/LogView.h"
#include "mvc/Toast.h"
#include "mvc/ToastText.h"
#include "mvc/ViewBase.h"

namespace fw {

namespace {
constexpr double kDefaultSplashSeconds = 10.0;
}  // namespace

AppBase::AppBase() = default;
AppBase::~AppBase() = default;

void AppBase::onCreate() {
    // The paths must be in place before the login scene is created, so that its resources can be
    // found.
    installSearchPaths();
    run(kLoginScenePath);
}

void AppBase::installSearchPaths() {
    auto& files = eng::FileUtils::getInstance();
    files.addSearchPath(files.getWritablePath() + "up/res/", true);
    files.addSearchPath("res/", false);
}

// ---- event bus

bool AppBase::notifyByName(const std::string& event, const Payload& payload) {
    return signals.emit(event, payload);
}

bool AppBase::haveListener(const EventKey& event) const {
    return signals.have(event);
}

void AppBase::notifyAI(const std::vector<Entry>& entries) {
    // The order of the entries is their priority: an entry with no listener falls through to the
    // next, and those after the first one heard are not raised.
    for (const auto& e : entries) {
        if (signals.emit(e.event, e.payload)) return;
    }
}

// ---- scenes and views

ViewPtr AppBase::createView(const std::string& path, const EventArgs& args) {
    const ViewFactory* factory = ViewRegistry::find(path);
    if (!factory) {
        // The same report as a view module that failed to load.
        const std::string msg = "module '" + path + "' not found:";
        const Json payload{{"packagename", path}, {"msg", msg}};
        // Listeners get the report before the exception leaves. The payload is a local object, so
        // its pointer must not be kept.
        eng::Director::getInstance()->getEventDispatcher().dispatchCustomEvent(kViewErrorEvent,
                                                                               &payload);
        throw std::runtime_error("AppBase:createView() - not found view \"" + path + "\"");
    }
    return (*factory)(ViewRegistry::nameFromPath(path), path, args);
}

ViewPtr AppBase::enterScene(const std::string& path, const std::string& transition, float seconds) {
    // Created first: if the path is unknown this throws, and the scene on screen stays as it is.
    ViewPtr view = createView(path);
    showWithScene(view, transition, seconds);
    return view;
}

void AppBase::showWithScene(const ViewPtr& view, const std::string& transition, float seconds) {
    eng::Director* director = eng::Director::getInstance();
    auto scene = eng::Scene::create(view->getViewName());
    scene->addChild(view);
    // A black band the size of the screen just above its top edge: nothing drawn past the
    // edge shows there.
    const eng::Size screen = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    auto cover = eng::LayerColor::create({0, 0, 0, 255}, screen.width, screen.height);
    cover->setName(kTopCoverName);
    cover->setPosition(origin.x, origin.y + screen.height);
    scene->addChild(cover, kTopCoverDepth);
    scene->setRootView(view);
    // Set before the swap takes place, so getRunningScene answers with the new scene at once. The
    // pointer is weak and does not keep a replaced scene alive.
    runningScene_ = scene;
    // Without a transition name the seconds are ignored and 0 is passed.
    director->replaceScene(scene, transition.empty() ? 0.f : seconds);
    // Once the old scene has gone (the swap happens at the start of the next frame), drop
    // the textures nothing uses any more.
    director->getScheduler().scheduleOnce(
        [](float) { eng::TextureRegistry::getInstance().removeUnusedTextures(); }, nullptr, 0.f,
        "");
}

eng::Scene* AppBase::getRunningScene() const {
    // The result is not owned: it is null once the scene is gone, and should be used at once
    // rather than stored.
    return runningScene_.lock().get();
}

// ---- toasts

void AppBase::showFadeOnTop(const Json& textOrCode, std::optional<float> holdSeconds,
                            const std::string& background, ToastDone done) {
    std::optional<std::string> text = toastText(textOrCode);
    // Nothing to show means no event and no toast, and `done` is not called.
    if (!text) return;
    notify(kCloseNetCover);
    Toast::show(*text, holdSeconds.value_or(Toast::kDefaultHoldSeconds), background,
                std::move(done));
}

// ---- in-app log

void AppBase::insertLogStr(const std::string& line) {
    if (line.empty()) return;
    tabLog_.push_back(line);
    // One line is added per call, so dropping one is enough to hold the limit: the 201st line
    // pushes out the first.
    if (tabLog_.size() > kMaxLogLines) tabLog_.pop_front();
}

void AppBase::showLogContent() {
    if (!eng::Director::getInstance()->getRunningScene()) return;
    // Made on first use and then kept for later calls.
    if (!logView_) logView_ = std::make_unique<LogView>();
    logView_->show(tabLog_);
}

// ---- WeChat

// The row of the install channel (row 1 for a channel without one).
std::string AppBase::getWxAppId() const {
    return G::process().wechat->row(tools::getCSJChannel()).appId;
}
std::string AppBase::getWxAppSecret() const {
    return G::process().wechat->row(tools::getCSJChannel()).appSecret;
}

// ---- host life cycle

void AppBase::applicationDidEnterBackground() {
    // A repeated call must not run the hooks again or move the time stamp forward, which would
    // shorten the measured stay.
    if (background_) return;
    background_ = true;
    if (G::hasFrame()) {
        // The loop runs over a copy, so a hook may change the list itself. Hooks run even when
        // AppStoreReview is set; the rest of this method does not.
        auto hooks = G::MainGame().onback;
        for (auto& hook : hooks) {
            if (hook) hook();
        }
    }
    if (G::NetConfig().AppStoreReview) return;
    notify(kEnterBackGround, true);
    backgroundStamp_ = eng::clock().wall();
    PlatformTips::popIosNotify();
    G::SoundMng().applicationDidEnterBackground();
}

void AppBase::applicationWillEnterForeground() {
    // Cleared before the early return, so the next move to the background is handled even when
    // this return is skipped.
    background_ = false;
    if (G::NetConfig().AppStoreReview || backgroundStamp_ == 0.0) return;
    // A device clock set back while away would give a negative stay.
    double away = std::max(0.0, eng::clock().wall() - backgroundStamp_);
    // Resetting the stamp makes a second foreground call without a background call between them do
    // nothing.
    backgroundStamp_ = 0.0;
    G::SoundMng().applicationWillEnterForeground();
    notify(kOnApplicationBackgroundStayTime, away);
    if (auto* lobby = G::MainGame().lobbyFrame.get()) lobby->timeTicket(away);
    // The limit itself counts: with no SplashTime set, a stay of 10 seconds starts the splash and
    // 9.9 does not. Open ads are closed first.
    if (away >= G::NetConfig().SplashTime.value_or(kDefaultSplashSeconds)) {
        tools::closeAds();
        tools::startSplash();
    }
    eng::Director::getInstance()->setFrameSize(eng::Director::getInstance()->getFrameSize());
    notify(kEnterBackGround, false);
}

void AppBase::applicationScreenSizeChanged() {
    eng::Director* d = eng::Director::getInstance();
    d->setFrameSize(d->getFrameSize());
    eng::Scene* scene = getRunningScene();
    if (!scene) return;
    // Every view is placed before the root view adapts, so adaptiveView works on positions that
    // fit the new size. Only the root gets that call.
    placeViews(*scene);
    if (auto* view = dynamic_cast<ViewBase*>(scene->getRootView())) view->adaptiveView();
}

void AppBase::placeViews(eng::Node& node) {
    // A parent is placed before its children. Plain nodes are walked through too, so a view nested
    // below one is still reached.
    if (auto* view = dynamic_cast<ViewBase*>(&node)) view->placeOnScreen();
    for (const eng::NodePtr& child : node.getChildren()) placeViews(*child);
}

}  // namespace fw
