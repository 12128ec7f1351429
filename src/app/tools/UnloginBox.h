// The loading overlay of the running scene, the boxes that end the player's login (log
// out, or restart the client), the restart itself, the native toast and a delayed call.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/base/Json.h"

namespace fw {
class LoadingView;
}

namespace fw::tools {

inline constexpr float kLoadingCloseSeconds = 30.f;
inline constexpr float kLoadingDelaySeconds = 1.f;
// The depth of the overlay on the running scene, and the name it is held by there.
inline constexpr int kLoadingDepth = 99999;
inline constexpr const char* kLoadingName = "loadingView";

// The running scene's overlay, or nullptr (also for one that closed itself).
LoadingView* loadingView();
// Whether the running scene holds an overlay.
bool getLoading();
// Closes any overlay of the running scene, then opens a new one at the screen's centre: it
// blocks every touch at once, shows itself after `delay` seconds and closes itself after
// `closeSeconds` (at most 10000); `callback` runs whenever it leaves the screen.
void loading(std::optional<float> closeSeconds = std::nullopt,
             std::optional<float> delay = std::nullopt, std::function<void()> callback = {});
// Closes the running scene's overlay (its own callback runs first), then calls `done`; at
// once when there is none.
void closeLoading(std::function<void()> done = {});

// A box whose OK logs out. With a stop code, the socket client refuses sends until its
// next connection attempt. With no style (or OK only) the box waits for OK; with any other
// style, Cancel or a tap outside closes it and the game goes on.
void UnloginBox(const std::string& text, const std::string& title = {},
                std::optional<int> style = std::nullopt,
                std::optional<int> stopCode = std::nullopt);
// The same, with OK restarting the client.
void RestartBox(const std::string& text, const std::string& title = {},
                std::optional<int> style = std::nullopt,
                std::optional<int> stopCode = std::nullopt);
// Logs out without opening the login scene, empties the running scene and runs the
// start-up road again from a fresh updater.
void reStartApp();

// What the toast's callback gets: false without information, the native side's text on
// Android, nothing when the application's toast has gone.
using ToastCallback = std::function<void(const eng::Json&)>;
// A toast of a text or of a record {str}: the phone's own toast, the application's toast
// elsewhere.
void showToast(const eng::Json& info, ToastCallback callback = {});

// Calls `callback` once, with the seconds asked, after that many seconds.
void delayRun(float seconds, std::function<void(float)> callback);

}  // namespace fw::tools
