// What the personal centre's screens and the small notices share: finding a part of a
// view's layout by name, a tap on a part (with the click sound), a text set on a part, and
// a screen opened above its opener as the opener's own child, and logging out.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "mvc/EventArgs.h"
#include "mvc/ViewBase.h"

namespace fw::personal {

// Screens a view opens lie above it, as its children at this depth.
inline constexpr int kChildDepth = 999;

// The first part of that name in the view's layout, or nullptr.
eng::Node* part(const ViewBase& view, const char* name);
template <class W>
W* partAs(const ViewBase& view, const char* name) {
    return dynamic_cast<W*>(part(view, name));
}

// A click on the part (a widget) runs `fn` after the click sound; false without the part.
bool onTap(const ViewBase& view, const char* name, std::function<void()> fn);
// The same without the sound, for handlers that play it themselves.
bool onTapSilent(const ViewBase& view, const char* name, std::function<void()> fn);
// Takes the row template of that name out of the list view, then empties the list and
// hides its scroll bar; nullptr without the template.
eng::NodePtr takeTemplate(eng::ListView& list, const char* name);
// Plays the click sound and removes the view at once: no close animation, no interstitial.
void dismiss(eng::Node& view);
// A tap on the part plays the click sound and closes the view (closeView).
bool closeOnTap(ViewBase& view, const char* name);
// Sets the text of a part that shows one (a text or a label).
using eng::setText;

// Logs out for the next login to go through WeChat sign-in: the click effect, automatic
// login off, then back to the login scene.
void logOut();

// Makes the screen of the path and adds it to `parent` at kChildDepth; nothing (and the
// reason in the log) when it cannot be made.
ViewPtr openChild(eng::Node& parent, const std::string& path, const EventArgs& args = {});

}  // namespace fw::personal
