// What the friend screens' rows share: a player's avatar (clipped to the round mask), the
// frame of their avatar-frame index, the name cut to a width and the level, all as plain
// text; and a row button's tap, bound to a view that may be gone when the tap comes.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Json.h"
#include "engine/scene/Node.h"

namespace fw::friendrows {

inline constexpr const char* kHeadMask = "common/box/head_da.png";

// The avatar of the entry's `head`; an entry without one shows the default avatar, never
// the player's own.
void showHead(eng::Node* row, const eng::Json& entry);
// The frame of the entry's `headicon`, or the player's own frame when `ownFrame`.
void showFrame(eng::Node* row, const eng::Json& entry, bool ownFrame = false);
// Avatar, frame, name cut to `nameWidth` and "LV." with the level ("LV.???" when `unknown`).
void showPlayer(eng::Node* row, const eng::Json& entry, double nameWidth, bool unknown = false);
// "LV." and the level.
std::string levelText(const eng::Json& entry, bool unknown = false);

// Binds a tap of the row's named button: the click sound (unless `silent`), then `fn`
// while `owner` lives.
void onTap(eng::Node* row, const char* button, const eng::Node& owner, std::function<void()> fn,
           bool silent = false);

}  // namespace fw::friendrows
