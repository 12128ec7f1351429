/*
 * Turns the painters' shape calls into cairo drawing on one in-memory image and writes the result
 * as PNG. The path helpers only add outlines to the context's current path; a fill or stroke then
 * paints that path and clears it, unless `keep` leaves it for the next call, as when a border
 * follows a fill. The helpers are const, yet they change the context they share. The palette and
 * the manifest entry are held by reference, so both have to outlive the canvas.
 */
#include "Canvas.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace artgen {

namespace {

constexpr const char* kFontFamily = "WenQuanYi Micro Hei";

void setSource(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void addStop(cairo_pattern_t* p, double at, const Rgba& c) {
    cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, c.a);
}

// Takes over the caller's reference to the pattern: the context holds its own while the pattern is
// its source, so `p` must not be used after this call.
void paintWith(cairo_t* cr, cairo_pattern_t* p, bool keep) {
    cairo_set_source(cr, p);
    keep ? cairo_fill_preserve(cr) : cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace

Canvas::Canvas(int width, int height, const Palette& palette, const nlohmann::json& entry)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)),
      width_(width),
      height_(height),
      palette_(palette),
      entry_(entry) {
    // Lines without a shape of their own rely on these: a limb stroked as one segment gets its
    // rounded ends from the cap.
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// A key of the wrong type counts as absent, here and in num() and flag(): a number written as a
// string gives the fallback, not an exception.
std::string Canvas::str(const char* key, const std::string& fallback) const {
    auto it = entry_.find(key);
    return it != entry_.end() && it->is_string() ? it->get<std::string>() : fallback;
}

double Canvas::num(const char* key, double fallback) const {
    auto it = entry_.find(key);
    return it != entry_.end() && it->is_number() ? it->get<double>() : fallback;
}

bool Canvas::flag(const char* key, bool fallback) const {
    auto it = entry_.find(key);
    return it != entry_.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

Rgba Canvas::color(const char* key, const std::string& fallback) const {
    return palette_(str(key, fallback));
}

// The radius is held between 0 and half the shorter side, so the corner arcs can't overlap: a 10
// by 4 box with r = 5 gets r = 2 and fully round ends.
void Canvas::roundRect(double x, double y, double w, double h, double r) const {
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

// A zero scale would put the cairo context in a lasting error state, so an empty ellipse adds
// nothing. The restore comes before any painting: the path survives it, and a later stroke isn't
// stretched by rx and ry.
void Canvas::ellipse(double cx, double cy, double rx, double ry) const {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);
}

void Canvas::star(double cx, double cy, double outer, double inner, int points, double turn) const {
    cairo_new_sub_path(cr_);
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up and alternates outer and inner vertices: 5 points give 10 vertices,
        // 36 degrees apart.
        double a = -M_PI / 2 + turn + i * M_PI / points;
        double r = i % 2 ? inner : outer;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        i ? cairo_line_to(cr_, x, y) : cairo_move_to(cr_, x, y);
    }
    cairo_close_path(cr_);
}

void Canvas::polygon(std::initializer_list<std::pair<double, double>> points) const {
    cairo_new_sub_path(cr_);
    bool first = true;
    for (auto [x, y] : points) {
        first ? cairo_move_to(cr_, x, y) : cairo_line_to(cr_, x, y);
        first = false;
    }
    cairo_close_path(cr_);
}

void Canvas::fill(const Rgba& c, bool keep) const {
    setSource(cr_, c);
    keep ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
}

void Canvas::fillV(const Rgba& top, const Rgba& bottom, double y0, double y1, bool keep) const {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    addStop(p, 0, top);
    addStop(p, 1, bottom);
    paintWith(cr_, p, keep);
}

void Canvas::fillRadial(const Rgba& inner, const Rgba& outer, double cx, double cy, double r,
                        bool keep) const {
    // The floor of 0.5 keeps a real gradient when r is zero.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(r, 0.5));
    addStop(p, 0, inner);
    addStop(p, 1, outer);
    paintWith(cr_, p, keep);
}

void Canvas::stroke(const Rgba& c, double width, bool keep) const {
    setSource(cr_, c);
    // Measured in the units of the transform in force: 0.02 in a context scaled by 200 is 4
    // pixels.
    cairo_set_line_width(cr_, width);
    keep ? cairo_stroke_preserve(cr_) : cairo_stroke(cr_);
}

void Canvas::text(const std::string& s, double cx, double cy, double size, double maxWidth,
                  const Rgba& fill, const Rgba& outline, double outlineWidth, bool bold) const {
    if (s.empty() || size <= 0) return;
    std::unique_ptr<PangoLayout, decltype(&g_object_unref)> layout(pango_cairo_create_layout(cr_),
                                                                   &g_object_unref);
    std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> font(
        pango_font_description_new(), &pango_font_description_free);
    pango_font_description_set_family(font.get(), kFontFamily);
    pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Unhinted outlines: the same shapes at any scale, so icons may carry text too.
    std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> options(
        cairo_font_options_create(), &cairo_font_options_destroy);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout.get()), options.get());
    pango_layout_context_changed(layout.get());
    pango_layout_set_text(layout.get(), s.c_str(), -1);
    PangoRectangle ink{}, logical{};
    // Shrinking stops at the first size at or below 30% of the request. Steps of 0.92 reach that
    // after 15 rounds, at about 28.6%, and the text is then drawn even if it is still wider than
    // maxWidth.
    const double smallest = size * 0.3;
    for (;;) {
        pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
        pango_layout_set_font_description(layout.get(), font.get());
        pango_layout_get_extents(layout.get(), &ink, &logical);
        const double width = static_cast<double>(logical.width) / PANGO_SCALE;
        if (width + outlineWidth * 2 <= maxWidth || size <= smallest) break;
        size *= 0.92;
    }
    const double unit = PANGO_SCALE;
    Saved keep(*this);
    // Centred on the ink, so that captions sit in the middle whatever the font's leading.
    cairo_move_to(cr_, cx - (logical.x + logical.width / 2.0) / unit,
                  cy - (ink.y + ink.height / 2.0) / unit);
    // Pango places the layout's top left corner at the current point, hence the offsets above:
    // across by the logical box, down by the ink.
    pango_cairo_layout_path(cr_, layout.get());
    // Half of a stroke falls inside the letters, where the fill covers it, so twice the width
    // leaves outlineWidth showing.
    if (outlineWidth > 0) stroke(outline, outlineWidth * 2, true);
    this->fill(fill);
}

void Canvas::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace artgen
