/*
 * Draws a set of named symbols with cairo, and lets a caller paint one by name or list the names.
 * A symbol is a function that builds paths in unit coordinates, y growing downward, and fills and
 * strokes them in palette colours, with later shapes covering earlier ones. One table maps names
 * to these functions; drawIcon looks a name up, moves and scales the context to the wanted place
 * and runs the function. paintIcon reads its settings from the canvas and turns a failed lookup
 * into an exception. A new symbol needs both a drawing function and a table entry to be reachable.
 */
#include "Icons.h"

#include <cmath>
#include <functional>
#include <map>

#include "Painters.h"

namespace artgen {

namespace {

// Every symbol is drawn in a unit square: (0, 0) is its centre, 1 its side.
using Draw = std::function<void(const Canvas&)>;

// The dark disc goes down first, 0.03 lower than the bright one of the same radius, so a thin
// crescent of it shows below as the coin's thickness.
void coin(const Canvas& c) {
    const Palette& p = c.palette();
    c.ellipse(0, 0.03, 0.46, 0.46);
    c.fill(p("goldDark"));
    c.ellipse(0, 0, 0.46, 0.46);
    c.fillV(p("gold").shade(0.45), p("gold"), -0.46, 0.46);
    c.ellipse(0, 0, 0.34, 0.34);
    c.stroke(p("goldDark"), 0.05);
    // A square hole, as on old copper coins.
    cairo_rectangle(c.cr(), -0.1, -0.1, 0.2, 0.2);
    // The hole is painted, not cut out, so the background does not show through it.
    c.fill(p("goldDark"));
}

// Two curves share the end points (-0.48, -0.08) and (0.48, -0.08). Halfway along, the lower one
// reaches y = 0.25 * -0.08 + 0.75 * 0.36 = 0.25 and the upper one -0.02, which gives the boat
// shape. The mound is drawn last and overlaps the upper edge.
void ingot(const Canvas& c) {
    const Palette& p = c.palette();
    cairo_t* cr = c.cr();
    cairo_move_to(cr, -0.48, -0.08);
    cairo_curve_to(cr, -0.4, 0.36, 0.4, 0.36, 0.48, -0.08);
    cairo_curve_to(cr, 0.3, 0.0, -0.3, 0.0, -0.48, -0.08);
    // The final true keeps the path after filling, so the stroke that follows outlines the same
    // shape. Without it the shape would have to be built again before the stroke.
    c.fillV(p("gold").shade(0.3), p("goldDark"), -0.1, 0.3, true);
    c.stroke(p("goldDark"), 0.035);
    c.ellipse(0, -0.12, 0.22, 0.2);
    c.fillV(p("gold").shade(0.5), p("gold"), -0.32, 0.08, true);
    c.stroke(p("goldDark"), 0.035);
}

void redpacket(const Canvas& c) {
    const Palette& p = c.palette();
    c.roundRect(-0.33, -0.45, 0.66, 0.9, 0.08);
    c.fillV(p("red").shade(0.15), p("red"), -0.45, 0.45, true);
    c.stroke(p("redDark"), 0.035);
    cairo_t* cr = c.cr();
    cairo_move_to(cr, -0.33, -0.2);
    // The flap's edge is lowest at x = 0, where y = 0.25 * -0.2 + 0.75 * 0 = -0.05. The seal is
    // centred at -0.06 to sit on that point, so move the two together.
    cairo_curve_to(cr, -0.1, 0.0, 0.1, 0.0, 0.33, -0.2);
    c.stroke(p("redDark"), 0.04);
    c.ellipse(0, -0.06, 0.13, 0.13);
    c.fill(p("gold"), true);
    c.stroke(p("goldDark"), 0.03);
}

void cash(const Canvas& c) {
    const Palette& p = c.palette();
    cairo_save(c.cr());
    // The tilt is in radians, about 11 degrees anticlockwise on screen. It covers the note, its
    // shadow and the text, so they stay aligned until the restore.
    cairo_rotate(c.cr(), -0.2);
    c.roundRect(-0.46, -0.27, 0.92, 0.54, 0.06);
    c.fill(p("greenDark"));
    c.roundRect(-0.46, -0.31, 0.92, 0.54, 0.06);
    c.fillV(p("green").shade(0.35), p("green"), -0.31, 0.23, true);
    c.stroke(p("greenDark"), 0.03);
    c.ellipse(0, -0.04, 0.15, 0.15);
    c.fill(p("green").shade(0.55));
    c.text("¥", 0, -0.04, 0.24, 1, p("greenDark"), Rgba{}, 0);
    cairo_restore(c.cr());
}

// The full outline is painted first, then the part below y = -0.12 is tinted and one upper facet
// is lightened. Both overlays are translucent, so the gradient still shows through; their corners
// repeat those of the outline and must move with it.
void crystal(const Canvas& c) {
    const Palette& p = c.palette();
    c.polygon({{-0.4, -0.12}, {-0.2, -0.38}, {0.2, -0.38}, {0.4, -0.12}, {0, 0.44}});
    c.fillV(p("blue").shade(0.5), p("blue"), -0.38, 0.44, true);
    c.stroke(p("blueDark"), 0.035);
    c.polygon({{-0.4, -0.12}, {0.4, -0.12}, {0, 0.44}});
    c.fill(p("blue").withAlpha(0.6));
    c.polygon({{-0.2, -0.38}, {-0.05, -0.12}, {-0.4, -0.12}});
    c.fill(Rgba{1, 1, 1, 0.45});
}

void star(const Canvas& c) {
    const Palette& p = c.palette();
    c.star(0, 0.03, 0.48, 0.22, 5);
    c.fillV(p("yellow").shade(0.4), p("orange"), -0.48, 0.48, true);
    c.stroke(p("orangeDark"), 0.04);
}

void points(const Canvas& c) {
    const Palette& p = c.palette();
    c.polygon({{-0.2, 0.1}, {-0.32, 0.48}, {-0.1, 0.38}, {0.0, 0.1}});
    c.fill(p("red"));
    c.polygon({{0.2, 0.1}, {0.32, 0.48}, {0.1, 0.38}, {0.0, 0.1}});
    c.fill(p("blue"));
    c.ellipse(0, -0.1, 0.32, 0.32);
    c.fill(p("goldDark"));
    c.ellipse(0, -0.12, 0.29, 0.29);
    c.fill(p("gold"));
    c.star(0, -0.11, 0.2, 0.09, 5);
    c.fill(p("white"));
}

void phone(const Canvas& c) {
    const Palette& p = c.palette();
    c.roundRect(-0.26, -0.45, 0.52, 0.9, 0.1);
    c.fill(p("blueDark"));
    c.roundRect(-0.2, -0.36, 0.4, 0.62, 0.04);
    c.fill(p("sky"));
    c.ellipse(0, 0.36, 0.05, 0.05);
    c.fill(p("white"));
    c.text("¥", 0, -0.05, 0.32, 1, p("blueDark"), Rgba{}, 0);
}

void gift(const Canvas& c) {
    const Palette& p = c.palette();
    c.roundRect(-0.38, -0.1, 0.76, 0.52, 0.05);
    c.fill(p("red"), true);
    c.stroke(p("redDark"), 0.03);
    c.roundRect(-0.44, -0.26, 0.88, 0.2, 0.05);
    c.fill(p("red").shade(0.15), true);
    c.stroke(p("redDark"), 0.03);
    // The ribbon runs from the lid's top at -0.26 to the box's bottom at 0.42, hence the height of
    // 0.68. It is drawn after both so that it crosses the seam between them.
    cairo_rectangle(c.cr(), -0.07, -0.26, 0.14, 0.68);
    c.fill(p("gold"));
    c.ellipse(-0.14, -0.34, 0.14, 0.09);
    c.ellipse(0.14, -0.34, 0.14, 0.09);
    // Both loops of the bow are in the current path, so this one stroke draws the pair.
    c.stroke(p("gold"), 0.07);
}

void lock(const Canvas& c) {
    const Palette& p = c.palette();
    // Angles from pi to 2 pi trace the upper half of a circle, because y grows downward. The ends
    // lie at y = -0.12, the top edge of the body, which is drawn afterwards and covers them.
    cairo_arc(c.cr(), 0, -0.12, 0.2, M_PI, 2 * M_PI);
    c.stroke(p("grayDark"), 0.1);
    c.roundRect(-0.32, -0.12, 0.64, 0.54, 0.08);
    c.fillV(p("gold").shade(0.2), p("goldDark"), -0.12, 0.42, true);
    c.stroke(p("woodDark"), 0.03);
    c.ellipse(0, 0.1, 0.06, 0.06);
    c.fill(p("woodDark"));
    cairo_rectangle(c.cr(), -0.025, 0.1, 0.05, 0.16);
    c.fill(p("woodDark"));
}

void clock(const Canvas& c) {
    const Palette& p = c.palette();
    c.ellipse(0, 0, 0.44, 0.44);
    c.fill(p("white"), true);
    c.stroke(p("orange"), 0.08);
    // Both hands form one line that bends at the centre, so they meet in a join instead of two
    // loose ends.
    cairo_move_to(c.cr(), 0, -0.26);
    cairo_line_to(c.cr(), 0, 0);
    cairo_line_to(c.cr(), 0.18, 0.1);
    c.stroke(p("ink"), 0.07);
}

void speed(const Canvas& c) {
    const Palette& p = c.palette();
    c.polygon(
        {{0.08, -0.48}, {-0.3, 0.06}, {-0.02, 0.06}, {-0.1, 0.48}, {0.3, -0.08}, {0.02, -0.08}});
    c.fillV(p("yellow").shade(0.4), p("orange"), -0.48, 0.48, true);
    c.stroke(p("orangeDark"), 0.035);
}

void plus(const Canvas& c) {
    cairo_move_to(c.cr(), -0.3, 0);
    cairo_line_to(c.cr(), 0.3, 0);
    // A second move_to starts a separate bar; a line_to here would add a diagonal between the two.
    cairo_move_to(c.cr(), 0, -0.3);
    cairo_line_to(c.cr(), 0, 0.3);
    c.stroke(c.palette()("white"), 0.14);
}

void minus(const Canvas& c) {
    cairo_move_to(c.cr(), -0.3, 0);
    cairo_line_to(c.cr(), 0.3, 0);
    c.stroke(c.palette()("white"), 0.14);
}

// Draws the arrow pointing up and rotates it by turn radians, positive being clockwise on screen.
// With turn = -pi/2 the tip at (0, -0.4) lands on (-0.4, 0), so the arrow points left.
void arrow(const Canvas& c, double turn) {
    cairo_save(c.cr());
    cairo_rotate(c.cr(), turn);
    c.polygon({{0, -0.4},
               {0.34, 0.02},
               {0.13, 0.02},
               {0.13, 0.38},
               {-0.13, 0.38},
               {-0.13, 0.02},
               {-0.34, 0.02}});
    c.fill(c.palette()("white"), true);
    c.stroke(c.palette()("woodDark"), 0.04);
    cairo_restore(c.cr());
}

void help(const Canvas& c) {
    c.ellipse(0, 0, 0.44, 0.44);
    c.fill(c.palette()("blue"), true);
    c.stroke(c.palette()("white"), 0.06);
    c.text("?", 0, 0, 0.6, 1, c.palette()("white"), Rgba{}, 0);
}

void list(const Canvas& c) {
    const Palette& p = c.palette();
    c.roundRect(-0.34, -0.44, 0.68, 0.88, 0.08);
    c.fill(p("paper"), true);
    c.stroke(p("woodDark"), 0.05);
    for (double y : {-0.2, 0.0, 0.2}) {
        cairo_move_to(c.cr(), -0.2, y);
        cairo_line_to(c.cr(), 0.2, y);
    }
    // The loop only collects the three lines in the path; this single stroke draws them all.
    c.stroke(p("orange"), 0.06);
}

// The same line is stroked twice, white at width 0.2 and then green at 0.11, which leaves a white
// edge of 0.045 on either side. The path is built again because the first stroke uses it up.
void tick(const Canvas& c) {
    cairo_move_to(c.cr(), -0.32, 0.0);
    cairo_line_to(c.cr(), -0.08, 0.26);
    cairo_line_to(c.cr(), 0.34, -0.24);
    c.stroke(c.palette()("white"), 0.2);
    cairo_move_to(c.cr(), -0.32, 0.0);
    cairo_line_to(c.cr(), -0.08, 0.26);
    cairo_line_to(c.cr(), 0.34, -0.24);
    c.stroke(c.palette()("green"), 0.11);
}

// The two curves mirror each other about x = 0, from the bottom point up to the notch at (0, -0.2)
// and back. A change to one needs the same change, with x negated, in the other.
void heart(const Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 0, 0.4);
    cairo_curve_to(cr, -0.6, 0.0, -0.3, -0.5, 0, -0.2);
    cairo_curve_to(cr, 0.3, -0.5, 0.6, 0.0, 0, 0.4);
    c.fill(c.palette()("pink"), true);
    c.stroke(c.palette()("pinkDark"), 0.04);
}

void pig(const Canvas& c) {
    const Palette& p = c.palette();
    // The ears reach down to y = -0.2 while the top of the body is at -0.32, so they must be
    // painted before it for their lower parts to be hidden.
    c.ellipse(-0.18, -0.3, 0.1, 0.1);
    c.ellipse(0.18, -0.3, 0.1, 0.1);
    c.fill(p("pinkDark"));
    c.ellipse(0, 0.04, 0.44, 0.36);
    c.fillV(p("pink").shade(0.3), p("pink"), -0.32, 0.4, true);
    c.stroke(p("pinkDark"), 0.035);
    c.ellipse(0.22, 0.1, 0.11, 0.08);
    c.fill(p("pinkDark"));
    c.ellipse(0.05, -0.08, 0.04, 0.04);
    c.fill(p("ink"));
    cairo_rectangle(c.cr(), -0.14, -0.3, 0.2, 0.05);
    c.fill(p("ink"));
    c.ellipse(-0.22, 0.14, 0.1, 0.1);
    c.fill(p("gold"));
}

void barn(const Canvas& c) {
    const Palette& p = c.palette();
    c.polygon({{-0.46, -0.04}, {0, -0.44}, {0.46, -0.04}});
    c.fill(p("redDark"));
    c.roundRect(-0.38, -0.1, 0.76, 0.52, 0.03);
    c.fill(p("red"), true);
    c.stroke(p("redDark"), 0.03);
    c.roundRect(-0.16, 0.08, 0.32, 0.34, 0.03);
    c.fill(p("white"), true);
    c.stroke(p("redDark"), 0.03);
    cairo_move_to(c.cr(), -0.16, 0.08);
    cairo_line_to(c.cr(), 0.16, 0.42);
    cairo_move_to(c.cr(), 0.16, 0.08);
    cairo_line_to(c.cr(), -0.16, 0.42);
    c.stroke(p("redDark"), 0.03);
}

void calendar(const Canvas& c) {
    const Palette& p = c.palette();
    c.roundRect(-0.4, -0.36, 0.8, 0.78, 0.08);
    c.fill(p("white"), true);
    c.stroke(p("woodDark"), 0.04);
    // The red band has the same left edge, top, width and corner radius as the page, so the
    // rounded upper corners line up.
    c.roundRect(-0.4, -0.36, 0.8, 0.22, 0.08);
    c.fill(p("red"));
    for (double x : {-0.2, 0.2}) {
        c.roundRect(x - 0.04, -0.46, 0.08, 0.18, 0.04);
        c.fill(p("woodDark"));
    }
    cairo_move_to(c.cr(), -0.18, 0.12);
    cairo_line_to(c.cr(), -0.04, 0.26);
    cairo_line_to(c.cr(), 0.2, -0.02);
    c.stroke(p("green"), 0.08);
}

void task(const Canvas& c) {
    const Palette& p = c.palette();
    c.roundRect(-0.36, -0.4, 0.72, 0.86, 0.08);
    c.fill(p("wood"), true);
    c.stroke(p("woodDark"), 0.04);
    c.roundRect(-0.28, -0.3, 0.56, 0.68, 0.04);
    c.fill(p("paper"));
    c.roundRect(-0.14, -0.46, 0.28, 0.14, 0.04);
    c.fill(p("grayDark"));
    // The dot and the line differ in colour, so each row is filled and stroked inside the loop
    // instead of gathering into one path.
    for (double y : {-0.14, 0.04, 0.22}) {
        c.ellipse(-0.16, y, 0.04, 0.04);
        c.fill(p("green"));
        cairo_move_to(c.cr(), -0.06, y);
        cairo_line_to(c.cr(), 0.18, y);
        c.stroke(p("inkSoft"), 0.05);
    }
}

// Shared by invite and head, and not in the table itself because it needs a body colour. The
// shoulders are an open half circle: filling closes it implicitly, but the stroke leaves the flat
// base at y = 0.4 without an outline.
void person(const Canvas& c, const Rgba& body) {
    const Palette& p = c.palette();
    c.ellipse(0, -0.16, 0.18, 0.18);
    c.fill(p("sand"), true);
    c.stroke(p("woodDark"), 0.03);
    cairo_arc(c.cr(), 0, 0.4, 0.32, M_PI, 2 * M_PI);
    c.fill(body, true);
    c.stroke(body.shade(-0.3), 0.03);
}

// The blue figure is smaller and drawn first, so the orange one stands in front. Each has its own
// save and restore, otherwise the second offset would add to the first offset and scale.
void invite(const Canvas& c) {
    cairo_save(c.cr());
    cairo_translate(c.cr(), 0.16, -0.04);
    cairo_scale(c.cr(), 0.8, 0.8);
    person(c, c.palette()("blue"));
    cairo_restore(c.cr());
    cairo_save(c.cr());
    cairo_translate(c.cr(), -0.12, 0.04);
    person(c, c.palette()("orange"));
    cairo_restore(c.cr());
}

void head(const Canvas& c) {
    const Palette& p = c.palette();
    c.ellipse(0, 0, 0.48, 0.48);
    c.fill(p("sky"));
    cairo_save(c.cr());
    // The fill above used up the circle, so it is built again as the clip.
    c.ellipse(0, 0, 0.48, 0.48);
    cairo_clip(c.cr());
    cairo_translate(c.cr(), 0, 0.08);
    // With the shift and this scale the figure's base falls at 0.08 + 1.2 * 0.4 = 0.56, outside
    // the disc's radius of 0.48, so the clip cuts the shoulders along the disc's edge. The restore
    // also removes the clip.
    cairo_scale(c.cr(), 1.2, 1.2);
    person(c, p("green"));
    cairo_restore(c.cr());
}

void tools(const Canvas& c) {
    const Palette& p = c.palette();
    // A watering can.
    c.roundRect(-0.3, -0.14, 0.46, 0.44, 0.1);
    c.fill(p("blue"), true);
    c.stroke(p("blueDark"), 0.04);
    c.polygon({{0.14, 0.0}, {0.44, -0.3}, {0.48, -0.24}, {0.16, 0.12}});
    c.fill(p("blueDark"));
    cairo_arc(c.cr(), -0.07, -0.14, 0.16, M_PI, 2 * M_PI);
    c.stroke(p("blueDark"), 0.06);
    c.ellipse(-0.08, 0.08, 0.08, 0.08);
    c.fill(p("white").withAlpha(0.6));
}

void hand(const Canvas& c) {
    const Palette& p = c.palette();
    cairo_t* cr = c.cr();
    // A pointing finger, tip up.
    c.roundRect(-0.08, -0.48, 0.16, 0.5, 0.08);
    c.fill(p("white"), true);
    c.stroke(p("woodDark"), 0.035);
    c.roundRect(-0.26, -0.08, 0.5, 0.5, 0.14);
    c.fill(p("white"), true);
    c.stroke(p("woodDark"), 0.035);
    // The palm's outline has just crossed the finger; these short lines carry the finger's sides
    // on into the palm so that the two read as one hand.
    cairo_move_to(cr, -0.08, -0.02);
    cairo_line_to(cr, -0.08, 0.1);
    cairo_move_to(cr, 0.08, -0.02);
    cairo_line_to(cr, 0.08, 0.1);
    c.stroke(p("woodDark"), 0.03);
    c.roundRect(-0.24, 0.3, 0.46, 0.16, 0.04);
    c.fill(p("blue"));
}

void video(const Canvas& c) {
    const Palette& p = c.palette();
    c.roundRect(-0.44, -0.32, 0.88, 0.64, 0.12);
    c.fill(p("white"), true);
    c.stroke(p("orangeDark"), 0.04);
    c.polygon({{-0.12, -0.18}, {0.2, 0}, {-0.12, 0.18}});
    c.fill(p("orange"));
}

// The control points on both sides of the widest points are vertically in line, and those around
// the bottom are horizontally in line, which keeps those joins smooth. At the top they are not in
// line, so the outline comes to a point there.
void drop(const Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 0, -0.46);
    cairo_curve_to(cr, 0.2, -0.16, 0.34, 0.0, 0.34, 0.14);
    cairo_curve_to(cr, 0.34, 0.36, 0.18, 0.46, 0, 0.46);
    cairo_curve_to(cr, -0.18, 0.46, -0.34, 0.36, -0.34, 0.14);
    cairo_curve_to(cr, -0.34, 0.0, -0.2, -0.16, 0, -0.46);
    c.fillV(c.palette()("water").shade(0.4), c.palette()("water"), -0.46, 0.46, true);
    c.stroke(c.palette()("waterDeep"), 0.04);
}

void seedbag(const Canvas& c) {
    const Palette& p = c.palette();
    cairo_t* cr = c.cr();
    cairo_move_to(cr, -0.3, -0.26);
    cairo_line_to(cr, 0.3, -0.26);
    cairo_curve_to(cr, 0.48, 0.1, 0.4, 0.44, 0, 0.44);
    cairo_curve_to(cr, -0.4, 0.44, -0.48, 0.1, -0.3, -0.26);
    c.fill(p("woodLight"), true);
    c.stroke(p("woodDark"), 0.04);
    c.ellipse(0, -0.32, 0.24, 0.1);
    c.fill(p("wood"), true);
    c.stroke(p("woodDark"), 0.04);
    c.ellipse(0, 0.1, 0.12, 0.16);
    c.fill(p("leaf"));
}

void basket(const Canvas& c) {
    const Palette& p = c.palette();
    // The first element fixes the type as a pair of double and const char*, and the braced ones
    // convert to it. The leaf-coloured ball comes last to lie over the other two, and the basket
    // then covers what hangs below y = 0.
    for (auto [x, col] : {std::pair{-0.16, "red"}, {0.14, "orange"}, {0.0, "leaf"}}) {
        c.ellipse(x, -0.1, 0.16, 0.16);
        c.fill(p(col));
    }
    c.polygon({{-0.44, 0.0}, {0.44, 0.0}, {0.32, 0.42}, {-0.32, 0.42}});
    c.fill(p("wood"), true);
    c.stroke(p("woodDark"), 0.04);
    cairo_move_to(c.cr(), -0.38, 0.16);
    cairo_line_to(c.cr(), 0.38, 0.16);
    c.stroke(p("woodDark"), 0.03);
}

void chest(const Canvas& c) {
    const Palette& p = c.palette();
    c.roundRect(-0.44, -0.08, 0.88, 0.48, 0.04);
    c.fill(p("wood"), true);
    c.stroke(p("woodDark"), 0.04);
    cairo_move_to(c.cr(), -0.44, -0.08);
    cairo_curve_to(c.cr(), -0.4, -0.42, 0.4, -0.42, 0.44, -0.08);
    // Closing the path gives the lid a straight lower edge that the stroke also draws, as the line
    // between lid and box.
    cairo_close_path(c.cr());
    c.fill(p("woodLight"), true);
    c.stroke(p("woodDark"), 0.04);
    c.roundRect(-0.08, -0.14, 0.16, 0.2, 0.03);
    c.fill(p("gold"), true);
    c.stroke(p("goldDark"), 0.03);
}

void share(const Canvas& c) {
    const Palette& p = c.palette();
    // Writing 0.0 and not 0 makes both members of the first pair double, the type the other pairs
    // take on.
    for (auto [x, y] : {std::pair{-0.24, 0.0}, {0.24, -0.26}, {0.24, 0.26}}) {
        c.ellipse(x, y, 0.13, 0.13);
        c.fill(p("white"));
    }
    cairo_move_to(c.cr(), 0.24, -0.26);
    cairo_line_to(c.cr(), -0.24, 0);
    cairo_line_to(c.cr(), 0.24, 0.26);
    c.stroke(p("white"), 0.07);
}

void fish(const Canvas& c) {
    const Palette& p = c.palette();
    // The tail's tip at x = 0.22 lies inside the body, which ends at 0.28 and is painted over it,
    // so no gap shows.
    c.polygon({{0.22, 0}, {0.48, -0.22}, {0.48, 0.22}});
    c.fill(p("orangeDark"));
    c.ellipse(-0.06, 0, 0.34, 0.22);
    c.fillV(p("orange").shade(0.3), p("orange"), -0.22, 0.22, true);
    c.stroke(p("orangeDark"), 0.03);
    c.ellipse(-0.24, -0.05, 0.045, 0.045);
    c.fill(p("ink"));
}

void egg(const Canvas& c) {
    const Palette& p = c.palette();
    c.ellipse(0, 0.04, 0.32, 0.42);
    c.fillV(p("gold").shade(0.5), p("gold"), -0.4, 0.46, true);
    c.stroke(p("goldDark"), 0.04);
    c.ellipse(-0.1, -0.14, 0.07, 0.12);
    c.fill(Rgba{1, 1, 1, 0.6});
}

void food(const Canvas& c) {
    const Palette& p = c.palette();
    c.ellipse(0, 0.14, 0.46, 0.2);
    c.fill(p("white"), true);
    c.stroke(p("grayDark"), 0.03);
    cairo_arc(c.cr(), 0, 0.1, 0.34, M_PI, 2 * M_PI);
    c.fill(p("orange"), true);
    c.stroke(p("orangeDark"), 0.03);
    c.ellipse(0, -0.28, 0.06, 0.05);
    c.fill(p("orangeDark"));
}

void stove(const Canvas& c) {
    const Palette& p = c.palette();
    c.roundRect(-0.42, -0.04, 0.84, 0.46, 0.06);
    c.fill(p("grayDark"), true);
    c.stroke(p("ink"), 0.03);
    c.roundRect(-0.2, 0.08, 0.4, 0.22, 0.05);
    c.fill(p("orange"));
    c.ellipse(0, -0.1, 0.32, 0.1);
    c.fill(p("ink"));
    c.roundRect(-0.3, -0.34, 0.6, 0.24, 0.06);
    c.fill(p("red"), true);
    c.stroke(p("redDark"), 0.03);
}

void setting(const Canvas& c) {
    const Palette& p = c.palette();
    // Eight points with an inner radius close to the outer one, 0.34 against 0.46, give blunt
    // teeth like those of a cog.
    c.star(0, 0, 0.46, 0.34, 8);
    c.fill(p("grayDark"));
    c.ellipse(0, 0, 0.16, 0.16);
    c.fill(p("white"));
}

void rank(const Canvas& c) {
    const Palette& p = c.palette();
    c.polygon({{-0.4, -0.3},
               {-0.2, -0.06},
               {0, -0.36},
               {0.2, -0.06},
               {0.4, -0.3},
               {0.32, 0.24},
               {-0.32, 0.24}});
    c.fillV(p("gold").shade(0.4), p("gold"), -0.36, 0.24, true);
    c.stroke(p("goldDark"), 0.04);
    c.roundRect(-0.34, 0.26, 0.68, 0.12, 0.04);
    c.fill(p("goldDark"));
}

// The table is built on the first call and shared from then on. Being a std::map, it keeps its
// names sorted, which sets the order iconNames returns.
const std::map<std::string, Draw>& icons() {
    static const std::map<std::string, Draw> table = {
        {"coin", coin},
        {"ingot", ingot},
        {"redpacket", redpacket},
        {"cash", cash},
        {"crystal", crystal},
        {"star", star},
        {"points", points},
        {"phone", phone},
        {"gift", gift},
        {"lock", lock},
        {"clock", clock},
        {"speed", speed},
        {"plus", plus},
        {"minus", minus},
        {"up", [](const Canvas& c) { arrow(c, 0); }},
        {"down", [](const Canvas& c) { arrow(c, M_PI); }},
        {"back", [](const Canvas& c) { arrow(c, -M_PI / 2); }},
        {"help", help},
        {"list", list},
        {"tick", tick},
        {"heart", heart},
        {"pig", pig},
        {"barn", barn},
        {"calendar", calendar},
        {"task", task},
        {"invite", invite},
        {"head", head},
        {"tools", tools},
        {"hand", hand},
        {"video", video},
        {"drop", drop},
        {"seedbag", seedbag},
        {"basket", basket},
        {"chest", chest},
        {"share", share},
        {"fish", fish},
        {"egg", egg},
        {"food", food},
        {"stove", stove},
        {"setting", setting},
        {"rank", rank},
    };
    return table;
}

}  // namespace

// Draws the named icon centred on (cx, cy) with its unit square size units wide. An unknown name
// returns false before the context is touched. Size must not be zero, since cairo rejects such a
// scale and puts the context in an error state.
bool drawIcon(const Canvas& c, const std::string& name, double cx, double cy, double size) {
    auto it = icons().find(name);
    if (it == icons().end()) return false;
    Saved keep(c);
    // Translating before scaling keeps cx and cy in the caller's units; the other way round they
    // would be multiplied by size. With centre (100, 60) and size 48, the unit point (0.5, 0.5)
    // lands on (124, 84).
    cairo_translate(c.cr(), cx, cy);
    cairo_scale(c.cr(), size, size);
    it->second(c);
    return true;
}

std::vector<std::string> iconNames() {
    std::vector<std::string> names;
    for (const auto& [name, d] : icons()) names.push_back(name);
    return names;
}

// Centres the icon on the canvas and sizes it from the shorter side, so it is not stretched on an
// oblong canvas. The optional disc is painted before the name is looked up, so an unknown name
// throws with the disc already drawn.
void paintIcon(Canvas& c) {
    const double side = std::min(c.w(), c.h());
    const std::string name = c.str("icon");
    if (c.flag("disc")) {
        c.ellipse(c.w() / 2, c.h() / 2, side / 2 - 1, side / 2 - 1);
        c.fill(c.color("discColor", "paper"), true);
        // The outline is 4% of the side, but the floor of 1.5 takes over below a side of 37.5 so
        // that small icons keep a visible edge.
        c.stroke(c.palette()("woodDark"), std::max(1.5, side * 0.04));
    }
    // At 0.7 the corners of the unit square lie 0.7 * 0.707 = 0.495 of the side from the centre,
    // about the disc's radius, so symbols stay within it. Without a disc, 0.96 leaves a margin of
    // 2% at each edge of the shorter side. A scale setting overrides either default.
    const double k = c.num("scale", c.flag("disc") ? 0.7 : 0.96);
    if (!drawIcon(c, name, c.w() / 2, c.h() / 2, side * k))
        throw std::runtime_error("no icon named " + name);
}

}  // namespace artgen
