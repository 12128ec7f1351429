// The one palette of the game's art: named colours read from palette.json, so that a
// re-theme changes one file. Every painter asks for colours by name.
#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace artgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;

    // Towards white for f > 0, towards black for f < 0 (|f| up to 1).
    Rgba shade(double f) const;
    Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

// "#rrggbb" or "#rrggbbaa"; throws on anything else.
Rgba parseHex(const std::string& hex);

class Palette {
  public:
    explicit Palette(const nlohmann::json& doc);

    // A palette name, or a literal "#rrggbb[aa]"; throws on an unknown name.
    Rgba operator()(const std::string& nameOrHex) const;
    bool has(const std::string& name) const { return colors_.count(name) != 0; }

  private:
    std::map<std::string, Rgba> colors_;
};

}  // namespace artgen
