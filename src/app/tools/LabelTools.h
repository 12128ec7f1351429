// Helpers for text labels (the Text widget of layouts and the plain Label): fitting a text
// into a width by cutting or by scaling, and a per-second countdown.
#pragma once

#include <functional>

#include "engine/ui/Label.h"
#include "engine/ui/Text.h"

namespace fw::tools {

// Sets the text; when the label is then wider than `width`, sets the text cut by subString
// instead, the cut chosen so that the label's width comes within one font size of `width`.
void subText(eng::Text& label, const std::string& text, float width);
void subText(eng::Label& label, const std::string& text, float width);

// Sets the text and scales the label down to fit `maxWidth`; it never grows.
void adaptFontWidth(eng::Text& label, const std::string& text, float maxWidth = 100.f);
void adaptFontWidth(eng::Label& label, const std::string& text, float maxWidth = 100.f);

// Shows the seconds as HH:MM:SS and counts them down once a second to 0, calling `tick`
// with each new value. Nothing happens for 0 or less; a second call restarts it. The
// countdown is an action of the label and ends with it.
void runFontCountdown(eng::Text& label, double seconds, std::function<void(double)> tick = {});
void runFontCountdown(eng::Label& label, double seconds, std::function<void(double)> tick = {});

}  // namespace fw::tools
