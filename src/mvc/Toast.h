// The toast: a short notice that fades in at the centre of the screen, stays, then rises
// and fades out. Toasts do not wait for each other: a new one stands above the earlier.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace fw::Toast {

inline constexpr int kDepth = 10000;
inline constexpr int kTag = 9529;
inline constexpr float kFadeInSeconds = 0.5f;
inline constexpr float kDefaultHoldSeconds = 2.f;
inline constexpr float kFadeOutSeconds = 1.f;
inline constexpr float kRise = 100.f;
inline constexpr const char* kDefaultBackground = "common/ui_jyxts.png";
inline constexpr const char* kFont = "fonts/ziti.ttf";

// Shows the text on the running scene; `done` runs when the toast has gone. Returns the
// toast's holder node (nullptr without a running scene).
eng::NodePtr show(const std::string& text, float holdSeconds, const std::string& background,
                  std::function<void()> done);

}  // namespace fw::Toast
