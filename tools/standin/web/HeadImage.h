// The stand-in's players' head pictures: a round face on a coloured disc, in the game's
// palette, the colour chosen by the name, written as a PNG picture by libpng. The desktop
// test player's avatar address points here, so that its picture comes over loopback.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace standin::web {

// Names a picture is made for: 1 to 32 letters, digits, '-' or '_'.
bool isHeadName(std::string_view name);

// A PNG picture `side` pixels square of the named head; nothing for a name that is none.
std::optional<std::string> headPng(std::string_view name, int side = 128);

}  // namespace standin::web
