/*
 * Turns colour names and hex strings into channels from 0 to 1, and derives lighter and darker
 * shades from them.
 */
#include "Palette.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace artgen {

Rgba Rgba::shade(double f) const {
    f = std::clamp(f, -1.0, 1.0);
    // For a channel of 0.6, a factor of 0.25 gives 0.7 and -0.25 gives 0.45; alpha is untouched.
    auto mix = [f](double c) { return f >= 0 ? c + (1 - c) * f : c * (1 + f); };
    return {mix(r), mix(g), mix(b), a};
}

Rgba parseHex(const std::string& hex) {
    if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#' ||
        hex.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw std::runtime_error("not a colour: " + hex);
    // "#ff800040" reads as 1.0, 0.502, 0 and alpha 0.251. The digits were checked above, so stoi
    // can't meet a sign or a space.
    auto part = [&](std::size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16) / 255.0; };
    return {part(1), part(3), part(5), hex.size() == 9 ? part(7) : 1.0};
}

Palette::Palette(const nlohmann::json& doc) {
    for (const auto& [name, value] : doc.items()) {
        if (name.starts_with("_")) continue;  // comments
        colors_[name] = parseHex(value.get<std::string>());
    }
}

Rgba Palette::operator()(const std::string& nameOrHex) const {
    if (!nameOrHex.empty() && nameOrHex[0] == '#') return parseHex(nameOrHex);
    auto it = colors_.find(nameOrHex);
    if (it == colors_.end()) throw std::runtime_error("no colour named " + nameOrHex);
    return it->second;
}

}  // namespace artgen
