// What the offer popups share: the accent runs of their one-line texts, the rich-text line
// that takes a layout label's place, the toast of a failed video report and the turning on
// and off of their buttons.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "app/network/NetReply.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace fw {
class RichTextFormat;
}

namespace fw::offerui {

inline constexpr const char* kFont = "fonts/ziti.ttf";

// A number in the accent colour (149, 65, 48), at the line's size or at `fontSize`.
std::string accent(double value, std::optional<int> fontSize = std::nullopt);
// An image of the package at the line's height times `scale`.
std::string icon(const std::string& file, double scale = 1);

// Hides the label and puts a one-line rich text of its colour and font size (plus
// `sizeDelta`) in its place, anchored at `anchor`; nullptr without a label.
std::shared_ptr<RichTextFormat> lineInPlaceOf(eng::Node* label, float sizeDelta,
                                              const std::string& markup, eng::Vec2 anchor);

// The toast of a report without data: the server's error text, else the connection's.
void toastFailure(const NetReply& reply);

// Turns the widgets at the paths below `root` on or off (missing ones are skipped).
void setEnabled(eng::Node* root, std::initializer_list<const char*> paths, bool on);

}  // namespace fw::offerui
