// One image being painted: a cairo surface of the image's size with the drawing helpers
// every painter shares (rounded shapes, gradients, outlined text), and the entry of the
// manifest it paints, with typed look-ups of its keys.
#pragma once

#include <cairo.h>

#include <nlohmann/json.hpp>
#include <string>

#include "Palette.h"

namespace artgen {

class Canvas {
  public:
    Canvas(int width, int height, const Palette& palette, const nlohmann::json& entry);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    double w() const { return width_; }
    double h() const { return height_; }
    const Palette& palette() const { return palette_; }

    // Keys of the entry, with the painter's default when absent.
    std::string str(const char* key, const std::string& fallback = {}) const;
    double num(const char* key, double fallback) const;
    bool flag(const char* key, bool fallback = false) const;
    // A colour key of the entry (palette name or hex), or the palette colour `fallback`.
    Rgba color(const char* key, const std::string& fallback) const;
    const nlohmann::json& entry() const { return entry_; }

    // ---- paths
    void roundRect(double x, double y, double w, double h, double r) const;
    void ellipse(double cx, double cy, double rx, double ry) const;
    void star(double cx, double cy, double outer, double inner, int points, double turn = 0) const;
    void polygon(std::initializer_list<std::pair<double, double>> points) const;

    // ---- paint the current path
    void fill(const Rgba& c, bool keep = false) const;
    // A vertical gradient from `top` at y0 to `bottom` at y1.
    void fillV(const Rgba& top, const Rgba& bottom, double y0, double y1, bool keep = false) const;
    // A radial gradient from `inner` at the centre to `outer` at radius r.
    void fillRadial(const Rgba& inner, const Rgba& outer, double cx, double cy, double r,
                    bool keep = false) const;
    void stroke(const Rgba& c, double width, bool keep = false) const;

    // Text centred on (cx, cy), shrunk to fit maxWidth, drawn with an outline of
    // `outlineWidth` (none when 0). The font is the game's CJK face.
    void text(const std::string& s, double cx, double cy, double size, double maxWidth,
              const Rgba& fill, const Rgba& outline, double outlineWidth, bool bold = true) const;

    // Writes the surface as PNG; throws when it can't.
    void writePng(const std::string& path) const;
    cairo_surface_t* surface() const { return surface_; }

  private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
    double width_, height_;
    const Palette& palette_;
    const nlohmann::json& entry_;
};

// Saves and restores the cairo state around a scope.
class Saved {
  public:
    explicit Saved(const Canvas& c) : cr_(c.cr()) { cairo_save(cr_); }
    ~Saved() { cairo_restore(cr_); }
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;

  private:
    cairo_t* cr_;
};

}  // namespace artgen
