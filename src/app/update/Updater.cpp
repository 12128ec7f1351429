/*
 * Drives the start-up road as a chain of asynchronous steps: consent where needed, a network
 * check, the start-up document, a second network check with the splash, then the update step in
 * HotUpdate. launchGame ends the road and builds the application frame. Callbacks hold a weak
 * pointer and most also test finished_, so an answer that comes after the updater is gone or done
 * has no effect. While the document is being fetched, attempts_, position_, reciveLoadFirst and
 * gaveUp_ decide together whether an answer still counts and which address is asked next.
 */
#include "app/update/Updater.h"

#include "Entry.h"
#include "G.h"
#include "Log.h"
#include "app/lobby/popui/popPrivacyLayer.h"
#include "app/network/ChannelApply.h"
#include "app/update/UpdateFiles.h"
#include "app/update/UpdaterPlatform.h"
#include "app/update/VellHttp.h"
#include "config/NetConfig.h"
#include "config/StartupDocument.h"
#include "engine/base/Random.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"
#include "engine/ui/SpriteFrame.h"
#include "engine/ui/Texture.h"
#include "mvc/AppBase.h"
#include "mvc/ViewRegistry.h"

namespace fw {

namespace {

constexpr int kConsentServerChoice = 4;
// Its absence marks a run without an advert; openSplash writes it for the following runs.
constexpr const char* kSplashMarker = "channelPackage.json";

eng::Scheduler& scheduler() {
    return eng::Director::getInstance()->getScheduler();
}

}  // namespace

// These addresses serve until onDocument replaces them with those of the accepted document.
// HotUpdate gets a plain reference to this object, not shared ownership.
Updater::Updater() : hotUpdate_(std::make_shared<HotUpdate>(*this)) {
    const NetConfig& cfg = G::NetConfig();
    configVellUrl = cfg.configVellUrl;
    updateServerUrl = cfg.updateServerUrl;
    exeUrl = cfg.exeUrl;
    enableUpdate = eng::platform::target() != eng::platform::kWindows;
}

Updater::~Updater() {
    if (auto* director = eng::Director::peekInstance()) {
        director->getScheduler().unscheduleAllForTarget(this);
    }
    // An unfinished updater may still be the application LaunchUpdater::run gave the host, so the
    // host is pointed at the app, or at nothing, before this object goes.
    if (!finished_) {
        if (auto* host = eng::Host::getInstance()) {
            host->setApplication(G::hasApp() ? &G::app() : nullptr);
        }
    }
}

// Runs `fn` only while the updater lives and the road is unfinished, which is why callers may
// capture a bare `this`. Each timer gets a name of its own from the counter, and all have this
// object as target, so launchGame and the destructor can drop them together.
void Updater::after(float seconds, std::function<void()> fn) {
    std::weak_ptr<Updater> weak = weak_from_this();
    scheduler().scheduleOnce(
        [weak, fn = std::move(fn)](float) {
            auto self = weak.lock();
            if (self && !self->finished_) fn();
        },
        this, seconds, "step" + std::to_string(++timers_), weak);
}

// ---- the road

void Updater::run() {
    const NetConfig& cfg = G::NetConfig();
    if (cfg.connetServer <= 0) {
        log("LaunchUpdater: LAN server, straight to the game");
        launchGame();
        return;
    }
    screens_.clearScene();
    screens_.showStartImage();
    if (cfg.connetServer == kConsentServerChoice && !UpdateFiles::markerExists(kConsentMarker)) {
        showConsent();
        return;
    }
    networkCheckStep();
}

void Updater::showConsent() {
    log("LaunchUpdater: privacy consent");
    ViewPtr view;
    if (G::hasApp()) {
        view = G::app().createView(popPrivacyLayer::kPath);
    } else if (const ViewFactory* make = ViewRegistry::find(popPrivacyLayer::kPath)) {
        view =
            (*make)(ViewRegistry::nameFromPath(popPrivacyLayer::kPath), popPrivacyLayer::kPath, {});
    }
    // The cast also gives null for an empty view, so a view that was not made and one of the wrong
    // type both end here.
    auto* popup = dynamic_cast<popPrivacyLayer*>(view.get());
    if (!popup) {
        log_error("LaunchUpdater: no consent popup");
        return;
    }
    eng::Size win = eng::Director::getInstance()->getWinSize();
    view->setPosition(win.width / 2, win.height / 2);
    screens_.getRunningScene().addChild(view);
    popup->showView();
    std::weak_ptr<Updater> weak = weak_from_this();
    // The road goes on only from this callback, which leads to networkCheckStep, where the consent
    // marker is written.
    popPrivacyLayer::setAgreeCallBack([weak] {
        if (auto self = weak.lock(); self && !self->finished_) self->networkCheckStep();
    });
}

void Updater::checkNetworkConnected(std::function<void(const std::string&)> callback) {
    std::weak_ptr<Updater> weak = weak_from_this();
    UpdaterPlatform::checkNetworkConnected(
        [weak, callback = std::move(callback)](const std::string& up) {
            auto self = weak.lock();
            if (self && !self->finished_) callback(up);
        });
}

// Any answer other than "true" counts as no network. One failure is not shown to the player: the
// check is repeated after kNetworkRetrySeconds, and only a second failure opens the box. The box
// keeps `retry` beyond the guards used here, so callers pass one that checks the updater itself.
void Updater::checkTwice(std::function<void()> up, std::function<void()> retry) {
    checkNetworkConnected([this, up, retry](const std::string& first) {
        log("LaunchUpdater: network", first);
        if (first == "true") {
            up();
            return;
        }
        after(kNetworkRetrySeconds, [this, up, retry] {
            checkNetworkConnected([this, up, retry](const std::string& second) {
                if (second == "true") {
                    up();
                } else {
                    screens_.popTipMsgBox(kNetworkTip, retry);
                }
            });
        });
    });
}

void Updater::networkCheckStep() {
    // Written before the network is tried, so that the consent is kept even if this run never gets
    // a connection.
    UpdateFiles::writeMarker(kConsentMarker, "isAgree", "true");
    std::weak_ptr<Updater> weak = weak_from_this();
    auto guard = [weak](void (Updater::*step)()) {
        return [weak, step] {
            if (auto self = weak.lock(); self && !self->finished_) ((*self).*step)();
        };
    };
    checkTwice(guard(&Updater::loadFirstVell), guard(&Updater::networkCheckStep));
}

// ---- the start-up document

void Updater::loadFirstVell() {
    attempts_ = 0;
    position_ = 0;
    isFirstLogin = !UpdateFiles::markerExists(HotUpdate::kFirstRunMarker);
    requestAttempt();
    startWatchdog();
}

// Puts the attempt on the scheduler, so it does not run inside the HTTP answer or watchdog tick
// that asked for it.
void Updater::requestAttempt() {
    after(0, [this] { attempt(); });
}

void Updater::attempt() {
    if (reciveLoadFirst || gaveUp_) return;
    // With a limit of 3, three calls fetch and the fourth gives up. Refused documents and watchdog
    // requests draw on the same count.
    if (++attempts_ > kDocumentAttempts) {
        // From now on late answers are ignored: the box stays the last word.
        gaveUp_ = true;
        stopWatchdog();
        log("LaunchUpdater: no start-up document after", kDocumentAttempts, "attempts");
        downFileErrorFunc();
        return;
    }
    // Without addresses there is nothing to fetch, and fetchDocument would divide by zero. The
    // watchdog keeps calling until the limit is reached.
    if (configVellUrl.empty()) return;
    fetchDocument(position_, true);
}

// One attempt tries at most two addresses. With three addresses and position_ at 2, a failure
// moves it to (2 + 1) % 3 = 0 and fetches from there with `retryOnFailure` false. If that fails
// too, nothing happens until the watchdog asks for the next attempt, which starts at 0.
void Updater::fetchDocument(std::size_t position, bool retryOnFailure) {
    const std::string url = configVellUrl[position % configVellUrl.size()];
    log("LaunchUpdater: start-up document from", url);
    std::weak_ptr<Updater> weak = weak_from_this();
    VellHttp::getUrl(
        url,
        [weak](const std::string& text) {
            if (auto self = weak.lock(); self && !self->finished_) self->onDocument(text);
        },
        [weak, retryOnFailure] {
            auto self = weak.lock();
            if (!self || self->finished_ || !retryOnFailure || self->reciveLoadFirst ||
                self->gaveUp_) {
                return;
            }
            // The next address, in this attempt and for the next one.
            self->position_ = (self->position_ + 1) % self->configVellUrl.size();
            self->fetchDocument(self->position_, false);
        });
}

void Updater::onDocument(const std::string& text) {
    // A slow request can still be open when the watchdog starts another, so several answers may
    // come; the first accepted one wins.
    if (reciveLoadFirst || gaveUp_) return;
    NetConfig& cfg = G::NetConfig();
    std::int64_t serial = 0;
    if (auto why = StartupDocument::accept(text, cfg, StartupDocument::keptSerial(), &serial)) {
        log_error("LaunchUpdater: start-up document refused:", *why);
        requestAttempt();
        return;
    }
    // The serial is kept only once the document is accepted, and is handed to accept() on later
    // runs. Failing to keep it does not stop the road.
    if (!StartupDocument::keepSerial(serial)) log_error("LaunchUpdater: cannot keep the serial");
    reciveLoadFirst = true;
    stopWatchdog();
    updateServerUrl = cfg.updateServerUrl;
    apkUrl = cfg.apkUrl;
    exeUrl = cfg.exeUrl;
    configVellUrl = cfg.configVellUrl;
    log("LaunchUpdater: start-up document accepted");
    log("updateServerUrl", updateServerUrl);
    log("downloadUrl", cfg.downloadUrl);
    log("apkUrl", apkUrl);
    log("exeUrl", exeUrl);
    log("configVellUrl", eng::Json(configVellUrl).dump());
    startGame();
}

// Asks for another attempt each time the summed ticks exceed kWatchdogSeconds, then counts from 0
// again. It covers requests that never answer as well as attempts whose addresses both failed, and
// runs until a document is accepted, the attempts run out or the game is launched.
void Updater::startWatchdog() {
    stopWatchdog();
    watchdogSum_ = 0;
    std::weak_ptr<Updater> weak = weak_from_this();
    watchdog_ = scheduler().schedule(
        [weak](float dt) {
            auto self = weak.lock();
            if (!self || self->finished_) return;
            self->watchdogSum_ += dt;
            if (self->watchdogSum_ > kWatchdogSeconds) {
                self->watchdogSum_ = 0;
                self->requestAttempt();
            }
        },
        this, 1.f, eng::Scheduler::kRepeatForever, 1.f, false, "watchdog", weak);
}

void Updater::stopWatchdog() {
    // 0 means no timer, so stopping twice does no harm.
    if (watchdog_) scheduler().unschedule(watchdog_);
    watchdog_ = 0;
}

// ---- after the document

void Updater::startGame() {
    G::ChannelApply().requestChannelApply(E_NotifyTypes::Activate);
    loadSplashUI();
}

void Updater::loadSplashUI() {
    splashNetworkCheck();
}

void Updater::splashNetworkCheck() {
    std::weak_ptr<Updater> weak = weak_from_this();
    auto next = [weak] {
        auto self = weak.lock();
        if (!self || self->finished_) return;
        const NetConfig& cfg = G::NetConfig();
        // The flags are read after the document was accepted. Either one skips the splash and
        // loadUIFunc and goes straight to the update.
        if (cfg.AppStoreReview || cfg.AndroidReview) {
            self->doUpdate();
            return;
        }
        self->openSplash(
            [weak] {
                if (auto s = weak.lock()) s->screens_.loadUIFunc();
            },
            [weak](const std::string&) {
                if (auto s = weak.lock(); s && !s->finished_) s->doUpdate();
            });
    };
    checkTwice(next, [weak] {
        if (auto self = weak.lock(); self && !self->finished_) self->splashNetworkCheck();
    });
}

void Updater::openSplash(std::function<void()> show, std::function<void(const std::string&)> next) {
    eng::Director::getInstance()->getEventDispatcher().cancelAllTouches();
    float delay = static_cast<float>(G::NetConfig().DelayEnterTime);
    // Must be read before the marker is written below; the other way round, the first run would
    // already show the advert.
    bool armed = UpdateFiles::markerExists(kSplashMarker);
    UpdateFiles::writeMarker(kSplashMarker, "isFirst", "false");
    if (!armed || eng::platform::target() == eng::platform::kWindows) {
        show();
        next("true");
        return;
    }
    log("LaunchUpdater: splash advert");
    UpdaterPlatform::showSplashAdvert(G::NetConfig().splashPlacement());
    // The advert reports nothing back here: the road goes on after DelayEnterTime, whatever the
    // advert does.
    after(delay, [show = std::move(show), next = std::move(next)] {
        show();
        next("true");
    });
}

void Updater::doUpdate() {
    log("LaunchUpdater: update step");
    hotUpdate_->doUpdate();
}

void Updater::downFileErrorFunc() {
    // Unlike the box in checkTwice, this one offers no retry; its action ends the app.
    screens_.popTipMsgBox(kNetworkTip, [] { UpdaterPlatform::endApp(); });
}

void Updater::launchGame() {
    if (finished_) return;
    // Set before the clean-up, so that callbacks still on their way find the road finished, and a
    // second call returns at once.
    finished_ = true;
    stopWatchdog();
    scheduler().unscheduleAllForTarget(this);
    screens_.removeEventListener();
    reciveLoadFirst = false;
    // The update screen goes before the two purges, so that images only it used can count as
    // unused.
    screens_.removeUpdateScreen();
    eng::SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    eng::TextureRegistry::getInstance().removeUnusedTextures();
    log("LaunchUpdater: launchGame");
    G::dropFrame();
    G::startFrame();
    // From the device's source, as at the entry: seeds taken from the clock would repeat
    // the draws of every client started in the same second.
    Entry::seedRandom(eng::deviceRandom);
}

// ---- host callbacks

void Updater::applicationDidEnterBackground() {
    // On a first start the host can call this before any app exists.
    if (G::hasApp()) G::app().applicationDidEnterBackground();
}

void Updater::applicationWillEnterForeground() {
    if (G::hasApp()) G::app().applicationWillEnterForeground();
}

void Updater::applicationScreenSizeChanged() {
    // The resolution comes first because the view is then fitted to it.
    screens_.applyDesignResolution();
    screens_.adaptiveView();
}

}  // namespace fw
