// The start-up road, from the start image to the login scene: the consent gate (server
// choice 4), a network check, the signed start-up document fetched from the configuration
// addresses, the activation report, a second network check, the splash advert, the hot
// update and the hand-over to the application frame. One Updater per pass of the road: a
// restart of the game makes a fresh one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/update/HotUpdate.h"
#include "app/update/UpdaterScreens.h"
#include "app/update/VersionList.h"
#include "engine/host/Host.h"

namespace fw {

class Updater : public std::enable_shared_from_this<Updater>, public eng::Application {
  public:
    static constexpr const char* kNetworkTip = "当前网络异常，请检查当前网络是否正常？";
    static constexpr const char* kConsentMarker = "userPrivacy.json";
    static constexpr int kDocumentAttempts = 3;
    static constexpr float kWatchdogSeconds = 5.f;
    static constexpr float kNetworkRetrySeconds = 3.f;

    Updater();
    ~Updater() override;

    // ---- the road
    void run();
    void checkNetworkConnected(std::function<void(const std::string&)> callback);
    void loadFirstVell();
    void startGame();
    void loadSplashUI();
    void doUpdate();
    // The tip box whose OK ends the app.
    void downFileErrorFunc();
    // Hands over to the application frame: it is rebuilt and opens the login scene; what
    // lives as long as the process is kept.
    void launchGame();
    // The splash advert step: `show`, then `next` with "true", at once or after
    // `DelayEnterTime` seconds while the platform shows the advert.
    void openSplash(std::function<void()> show, std::function<void(const std::string&)> next);

    UpdaterScreens& screens() { return screens_; }
    HotUpdate& hotUpdate() { return *hotUpdate_; }
    // True once launchGame ran: late answers are ignored from then on.
    bool finished() const { return finished_; }
    // Attempts made to fetch the start-up document.
    int attempts() const { return attempts_; }

    // Runs `fn` after `seconds` of frame time while this pass of the road lasts.
    void after(float seconds, std::function<void()> fn);

    // ---- state of the road
    bool isFirstLogin = false;
    VersionList localData;
    std::vector<std::string> configVellUrl;
    std::string updateServerUrl;
    std::string apkUrl;
    std::string exeUrl;
    bool enableUpdate = true;
    bool reciveLoadFirst = false;

    // ---- the host's callbacks while the road runs
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationScreenSizeChanged() override;

  private:
    void networkCheckStep();
    void splashNetworkCheck();
    // Checks the network, and once more after a pause; then `up`, or the tip box whose OK
    // runs `retry`.
    void checkTwice(std::function<void()> up, std::function<void()> retry);
    void requestAttempt();
    void attempt();
    void fetchDocument(std::size_t position, bool retryOnFailure);
    void onDocument(const std::string& text);
    void startWatchdog();
    void stopWatchdog();
    void showConsent();

    UpdaterScreens screens_;
    std::shared_ptr<HotUpdate> hotUpdate_;
    int attempts_ = 0;
    std::size_t position_ = 0;
    float watchdogSum_ = 0;
    std::uint64_t watchdog_ = 0;
    std::uint64_t timers_ = 0;
    bool gaveUp_ = false;
    bool finished_ = false;
};

}  // namespace fw
