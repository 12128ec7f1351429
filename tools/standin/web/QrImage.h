// The share service's QR pictures: a text (the invitation address) drawn as a QR code by
// libqrencode and written as a PNG picture by libpng, black modules on white with the
// standard quiet zone of four modules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace standin::web {

// The longest text a picture is made for.
inline constexpr std::size_t kQrTextLimit = 512;

// A PNG picture of the text's QR code, about `side` pixels wide (whole pixels a module);
// nothing for an empty or too long text.
std::optional<std::string> qrPng(std::string_view text, int side = 400);

}  // namespace standin::web
