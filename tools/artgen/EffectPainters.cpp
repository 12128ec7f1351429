// Glows, rays, plain shapes (masks and hit areas), clouds and the start-up picture.
#include <cmath>
#include <stdexcept>

#include "Icons.h"
#include "Painters.h"

namespace artgen {

void paintGlow(Canvas& c) {
    const double w = c.w(), h = c.h();
    const double r = std::min(w, h) / 2;
    const Rgba col = c.color("color", "sun");
    if (c.str("style", "soft") == "rays") {
        Saved keep(c);
        cairo_translate(c.cr(), w / 2, h / 2);
        const int n = static_cast<int>(c.num("rays", 12));
        for (int i = 0; i < n; ++i) {
            // Each wedge spans half of its step, so rays and gaps are equally wide: 12 rays stand
            // 30 degrees apart and are 15 degrees across. A count of zero or less adds no wedge
            // and paints nothing.
            const double a = i * 2 * M_PI / n, da = M_PI / n * 0.5;
            cairo_move_to(c.cr(), 0, 0);
            cairo_line_to(c.cr(), r * std::cos(a - da), r * std::sin(a - da));
            cairo_line_to(c.cr(), r * std::cos(a + da), r * std::sin(a + da));
            cairo_close_path(c.cr());
        }
        // The wedges form one path, and the fade to zero alpha at r hides their outer edges.
        c.fillRadial(col.withAlpha(0.8), col.withAlpha(0), 0, 0, r);
        return;
    }
    c.ellipse(w / 2, h / 2, w / 2, h / 2);
    Saved keep(c);
    cairo_translate(c.cr(), w / 2, h / 2);
    // Stretches the round glow to the image's proportions: at 200 by 100, r is 50 and the scale is
    // 2 by 1, so the fade reaches all four edges.
    cairo_scale(c.cr(), w / (2 * r), h / (2 * r));
    cairo_new_path(c.cr());
    c.ellipse(0, 0, r, r);
    c.fillRadial(col.withAlpha(c.num("alpha", 0.85)), col.withAlpha(0), 0, 0, r);
}

void paintShape(Canvas& c) {
    const double w = c.w(), h = c.h();
    const std::string shape = c.str("shape", "rect");
    const double bw = c.num("borderWidth", 0);
    // A stroke lies half on each side of its path. Pulling the path in by half the border keeps it
    // inside the image: a border of 4 runs from 0 to 4.
    const double in = bw / 2;
    if (shape == "ellipse")
        c.ellipse(w / 2, h / 2, w / 2 - in, h / 2 - in);
    else if (shape == "round")
        c.roundRect(in, in, w - bw, h - bw, c.num("radius", std::min(w, h) * 0.2));
    else if (shape == "rect")
        cairo_rectangle(c.cr(), in, in, w - bw, h - bw);
    else if (shape == "diamond")
        c.polygon({{w / 2, in}, {w - in, h / 2}, {w / 2, h - in}, {in, h / 2}});
    else
        throw std::runtime_error("no shape " + shape);
    // The path is kept only when a border is about to use it.
    c.fill(c.color("color", "white").withAlpha(c.num("alpha", 1)), bw > 0);
    if (bw > 0) c.stroke(c.color("border", "woodDark"), bw);
    if (auto icon = c.str("icon"); !icon.empty())
        drawIcon(c, icon, w / 2, h / 2, std::min(w, h) * c.num("iconScale", 0.6));
}

void paintCloud(Canvas& c) {
    const double w = c.w(), h = c.h();
    const Rgba col = c.color("color", "white").withAlpha(c.num("alpha", 0.95));
    // Centre x, centre y and radius of each puff, as shares of the image's size.
    const double puffs[][3] = {{0.22, 0.62, 0.2},
                               {0.42, 0.42, 0.28},
                               {0.64, 0.5, 0.24},
                               {0.8, 0.64, 0.17},
                               {0.5, 0.68, 0.2}};
    for (auto& b : puffs) c.ellipse(w * b[0], h * b[1], w * b[2], h * b[2] * 1.6);
    // One fill for all the puffs: filled singly, their overlaps would show as denser patches in a
    // translucent cloud.
    c.fill(col);
}

void paintSplash(Canvas& c) {
    // The start-up picture: the farm at dawn with the game's name.
    const Palette& p = c.palette();
    const double w = c.w(), h = c.h();
    cairo_rectangle(c.cr(), 0, 0, w, h);
    // Below the gradient's end at 0.6 of the height its last colour goes on, until the hill and
    // the field cover it.
    c.fillV(p("skyDeep"), p("sky").shade(0.5), 0, h * 0.6);
    c.ellipse(w / 2, h * 0.62, w * 0.9, h * 0.16);
    c.fill(p("grassDark").shade(0.2));
    cairo_rectangle(c.cr(), 0, h * 0.64, w, h * 0.36);
    c.fillV(p("grass"), p("grassDark"), h * 0.64, h);
    c.ellipse(w / 2, h * 0.64, w * 1.1, h * 0.06);
    c.fill(p("grass"));
    c.ellipse(w * 0.5, h * 0.22, w * 0.14, w * 0.14);
    c.fill(p("sun").shade(0.3).withAlpha(0.9));
    c.text(c.str("title"), w / 2, h * 0.38, w * 0.14, w * 0.9, p("white"), p("orangeDark"),
           w * 0.012);
    c.text(c.str("subtitle"), w / 2, h * 0.45, w * 0.05, w * 0.9, p("white"), p("greenDark"),
           w * 0.006);
    // Spread evenly from 0.15 to 0.85 of the width; the odd ones are coins and sit 30 pixels
    // lower.
    for (int i = 0; i < 5; ++i) {
        const double x = w * (0.15 + i * 0.175);
        drawIcon(c, i % 2 ? "coin" : "redpacket", x, h * 0.78 + (i % 2) * 30, w * 0.1);
    }
}

}  // namespace artgen
