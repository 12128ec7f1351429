// Operations of the tools library beside the advertising: an edit box laid over a
// placeholder image, a node's position on the screen, and the timed web-page task that pays
// once a page was browsed long enough. (The restart is with the boxes, UnloginBox.h.)
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Json.h"

namespace eng {
class EditBox;
class Node;
}  // namespace eng

namespace fw::tools {

inline constexpr int kEditBoxDefaultLength = 11;
inline constexpr const char* kEditBoxFont = "Microsoft YaHei";

// A new edit box over the image: its size, position and anchor, added to the image's
// parent; the image becomes transparent.
std::shared_ptr<eng::EditBox> createEditBox(eng::Node& image, const std::string& placeholder = {},
                                            int maxLength = kEditBoxDefaultLength);

// The node's position in world space (its own position without a parent).
eng::Vec2 getWorldPos(const eng::Node& node);

// The web-page task {WorkUrl, time}: the callback gets false without a task, 0 once the page
// was browsed long enough and 1 when not.
using PageTaskCallback = std::function<void(const eng::Json& result)>;
void interactiveAd(const std::optional<eng::Json>& task, PageTaskCallback callback);
// The page record the native side shows.
eng::Json pageTaskRecord(const eng::Json& task);

}  // namespace fw::tools
