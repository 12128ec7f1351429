// The application object `app`: the event bus, scene and view creation by path, the
// toasts, the in-app log, the WeChat identifiers of the install channel, and the host's
// life-cycle callbacks (background, foreground, screen size).
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/Host.h"
#include "engine/scene/Scene.h"
#include "mvc/EventArgs.h"
#include "mvc/HasSignals.h"
#include "mvc/ViewRegistry.h"

namespace fw {

class LogView;

class AppBase : public HasSignals, public eng::Application {
  public:
    static constexpr std::size_t kMaxLogLines = 200;
    static constexpr const char* kLoginScenePath = "app.login.LoginScene";
    // The engine event sent when a view cannot be made; its payload is a Json object with
    // `packagename` (the path) and `msg`.
    static constexpr const char* kViewErrorEvent = "__vell_runerror_notify__";

    AppBase();
    ~AppBase() override;

    // The start of the application: search paths, then the login scene.
    virtual void onCreate();
    // The application's part of the search list: the update directory's resources first,
    // the built-in resources last.
    void installSearchPaths();

    // ---- event bus (how to declare, raise and hear an event: mvc/Event.h)
    template <class... Ps>
    void notify(const Event<Ps...>& event, const std::type_identity_t<Ps>&... values) {
        signals.emit(event, values...);
    }
    template <class... Ps>
    bool notifyState(const Event<Ps...>& event, const std::type_identity_t<Ps>&... values) {
        return signals.emit(event, values...);
    }
    // Raises an event known only by its name; the payload is checked against the name's
    // declaration. True when at least one listener heard it.
    bool notifyByName(const std::string& event, const Payload& payload = {});
    bool haveListener(const EventKey& event) const;
    // Emits the entries in order and stops after the first one somebody heard.
    // The entries are made with `kEvent.entry(values...)`.
    using Entry = EventEntry;
    void notifyAI(const std::vector<Entry>& entries);

    // ---- scenes and views
    // Creates the view registered under the path; throws when there is none.
    ViewPtr createView(const std::string& path, const EventArgs& args = {});
    ViewPtr enterScene(const std::string& path, const std::string& transition = {},
                       float seconds = 0.f);
    ViewPtr run(const std::string& path) { return enterScene(path); }
    // Puts the view into a new scene, with a black band over the area just above the
    // screen, and runs it.
    static constexpr int kTopCoverDepth = 999;
    static constexpr const char* kTopCoverName = "topCover";
    void showWithScene(const ViewPtr& view, const std::string& transition = {},
                       float seconds = 0.f);
    eng::Scene* getRunningScene() const;

    // ---- toasts
    // Shows a short notice: a text, or a hint code (a number, or "17", or "17:[a][b]").
    using ToastDone = std::function<void()>;
    void showFadeOnTop(const Json& textOrCode, std::optional<float> holdSeconds = std::nullopt,
                       const std::string& background = {}, ToastDone done = {});

    // ---- in-app log
    void insertLogStr(const std::string& line);
    const std::deque<std::string>& getLog() const { return tabLog_; }
    // Shows the log view (a debugging aid; nothing in the game calls it).
    void showLogContent();

    // ---- WeChat identifiers of the install channel (settings of the build)
    std::string getWxAppId() const;
    std::string getWxAppSecret() const;

    // ---- host life cycle
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationScreenSizeChanged() override;

  private:
    // Puts every view under the node on the window again (after a change of its size).
    static void placeViews(eng::Node& node);

    std::deque<std::string> tabLog_;
    std::unique_ptr<LogView> logView_;
    std::weak_ptr<eng::Scene> runningScene_;
    bool background_ = false;
    double backgroundStamp_ = 0.0;
};

}  // namespace fw
