// The loading overlay and the boxes that log out or restart. (Least form until the tools
// library builds them: the boxes set their stop code and write their text to the log.)
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace fw::tools {

// A box whose OK logs out. With a stop code, the socket client refuses sends until its
// next connection attempt.
void UnloginBox(const std::string& text, const std::string& title = {},
                std::optional<int> style = std::nullopt,
                std::optional<int> stopCode = std::nullopt);
// The same, with OK restarting the app.
void RestartBox(const std::string& text, const std::string& title = {},
                std::optional<int> style = std::nullopt,
                std::optional<int> stopCode = std::nullopt);
// Shows the loading overlay on the running scene.
void loading();
// Closes the loading overlay, then calls `done`.
void closeLoading(std::function<void()> done = {});

}  // namespace fw::tools
