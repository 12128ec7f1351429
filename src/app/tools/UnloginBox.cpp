/*
 * Shows and removes the loading overlay, raises the boxes whose OK ends the login, and passes
 * toasts to the phone or the application. No pointer to the overlay is kept: each call looks it up
 * by name in the running scene. Both boxes share endingBox and differ in the function that OK
 * runs. Callbacks given to closeLoading and delayRun run inside eng::guarded.
 */
#include "app/tools/UnloginBox.h"

#include "G.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/public/LoadingView.h"
#include "app/tools/MessageBox.h"
#include "app/update/LaunchUpdater.h"
#include "engine/base/ErrorTrap.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"
#include "mvc/AppBase.h"

namespace fw::tools {

namespace {

eng::Scene* runningScene() {
    return eng::Director::getInstance()->getRunningScene();
}

void call(const char* what, const std::function<void()>& fn) {
    if (fn) eng::guarded(what, fn);
}

// The box of both kinds: the stop code first, then a box whose OK runs `onOkay`.
void endingBox(const std::string& text, const std::string& title, std::optional<int> style,
               std::optional<int> stopCode, void (*onOkay)()) {
    // G::NetClient is reached only while a frame exists; without one the stop code is dropped and
    // the box still opens.
    if (stopCode && G::hasFrame()) G::NetClient().isStopServer(*stopCode);
    const bool okOnly = !style || *style == BtnOkay;
    MessageBox::Title heading;
    if (!title.empty()) heading = title;
    MessageBox::show(
        [okOnly, onOkay](std::optional<bool> result) {
            // The answer has three states, and only an explicit true counts as OK. Returning false
            // lets the box close, while true keeps it open.
            if (result == std::optional<bool>{true}) {
                onOkay();
                return false;
            }
            return okOnly;  // the only way on is OK
        },
        nullptr, text, heading, style);
}

void logOut() {
    // Without a frame or its mainGame there is no session to end, so OK merely closes the box.
    if (G::hasFrame() && G::frame().mainGame) G::MainGame().onLoginOut();
}

// The text a toast shows: the text itself, or a record's "str".
std::optional<std::string> toastText(const eng::Json& info) {
    const eng::Json* text = &info;
    if (info.is_object()) {
        auto it = info.find("str");
        if (it == info.end()) return std::nullopt;
        text = &*it;
    }
    if (!text->is_string()) return std::nullopt;
    const std::string& s = text->get_ref<const std::string&>();
    // Text made only of blanks counts as missing, so showToast answers false instead of showing an
    // empty toast.
    if (s.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    return s;
}

// Only the address is used, as the scheduler target of delayRun; the value has no meaning.
const char kDelayRunTarget = 0;

}  // namespace

// ---- the loading overlay

LoadingView* loadingView() {
    eng::Scene* scene = runningScene();
    if (!scene) return nullptr;
    // A child of that name but of another type also gives nullptr.
    return dynamic_cast<LoadingView*>(scene->getChildByName(kLoadingName));
}

bool getLoading() {
    return loadingView() != nullptr;
}

void loading(std::optional<float> closeSeconds, std::optional<float> delay,
             std::function<void()> callback) {
    // The old overlay is closed first because both carry the same name, and loadingView returns a
    // single child. This happens even when no scene is running, in which case the new callback is
    // dropped without being called.
    closeLoading();
    eng::Scene* scene = runningScene();
    if (!scene) return;
    auto view = ViewBase::make<LoadingView>(
        "LoadingView", LoadingView::kPath,
        EventArgs::of(LoadingView::Options{closeSeconds.value_or(kLoadingCloseSeconds), false,
                                           std::move(callback),
                                           delay.value_or(kLoadingDelaySeconds)}));
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    // The visible area need not start at zero: origin (0, 60) with size 720 x 1280 puts the centre
    // at (360, 700).
    view->setPosition(eng::Director::getInstance()->getVisibleOrigin() +
                      eng::Vec2{size.width / 2, size.height / 2});
    scene->addChild(view, kLoadingDepth, kLoadingName);
}

void closeLoading(std::function<void()> done) {
    if (LoadingView* view = loadingView()) {
        view->closeView(std::nullopt, [done] { call("closeLoading", done); });
        return;
    }
    call("closeLoading", done);
}

// ---- the boxes that end the login

void UnloginBox(const std::string& text, const std::string& title, std::optional<int> style,
                std::optional<int> stopCode) {
    endingBox(text, title, style, stopCode, &logOut);
}

void RestartBox(const std::string& text, const std::string& title, std::optional<int> style,
                std::optional<int> stopCode) {
    endingBox(text, title, style, stopCode, &reStartApp);
}

// The order matters: the log-out runs while the scene still has its children, then they are all
// removed, a loading overlay included, and the updater starts on an emptied scene. Without
// mainGame the log-out is skipped but the restart goes on.
void reStartApp() {
    if (G::hasFrame() && G::frame().mainGame) G::MainGame().onLoginOut(true);
    if (eng::Scene* scene = runningScene()) scene->removeAllChildren();
    LaunchUpdater::run();
}

// ---- toast and delayed call

void showToast(const eng::Json& info, ToastCallback callback) {
    const std::optional<std::string> text = toastText(info);
    if (!text) {
        if (callback) eng::guarded("showToast", [&] { callback(false); });
        return;
    }
    eng::NativeBridge& bridge = eng::NativeBridge::get();
    // Android receives a string, either the whole record as JSON text or the bare text. iOS
    // receives a JSON object, so the bare text "hi" is wrapped as {"str": "hi"}. The application's
    // own toast takes just the text, even from a record.
    switch (eng::platform::target()) {
        case eng::platform::kAndroid:
            bridge.callAndroid("showToast", {info.is_object() ? info.dump() : *text},
                               [callback](const std::string& reply) {
                                   if (callback) callback(reply);
                               });
            return;
        case eng::platform::kIPhone:
        case eng::platform::kIPad:
            bridge.callIos("showToast", info.is_object() ? info : eng::Json{{"str", *text}});
            return;
        default:
            if (!G::hasApp()) return;
            G::app().showFadeOnTop(*text, std::nullopt, {}, [callback] {
                if (callback) callback(nullptr);
            });
    }
}

void delayRun(float seconds, std::function<void(float)> callback) {
    if (!callback) return;
    // The scheduler's own argument is ignored, because the callback is promised the delay that was
    // asked for.
    eng::Director::getInstance()->getScheduler().scheduleOnce(
        [seconds, callback](float) { eng::guarded("delayRun", [&] { callback(seconds); }); },
        &kDelayRunTarget, seconds, {});
}

}  // namespace fw::tools
