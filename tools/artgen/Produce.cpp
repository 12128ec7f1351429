/*
 * Draws crops and animals with cairo paths in a square from -0.5 to 0.5, y pointing down. Line
 * widths are in the same units, so the caller must scale the canvas first and the outlines grow
 * with the picture. A crop is looked up by name in a table of functions, while an animal is chosen
 * by a chain of comparisons. Within each drawing the order of calls is the depth: what comes later
 * covers what came before. Functions that rotate, move or clip the canvas hold a Saved so that the
 * change stays local.
 */
#include "Produce.h"

#include <cmath>
#include <tuple>

namespace artgen {

namespace {

// The stem end sits at (x, y) and the tip lies `len` away, straight up for turn 0 and leaning
// right for a positive turn. With len 0.22 and turn 0.6 at (0, -0.26), the tip lands near (0.12,
// -0.44).
void leafShape(const Canvas& c, double x, double y, double len, double turn, const Rgba& col) {
    Saved keep(c);
    cairo_translate(c.cr(), x, y);
    cairo_rotate(c.cr(), turn);
    cairo_move_to(c.cr(), 0, 0);
    // The control points stand 0.35 of the length to each side, but the curve itself reaches only
    // about 0.26, so a leaf is roughly half as wide as it is long.
    cairo_curve_to(c.cr(), len * 0.35, -len * 0.4, len * 0.35, -len * 0.8, 0, -len);
    cairo_curve_to(c.cr(), -len * 0.35, -len * 0.8, -len * 0.35, -len * 0.4, 0, 0);
    c.fill(col, true);
    c.stroke(col.shade(-0.3), len * 0.06);
}

// Half-transparent white, so the fruit's colour shows through. It goes on after the body, or the
// body's fill would hide it.
void shine(const Canvas& c, double x, double y, double r) {
    c.ellipse(x, y, r, r * 0.7);
    c.fill(Rgba{1, 1, 1, 0.5});
}

void grain(const Canvas& c, const ProduceLook& l) {
    for (int i = -1; i <= 1; ++i) {
        // The three stalks start 0.16 apart and turn by -0.25, 0 and 0.25 radians, which spreads
        // them into a fan.
        const double x = i * 0.16, turn = i * 0.25;
        Saved keep(c);
        cairo_translate(c.cr(), x, 0.46);
        cairo_rotate(c.cr(), turn);
        cairo_move_to(c.cr(), 0, 0);
        cairo_line_to(c.cr(), 0, -0.5);
        c.stroke(l.leaf.shade(-0.2), 0.04);
        // Five pairs of kernels climb from the stalk's tip at -0.5 to -0.82. With the foot at
        // 0.46, the middle ear ends near -0.43, still inside the square.
        for (int k = 0; k < 5; ++k) {
            for (int side : {-1, 1}) {
                c.ellipse(side * 0.05, -0.5 - k * 0.08, 0.05, 0.07);
                c.fill(l.color, true);
                c.stroke(l.color.shade(-0.3), 0.015);
            }
        }
    }
}

void round(const Canvas& c, const ProduceLook& l) {
    c.ellipse(0, 0.06, 0.4, 0.36);
    // The gradient spans the ellipse's own height, 0.06 minus and plus 0.36. If the ellipse moves,
    // these two limits must move with it.
    c.fillV(l.color.shade(0.3), l.color, -0.3, 0.42, true);
    c.stroke(l.color.shade(-0.35), 0.035);
    shine(c, -0.16, -0.1, 0.09);
    leafShape(c, 0.0, -0.26, 0.22, 0.6, l.leaf);
    leafShape(c, 0.0, -0.26, 0.2, -0.5, l.leaf);
}

void melon(const Canvas& c, const ProduceLook& l) {
    c.ellipse(0, 0.04, 0.44, 0.36);
    c.fillV(l.color.shade(0.25), l.color, -0.32, 0.4, true);
    c.stroke(l.color.shade(-0.4), 0.035);
    // The ribs are separate pieces of one path, each bowed to the left, and a single stroke after
    // the loop draws them together.
    for (double x : {-0.22, 0.0, 0.22}) {
        cairo_move_to(c.cr(), x, -0.3);
        cairo_curve_to(c.cr(), x - 0.08, -0.1, x - 0.08, 0.2, x, 0.38);
    }
    c.stroke(l.color.shade(-0.45), 0.05);
    shine(c, -0.2, -0.12, 0.08);
}

void pumpkin(const Canvas& c, const ProduceLook& l) {
    // The sides come first and the middle last, so that the middle segment overlaps both.
    for (double x : {-0.2, 0.2, 0.0}) {
        c.ellipse(x, 0.08, 0.24, 0.32);
        c.fillV(l.color.shade(0.25), l.color, -0.24, 0.4, true);
        c.stroke(l.color.shade(-0.35), 0.03);
    }
    c.roundRect(-0.04, -0.36, 0.08, 0.14, 0.03);
    c.fill(l.leaf.shade(-0.3));
    leafShape(c, 0.04, -0.26, 0.2, 1.0, l.leaf);
}

void longRoot(const Canvas& c, const ProduceLook& l) {
    // Two curves run from the shoulders at -0.2 to a shared tip at (0.02, 0.46); closing the path
    // draws the flat top where the leaves are planted.
    cairo_move_to(c.cr(), -0.16, -0.2);
    cairo_curve_to(c.cr(), -0.14, 0.1, -0.04, 0.36, 0.02, 0.46);
    cairo_curve_to(c.cr(), 0.06, 0.36, 0.16, 0.1, 0.16, -0.2);
    cairo_close_path(c.cr());
    c.fillV(l.color.shade(0.25), l.color, -0.2, 0.46, true);
    c.stroke(l.color.shade(-0.35), 0.03);
    // Short marks along the left side, collected in one path and stroked once.
    for (double y : {-0.05, 0.1, 0.24}) {
        cairo_move_to(c.cr(), -0.1, y);
        cairo_line_to(c.cr(), -0.02, y + 0.02);
    }
    c.stroke(l.color.shade(-0.35), 0.025);
    for (double t : {-0.5, 0.0, 0.5}) leafShape(c, 0, -0.2, 0.28, t, l.leaf);
}

void eggplant(const Canvas& c, const ProduceLook& l) {
    Saved keep(c);
    // Body, shine and cap are laid out upright and tilted together by half a radian.
    cairo_rotate(c.cr(), 0.5);
    c.ellipse(0, 0.1, 0.2, 0.36);
    c.fillV(l.color.shade(0.3), l.color, -0.26, 0.46, true);
    c.stroke(l.color.shade(-0.35), 0.03);
    shine(c, -0.07, 0.0, 0.05);
    c.star(0, -0.24, 0.16, 0.08, 5);
    c.fill(l.leaf);
}

void gourd(const Canvas& c, const ProduceLook& l) {
    Saved keep(c);
    cairo_rotate(c.cr(), -0.6);
    // The corner radius is half the width of 0.24, which makes both ends fully round.
    c.roundRect(-0.12, -0.44, 0.24, 0.88, 0.12);
    c.fillV(l.color.shade(0.3), l.color, -0.44, 0.44, true);
    c.stroke(l.color.shade(-0.35), 0.03);
    for (double y : {-0.2, 0.0, 0.2}) {
        cairo_move_to(c.cr(), -0.06, y);
        cairo_line_to(c.cr(), 0.06, y + 0.06);
    }
    c.stroke(l.color.shade(-0.3), 0.025);
}

void bulb(const Canvas& c, const ProduceLook& l) {
    // Both curves meet in a point at (0, -0.2), giving the bulb its neck; the leaves are drawn
    // last from just below it.
    cairo_move_to(c.cr(), 0, -0.2);
    cairo_curve_to(c.cr(), 0.5, 0.0, 0.36, 0.44, 0, 0.44);
    cairo_curve_to(c.cr(), -0.36, 0.44, -0.5, 0.0, 0, -0.2);
    c.fillV(l.color.shade(0.4), l.color, -0.2, 0.44, true);
    c.stroke(l.color.shade(-0.35), 0.03);
    for (double x : {-0.1, 0.1}) {
        cairo_move_to(c.cr(), x * 0.5, -0.12);
        cairo_curve_to(c.cr(), x * 2, 0.1, x * 2, 0.3, x, 0.42);
    }
    c.stroke(l.color.shade(-0.25), 0.02);
    for (double t : {-0.3, 0.0, 0.3}) leafShape(c, 0, -0.16, 0.3, t, l.leaf);
}

void bunch(const Canvas& c, const ProduceLook& l) {
    // Drawn before the berries, which cover its lower end.
    leafShape(c, 0.02, -0.3, 0.22, 0.9, l.leaf);
    // Rows of 3, 4, 3 and 2 berries. Neighbours stand closer than the 0.2 diameter, so they
    // overlap, and each takes its gradient from its own centre to look round.
    const double rows[][2] = {{-0.18, -0.2}, {0.0, -0.2},   {0.18, -0.2},   {-0.09, -0.03},
                              {0.09, -0.03}, {0.26, -0.03}, {-0.26, -0.03}, {0.0, 0.14},
                              {-0.16, 0.14}, {0.16, 0.14},  {-0.07, 0.3},   {0.08, 0.3}};
    for (auto& g : rows) {
        c.ellipse(g[0], g[1], 0.1, 0.1);
        c.fillV(l.color.shade(0.35), l.color, g[1] - 0.1, g[1] + 0.1, true);
        c.stroke(l.color.shade(-0.35), 0.02);
    }
}

void flower(const Canvas& c, const ProduceLook& l) {
    cairo_move_to(c.cr(), 0, 0.1);
    cairo_line_to(c.cr(), 0, 0.48);
    c.stroke(l.leaf.shade(-0.2), 0.05);
    leafShape(c, 0, 0.36, 0.2, 1.1, l.leaf);
    // Twelve petals, 30 degrees apart. Each has its own Saved, otherwise every turn would add to
    // the one before.
    for (int i = 0; i < 12; ++i) {
        Saved keep(c);
        cairo_translate(c.cr(), 0, -0.08);
        cairo_rotate(c.cr(), i * M_PI / 6);
        c.ellipse(0, -0.24, 0.07, 0.13);
        c.fill(l.color, true);
        c.stroke(l.color.shade(-0.3), 0.015);
    }
    // The petals reach inwards to 0.11 from the centre; this disc of radius 0.15 hides their inner
    // ends, so it has to come after them.
    c.ellipse(0, -0.08, 0.15, 0.15);
    c.fill(c.palette()("woodDark"));
}

void mushroom(const Canvas& c, const ProduceLook& l) {
    c.roundRect(-0.1, -0.02, 0.2, 0.44, 0.08);
    c.fill(c.palette()("paper"), true);
    c.stroke(c.palette()("sand").shade(-0.3), 0.03);
    // The cap covers the top of the stem. Its control points at -0.5 lift the curve only to about
    // -0.37, close to where the gradient begins.
    cairo_move_to(c.cr(), -0.42, 0.02);
    cairo_curve_to(c.cr(), -0.42, -0.5, 0.42, -0.5, 0.42, 0.02);
    cairo_close_path(c.cr());
    c.fillV(l.color.shade(0.25), l.color, -0.36, 0.02, true);
    c.stroke(l.color.shade(-0.35), 0.03);
    // Just the first element is written as a pair: it fixes the list's type, and the other braces
    // convert to it.
    for (auto [x, y] : {std::pair{-0.18, -0.14}, {0.12, -0.24}, {0.22, -0.06}}) {
        c.ellipse(x, y, 0.06, 0.05);
        c.fill(Rgba{1, 1, 1, 0.85});
    }
}

void leafy(const Canvas& c, const ProduceLook& l) {
    // The upright leaf is last and lies over the slanted ones. Here the fruit colour paints the
    // leaves; the look's leaf colour isn't used.
    for (double t : {-0.7, -0.35, 0.35, 0.7, 0.0}) leafShape(c, 0, 0.42, 0.78, t, l.color);
    for (double t : {-0.2, 0.2}) leafShape(c, 0, 0.42, 0.5, t, l.color.shade(0.3));
}

void cabbage(const Canvas& c, const ProduceLook& l) {
    // The outer leaves take the leaf colour and the head the fruit colour, so the two must differ
    // for the head to stand out.
    c.ellipse(0, 0.1, 0.42, 0.34);
    c.fill(l.leaf, true);
    c.stroke(l.leaf.shade(-0.35), 0.03);
    c.ellipse(0, 0.04, 0.28, 0.24);
    c.fill(l.color, true);
    c.stroke(l.color.shade(-0.3), 0.025);
    for (auto [x, y] : {std::pair{-0.08, 0.0}, {0.08, 0.06}, {0.0, -0.06}}) {
        c.ellipse(x, y, 0.08, 0.07);
        c.fill(l.color.shade(0.25));
    }
}

void pod(const Canvas& c, const ProduceLook& l) {
    Saved keep(c);
    cairo_rotate(c.cr(), -0.5);
    // The shell is painted in the leaf colour and the peas in the fruit colour.
    cairo_move_to(c.cr(), -0.44, 0);
    cairo_curve_to(c.cr(), -0.2, -0.26, 0.2, -0.26, 0.44, 0);
    cairo_curve_to(c.cr(), 0.2, 0.2, -0.2, 0.2, -0.44, 0);
    c.fill(l.leaf, true);
    c.stroke(l.leaf.shade(-0.35), 0.03);
    for (double x : {-0.2, 0.0, 0.2}) {
        c.ellipse(x, -0.03, 0.09, 0.09);
        c.fill(l.color, true);
        c.stroke(l.color.shade(-0.3), 0.02);
    }
}

void pineapple(const Canvas& c, const ProduceLook& l) {
    // The crown goes first, so that the body hides the leaves' stem ends.
    for (double t : {-0.5, 0.0, 0.5}) leafShape(c, 0, -0.16, 0.32, t, l.leaf);
    c.ellipse(0, 0.16, 0.26, 0.3);
    c.fillV(l.color.shade(0.3), l.color, -0.14, 0.46, true);
    c.stroke(l.color.shade(-0.4), 0.03);
    Saved keep(c);
    // The ellipse is traced again as a clip. The crossing lines run from -0.2 to 0.5, past the
    // body's -0.14 to 0.46, and the clip trims them to its edge.
    c.ellipse(0, 0.16, 0.26, 0.3);
    cairo_clip(c.cr());
    for (double k = -0.6; k <= 0.6; k += 0.15) {
        cairo_move_to(c.cr(), k - 0.3, -0.2);
        cairo_line_to(c.cr(), k + 0.3, 0.5);
        cairo_move_to(c.cr(), k + 0.3, -0.2);
        cairo_line_to(c.cr(), k - 0.3, 0.5);
    }
    c.stroke(l.color.shade(-0.4), 0.02);
}

void lotus(const Canvas& c, const ProduceLook& l) {
    // Links 0.32 wide stand 0.28 apart, so neighbours overlap by 0.04 and read as one joined root.
    for (double x : {-0.28, 0.0, 0.28}) {
        c.ellipse(x, 0.06, 0.16, 0.2);
        c.fillV(l.color.shade(0.3), l.color, -0.14, 0.26, true);
        c.stroke(l.color.shade(-0.35), 0.03);
    }
    for (double x : {-0.28, 0.0, 0.28}) {
        c.ellipse(x, 0.06, 0.05, 0.05);
        c.fill(l.color.shade(-0.3));
    }
    leafShape(c, 0.4, -0.06, 0.24, 0.4, l.leaf);
}

void shoot(const Canvas& c, const ProduceLook& l) {
    c.polygon({{0, -0.46}, {0.24, 0.44}, {-0.24, 0.44}});
    c.fillV(l.leaf, l.color, -0.46, 0.44, true);
    c.stroke(l.color.shade(-0.4), 0.03);
    for (double y : {-0.1, 0.12, 0.3}) {
        // The bands widen with the triangle: at y 0.12 the half width is 0.22 * 0.58 / 0.9, about
        // 0.14, just inside the edge at 0.155.
        cairo_move_to(c.cr(), -0.22 * (y + 0.46) / 0.9, y);
        cairo_line_to(c.cr(), 0.22 * (y + 0.46) / 0.9, y + 0.06);
    }
    c.stroke(l.color.shade(-0.4), 0.025);
}

void ginger(const Canvas& c, const ProduceLook& l) {
    // Each knob is an x, a y and a radius. The gradient follows the knob, so all four are lit
    // alike from above.
    for (auto [x, y, r] : {std::tuple{-0.2, 0.1, 0.18},
                           {0.08, 0.14, 0.22},
                           {0.26, -0.06, 0.14},
                           {-0.04, -0.12, 0.14}}) {
        c.ellipse(x, y, r * 1.1, r);
        c.fillV(l.color.shade(0.3), l.color, y - r, y + r, true);
        c.stroke(l.color.shade(-0.35), 0.03);
    }
}

void stalk(const Canvas& c, const ProduceLook& l) {
    for (double x : {-0.14, 0.0, 0.14}) {
        // The feet stand at 0.4 of the spacing of the tops: 0.056 apart under strokes 0.1 wide, so
        // the stalks merge at the bottom and part higher up.
        cairo_move_to(c.cr(), x * 0.4, 0.46);
        cairo_line_to(c.cr(), x, -0.1);
        c.stroke(l.color, 0.1);
    }
    for (double t : {-0.6, -0.2, 0.2, 0.6}) leafShape(c, 0, -0.06, 0.36, t, l.leaf);
}

void corn(const Canvas& c, const ProduceLook& l) {
    Saved keep(c);
    cairo_rotate(c.cr(), 0.4);
    // The husk leaves come first and the cob is drawn over them; all of it shares the tilt above.
    leafShape(c, 0, 0.44, 0.56, -0.35, l.leaf);
    leafShape(c, 0, 0.44, 0.56, 0.35, l.leaf);
    c.ellipse(0, -0.02, 0.16, 0.4);
    c.fill(l.color, true);
    c.stroke(l.color.shade(-0.35), 0.03);
    // Seven rows, from -0.32 to 0.28; the limit of 0.34 leaves slack for rounding in the added
    // steps.
    for (double y = -0.32; y < 0.34; y += 0.1) {
        cairo_move_to(c.cr(), -0.14, y);
        cairo_line_to(c.cr(), 0.14, y);
    }
    c.stroke(l.color.shade(-0.25), 0.015);
}

void potato(const Canvas& c, const ProduceLook& l) {
    c.ellipse(0, 0.08, 0.4, 0.3);
    c.fillV(l.color.shade(0.3), l.color, -0.22, 0.38, true);
    c.stroke(l.color.shade(-0.35), 0.03);
    for (auto [x, y] : {std::pair{-0.16, 0.0}, {0.1, 0.16}, {0.2, -0.04}}) {
        c.ellipse(x, y, 0.03, 0.025);
        c.fill(l.color.shade(-0.35));
    }
}

void chili(const Canvas& c, const ProduceLook& l) {
    Saved keep(c);
    cairo_rotate(c.cr(), 0.3);
    // Both sides curve towards a tip at (0.16, 0.46), off to the right, which gives the bent pod.
    // The cap then covers the flat top.
    cairo_move_to(c.cr(), -0.14, -0.26);
    cairo_curve_to(c.cr(), -0.16, 0.1, 0.0, 0.34, 0.16, 0.46);
    cairo_curve_to(c.cr(), 0.1, 0.2, 0.16, -0.1, 0.14, -0.26);
    cairo_close_path(c.cr());
    c.fillV(l.color.shade(0.3), l.color, -0.26, 0.46, true);
    c.stroke(l.color.shade(-0.35), 0.03);
    c.roundRect(-0.16, -0.34, 0.3, 0.1, 0.04);
    c.fill(l.leaf);
    cairo_move_to(c.cr(), 0, -0.34);
    cairo_line_to(c.cr(), 0.04, -0.46);
    c.stroke(l.leaf.shade(-0.3), 0.04);
}

void meat(const Canvas& c, const ProduceLook& l) {
    // The bone comes first; the meat reaches to x 0.18 and so covers its left end at 0.08.
    c.roundRect(0.08, -0.04, 0.34, 0.1, 0.05);
    c.fill(c.palette()("paper"), true);
    c.stroke(c.palette()("sand").shade(-0.3), 0.025);
    c.ellipse(-0.12, 0.0, 0.3, 0.26);
    c.fillV(l.color.shade(0.3), l.color, -0.26, 0.26, true);
    c.stroke(l.color.shade(-0.35), 0.03);
}

// One row of the table: the name a look asks for and the function that draws it.
struct Shape {
    const char* name;
    void (*draw)(const Canvas&, const ProduceLook&);
};

// A new shape needs its function above and a row here. The names are what manifest entries write,
// so "long" must stay even though the function is called longRoot.
constexpr Shape kShapes[] = {
    {"grain", grain},     {"round", round},       {"melon", melon},         {"pumpkin", pumpkin},
    {"long", longRoot},   {"eggplant", eggplant}, {"gourd", gourd},         {"bulb", bulb},
    {"bunch", bunch},     {"flower", flower},     {"mushroom", mushroom},   {"leafy", leafy},
    {"cabbage", cabbage}, {"pod", pod},           {"pineapple", pineapple}, {"lotus", lotus},
    {"shoot", shoot},     {"ginger", ginger},     {"stalk", stalk},         {"corn", corn},
    {"potato", potato},   {"chili", chili},       {"meat", meat},
};

// ---- animals: round bodies, stubby legs, dot eyes

void legs(const Canvas& c, double y, double spread, int step, const Rgba& col) {
    // The feet move in mirror image: with a spread of 0.08 they stand at 0.12 on each side for
    // step 1 and at 0.04 for step 0. Showing the two in turn makes the walk.
    const double swing = step ? 0.04 : -0.04;
    for (int i : {-1, 1}) {
        cairo_move_to(c.cr(), i * spread, y);
        cairo_line_to(c.cr(), i * spread + swing * i, y + 0.14);
    }
    c.stroke(col, 0.05);
}

// The highlight's place and size are fractions of the radius, so eyes of different sizes keep the
// same glance.
void eye(const Canvas& c, double x, double y, double r) {
    c.ellipse(x, y, r, r);
    c.fill(c.palette()("ink"));
    c.ellipse(x + r * 0.3, y - r * 0.3, r * 0.35, r * 0.35);
    c.fill(c.palette()("white"));
}

void bird(const Canvas& c, int step, const Rgba& body, const Rgba& beak, bool comb) {
    // Legs go before the body, which hides their upper ends. The bird faces left, as its head and
    // beak are at negative x.
    legs(c, 0.26, 0.08, step, c.palette()("orange"));
    c.ellipse(0.02, 0.08, 0.32, 0.24);
    c.fillV(body.shade(0.3), body, -0.16, 0.32, true);
    c.stroke(body.shade(-0.35), 0.03);
    c.ellipse(-0.2, -0.16, 0.16, 0.16);
    c.fill(body.shade(0.15), true);
    c.stroke(body.shade(-0.35), 0.03);
    c.polygon({{-0.34, -0.18}, {-0.46, -0.12}, {-0.34, -0.08}});
    c.fill(beak);
    if (comb) {
        c.star(-0.2, -0.32, 0.08, 0.04, 3);
        c.fill(c.palette()("red"));
    }
    eye(c, -0.24, -0.19, 0.03);
    // The wing is a leaf turned 1.7 radians, about 97 degrees, so it points back to the right and
    // slightly down.
    leafShape(c, 0.18, 0.06, 0.22, 1.7, body.shade(-0.1));
}

void cow(const Canvas& c, int step) {
    const Palette& p = c.palette();
    legs(c, 0.22, 0.2, step, p("ink"));
    // The inner pair takes the opposite step, so one pair spreads while the other closes. This
    // relies on step being 0 or 1.
    legs(c, 0.22, 0.08, 1 - step, p("ink"));
    c.roundRect(-0.3, -0.12, 0.66, 0.38, 0.16);
    c.fill(p("white"), true);
    c.stroke(p("grayDark"), 0.03);
    c.ellipse(0.1, 0.04, 0.12, 0.08);
    c.ellipse(0.26, -0.02, 0.06, 0.06);
    c.fill(p("ink"));
    c.ellipse(-0.32, -0.14, 0.16, 0.15);
    c.fill(p("white"), true);
    c.stroke(p("grayDark"), 0.03);
    c.ellipse(-0.38, -0.06, 0.1, 0.07);
    c.fill(p("pink"));
    for (int i : {-1, 1}) {
        c.ellipse(-0.32 + i * 0.1, -0.3, 0.03, 0.06);
        c.fill(p("sand"));
    }
    eye(c, -0.3, -0.17, 0.03);
}

void goat(const Canvas& c, int step) {
    const Palette& p = c.palette();
    legs(c, 0.2, 0.16, step, p("grayDark"));
    // Four overlapping puffs, each outlined before the next covers part of it, make the woolly
    // body.
    for (auto [x, y] : {std::pair{-0.14, 0.0}, {0.06, -0.06}, {0.22, 0.02}, {0.04, 0.1}}) {
        c.ellipse(x, y, 0.16, 0.14);
        c.fill(p("paper"), true);
        c.stroke(p("gray"), 0.025);
    }
    c.ellipse(-0.3, -0.14, 0.12, 0.14);
    c.fill(p("sand"), true);
    c.stroke(p("grayDark"), 0.025);
    // With y pointing down, the arc from pi to two pi is the upper half of the circle: a horn
    // bowed upwards.
    cairo_arc(c.cr(), -0.26, -0.3, 0.08, M_PI, 2 * M_PI);
    c.stroke(p("grayDark"), 0.04);
    eye(c, -0.33, -0.15, 0.025);
}

void pig(const Canvas& c, int step) {
    const Palette& p = c.palette();
    legs(c, 0.2, 0.16, step, p("pinkDark"));
    c.ellipse(0.04, 0.04, 0.36, 0.24);
    c.fillV(p("pink").shade(0.3), p("pink"), -0.2, 0.28, true);
    c.stroke(p("pinkDark"), 0.03);
    c.ellipse(-0.32, 0.0, 0.08, 0.08);
    c.fill(p("pinkDark"));
    c.polygon({{-0.22, -0.16}, {-0.16, -0.28}, {-0.1, -0.16}});
    c.fill(p("pinkDark"));
    eye(c, -0.2, -0.06, 0.03);
}

void swimmingFish(const Canvas& c, int step) {
    const Palette& p = c.palette();
    // Only the tail's two outer corners move up or down. Its root at x 0.26 stays put under the
    // body, which reaches to 0.32 and is drawn over it.
    const double wag = step ? 0.06 : -0.06;
    c.polygon({{0.26, 0}, {0.46, -0.18 + wag}, {0.46, 0.18 + wag}});
    c.fill(p("orangeDark"));
    c.ellipse(0, 0, 0.32, 0.2);
    c.fillV(p("orange").shade(0.35), p("orange"), -0.2, 0.2, true);
    c.stroke(p("orangeDark"), 0.03);
    c.polygon({{-0.04, -0.18}, {0.12, -0.3}, {0.14, -0.16}});
    c.fill(p("orangeDark"));
    eye(c, -0.18, -0.04, 0.035);
}

}  // namespace

// An entry without these keys gives a round red fruit. The shape isn't checked here; drawProduce
// reports an unknown one.
ProduceLook produceLook(const Canvas& c) {
    return {c.str("shape", "round"), c.color("fruit", "red"), c.color("leaf", "leaf")};
}

bool drawProduce(const Canvas& c, const ProduceLook& look) {
    for (const Shape& s : kShapes) {
        if (look.shape == s.name) {
            s.draw(c, look);
            return true;
        }
    }
    return false;
}

bool drawAnimal(const Canvas& c, const std::string& kind, int step) {
    const Palette& p = c.palette();
    if (kind == "chicken")
        bird(c, step, p("white"), p("orange"), true);
    else if (kind == "duck")
        bird(c, step, p("yellow"), p("orange"), false);
    else if (kind == "cow")
        cow(c, step);
    else if (kind == "goat")
        goat(c, step);
    else if (kind == "pig")
        pig(c, step);
    else if (kind == "fish")
        swimmingFish(c, step);
    else
        return false;
    return true;
}

}  // namespace artgen
