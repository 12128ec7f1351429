// The updater's own screens, drawn straight on the engine's running scene (the application
// frame is not there yet): the start image, the update screen with its progress line, the
// tip box, the command event "update_cmd" that drives the progress line, the updater's
// toast, and the layout that follows the screen size.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Json.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace fw {

class UpdaterScreens {
  public:
    static constexpr const char* kUpdateLayout = "denglu/update.csb";
    static constexpr const char* kBoxLayout = "denglu/dlgbox.csb";
    static constexpr const char* kStartImage = "index.png";
    static constexpr const char* kCommandEvent = "update_cmd";
    static constexpr float kTallIphoneRatio = 2.1f;
    static constexpr float kTallIphoneBand = 60.f;

    UpdaterScreens();
    ~UpdaterScreens();
    UpdaterScreens(const UpdaterScreens&) = delete;
    UpdaterScreens& operator=(const UpdaterScreens&) = delete;

    // The running scene, made (after applying the design resolution) when none runs.
    eng::Scene& getRunningScene();
    // Design size for the frame: fixed height, or fixed width once the frame has been
    // taller than 1334 / 750 (never back for the rest of this updater).
    void applyDesignResolution();
    // Removes everything from the scene and forgets the update screen.
    void clearScene();
    void showStartImage();
    void loadUI();
    // clearScene, loadUI unless the update screen exists, and forgets the start image.
    void loadUIFunc();

    void showMessage(const std::string& text);
    // The bar at `percent` and "正在更新：%d％" (or "正在下载：%d％", or "正在加载：%d％" in
    // the iOS review packaging) with the fraction dropped.
    void showProgress(double percent, bool downloading);
    void showLoading() { hideLoading(true); }
    // Shows or hides the bar, its background and the progress text together.
    void hideLoading(bool visible);
    void setLoadingText() {}
    void hideMessage() {}

    // A tip box with the text and an OK button, at depth 9999; OK removes the box and
    // then calls `ok`.
    void popTipMsgBox(const std::string& text, std::function<void()> ok = {});
    // Sends "update_cmd" with the command and its argument.
    void emit(const std::string& cmd, const eng::Json& arg);
    void addEventListener();
    void removeEventListener();
    // Lays the start image and the update screen out again for the current frame.
    void adaptiveView();
    // A short notice over the updater's screens.
    void showFadeOnTop(const std::string& text, float seconds = 1.f);
    void removeUpdateScreen();

    // ---- what is on screen
    eng::Node* startImage() const { return splash_.lock().get(); }
    eng::Node* updateScreen() const { return ui_.lock().get(); }
    eng::Node* lastBox() const { return box_.lock().get(); }
    std::size_t boxCount() const;
    std::string progressText() const;
    float progressPercent() const;
    bool loadingVisible() const;
    std::string boxText(const eng::Node& box) const;
    // Presses the OK button of a box.
    void pressOk(eng::Node& box);

  private:
    // The laid-out height: the window's, less the top band of a tall iPhone.
    float layoutHeight() const;
    void onCommand(const eng::Json& event);

    std::weak_ptr<eng::Node> splash_;
    std::weak_ptr<eng::Node> ui_;
    std::weak_ptr<eng::Node> box_;
    bool fixedWidth_ = false;
    eng::Size loggedDesign_;
    std::uint64_t listener_ = 0;
    eng::Director* listenerDirector_ = nullptr;
};

}  // namespace fw
