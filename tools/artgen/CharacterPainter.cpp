// The walking characters, one frame of one animation each: the cat, the dogs and the fairy.
// A frame is a phase of its animation's cycle (`frame` of `frames`): bodies bob, legs swing
// when walking, arms move when working. Feet stand on the image's bottom edge.
#include <cmath>
#include <stdexcept>

#include "Icons.h"
#include "Painters.h"

namespace artgen {

namespace {

// Turns the phase into offsets in units of the image's width, and angles in radians. y grows
// downwards, so a positive bob lowers the body. A name that no method tests moves like idle.
struct Pose {
    std::string name;  // idle, walk, work, carry, fly, sit
    double phase;      // 0..2π through the cycle
    double bob() const { return std::sin(phase) * (name == "walk" ? 0.025 : 0.012); }
    double swing() const { return name == "walk" ? std::sin(phase) * 0.5 : 0; }
    // Working swings the arm 0.6 either way, carrying holds it at a fixed angle, and the other
    // poses leave it almost still.
    double arm() const {
        return name == "work" ? std::sin(phase) * 0.6 : name == "carry" ? -1.2 : 0.1;
    }
};

// (x, y) is the midpoint between the eyes and `gap` the distance from there to each, so they stand
// 2 * gap apart. The highlight is shifted the same way in both eyes, not mirrored.
void eyes(const Canvas& c, double x, double y, double gap, double r, bool blink) {
    const Palette& p = c.palette();
    for (int s : {-1, 1}) {
        if (blink) {
            cairo_move_to(c.cr(), x + s * gap - r, y);
            cairo_line_to(c.cr(), x + s * gap + r, y);
            c.stroke(p("ink"), r * 0.6);
        } else {
            c.ellipse(x + s * gap, y, r, r * 1.2);
            c.fill(p("ink"));
            c.ellipse(x + s * gap + r * 0.3, y - r * 0.4, r * 0.35, r * 0.35);
            c.fill(p("white"));
        }
    }
}

// Hangs a line of length `len` from the joint (x, y), straight down when `turn` is 0; a positive
// turn moves its end towards negative x. The darker, wider stroke goes first, so that 0.01 of it
// shows on each side as an outline.
void limb(const Canvas& c, double x, double y, double len, double turn, const Rgba& col,
          double width) {
    Saved keep(c);
    cairo_translate(c.cr(), x, y);
    cairo_rotate(c.cr(), turn);
    cairo_move_to(c.cr(), 0, 0);
    cairo_line_to(c.cr(), 0, len);
    c.stroke(col.shade(-0.3), width + 0.02);
    cairo_move_to(c.cr(), 0, 0);
    cairo_line_to(c.cr(), 0, len);
    c.stroke(col, width);
}

// The cat: an orange tabby standing upright in a green apron.
void cat(const Canvas& c, const Pose& pose, double H) {
    const Palette& p = c.palette();
    const Rgba fur = p("orange"), apron = p("green");
    const double b = pose.bob();
    const double footY = H - 0.04;
    // The legs swing in opposite directions and leave out the bob, so the feet keep their height
    // while the body moves. A straight leg ends at footY - 0.02; its round cap, half of the 0.12
    // outline, reaches footY + 0.04, which is H, the bottom edge.
    limb(c, -0.12, footY - 0.3, 0.28, pose.swing(), fur, 0.1);
    limb(c, 0.12, footY - 0.3, 0.28, -pose.swing(), fur, 0.1);
    // Tail.
    cairo_move_to(c.cr(), 0.18, footY - 0.34 + b);
    cairo_curve_to(c.cr(), 0.46, footY - 0.4, 0.42, footY - 0.7, 0.34, footY - 0.76);
    c.stroke(fur.shade(-0.3), 0.09);
    // The stroke above cleared the path, so the same curve is built again for the lighter pass.
    // The tail's root follows the bob while its tip stays put.
    cairo_move_to(c.cr(), 0.18, footY - 0.34 + b);
    cairo_curve_to(c.cr(), 0.46, footY - 0.4, 0.42, footY - 0.7, 0.34, footY - 0.76);
    c.stroke(fur, 0.06);
    // The bob enters here; the apron, arms, held icon and head are all placed from bodyY and so
    // move as one.
    const double bodyY = footY - 0.52 + b;
    c.ellipse(0, bodyY, 0.26, 0.3);
    c.fill(fur, true);
    c.stroke(fur.shade(-0.35), 0.02);
    c.roundRect(-0.17, bodyY - 0.12, 0.34, 0.38, 0.08);
    c.fill(apron, true);
    c.stroke(apron.shade(-0.3), 0.015);
    // The far ends spread outwards at rest, with turns of 0.4 and -0.35. When carrying, arm() is
    // -1.2, which makes them -0.9 and 0.3.
    limb(c, -0.22, bodyY - 0.12, 0.26, 0.3 + pose.arm(), fur, 0.08);
    limb(c, 0.22, bodyY - 0.12, 0.26, -0.3 - pose.arm() * 0.5, fur, 0.08);
    if (pose.name == "work" || pose.name == "carry") {
        // Limits the shift to the icon; the head drawn next needs the old origin.
        Saved keep(c);
        cairo_translate(c.cr(), 0.36, bodyY + 0.02);
        drawIcon(c, pose.name == "carry" ? "drop" : "tools", 0, 0, 0.24);
    }
    const double headY = bodyY - 0.42;
    // Ears come before the head, whose ellipse then covers their lower edges.
    for (int s : {-1, 1}) {
        c.polygon({{s * 0.26, headY - 0.04}, {s * 0.24, headY - 0.3}, {s * 0.06, headY - 0.18}});
        c.fill(fur, true);
        c.stroke(fur.shade(-0.35), 0.02);
    }
    c.ellipse(0, headY, 0.3, 0.24);
    c.fill(fur, true);
    c.stroke(fur.shade(-0.35), 0.02);
    for (double x : {-0.1, 0.0, 0.1}) {
        cairo_move_to(c.cr(), x, headY - 0.23);
        cairo_line_to(c.cr(), x, headY - 0.15);
    }
    c.stroke(fur.shade(-0.3), 0.025);
    c.ellipse(0, headY + 0.09, 0.12, 0.08);
    c.fill(p("paper"));
    // The eyes close only in the last part of the cycle, beyond 5.8 of about 6.28: of 16 frames,
    // frame 15 (5.89) blinks and frame 14 (5.50) doesn't.
    eyes(c, 0, headY - 0.01, 0.11, 0.035, std::fmod(pose.phase, 6.28) > 5.8);
    c.ellipse(0, headY + 0.06, 0.03, 0.022);
    c.fill(p("pinkDark"));
}

// A dog: cream with brown ears, on four legs (or sitting).
void dog(const Canvas& c, const Pose& pose, double H, bool sitting) {
    const Palette& p = c.palette();
    const Rgba fur = p("sand"), ear = p("woodDark");
    const double b = pose.bob();
    const double footY = H - 0.04;
    const double bodyY = footY - (sitting ? 0.26 : 0.3) + b;
    if (!sitting) {
        // The length is worked out from bodyY, which cancels the bob: an unswung leg ends at footY
        // - 0.02 wherever the body is. The signs alternate, so the first and third legs swing
        // together against the second and fourth.
        for (auto [x, s] : {std::pair{-0.26, 1.0}, {-0.12, -1.0}, {0.14, 1.0}, {0.28, -1.0}})
            limb(c, x, bodyY + 0.06, footY - bodyY - 0.08, s * pose.swing() * 0.6, fur, 0.08);
        c.ellipse(0.02, bodyY, 0.34, 0.16);
    } else {
        limb(c, -0.12, bodyY, footY - bodyY - 0.02, 0, fur, 0.09);
        limb(c, 0.12, bodyY, footY - bodyY - 0.02, 0, fur, 0.09);
        c.ellipse(0.06, bodyY - 0.04, 0.24, 0.24);
    }
    // Paints the body ellipse that either branch above left as the current path.
    c.fill(fur, true);
    c.stroke(fur.shade(-0.4), 0.02);
    // A wagging tail.
    const double wag = std::sin(pose.phase * 2) * 0.08;
    cairo_move_to(c.cr(), 0.32, bodyY - 0.04);
    cairo_line_to(c.cr(), 0.46, bodyY - 0.2 + wag);
    c.stroke(fur.shade(-0.4), 0.07);
    cairo_move_to(c.cr(), 0.32, bodyY - 0.04);
    cairo_line_to(c.cr(), 0.46, bodyY - 0.2 + wag);
    c.stroke(fur, 0.045);
    const double headX = sitting ? -0.06 : -0.26, headY = bodyY - (sitting ? 0.3 : 0.2);
    c.ellipse(headX, headY, 0.2, 0.18);
    c.fill(fur, true);
    c.stroke(fur.shade(-0.4), 0.02);
    // Unlike the cat's, these ears are drawn after the head, so they hang over its sides.
    for (int s : {-1, 1}) {
        c.ellipse(headX + s * 0.18, headY + 0.02, 0.06, 0.12);
        c.fill(ear);
    }
    c.ellipse(headX, headY + 0.08, 0.09, 0.06);
    c.fill(p("paper"));
    c.ellipse(headX, headY + 0.05, 0.035, 0.025);
    c.fill(p("ink"));
    eyes(c, headX, headY - 0.03, 0.075, 0.026, std::fmod(pose.phase, 6.28) > 5.8);
    c.roundRect(headX - 0.12, headY + 0.14, 0.24, 0.04, 0.02);
    c.fill(p("red"));
}

// The fairy: a girl in a long flowing dress, floating, with a ribbon around her.
void fairy(const Canvas& c, const Pose& pose, double H) {
    const Palette& p = c.palette();
    // Only the phase of the pose is used, so the fairy moves alike under any pose name. The upper
    // body hangs from `top`, while the hem is tied to H: the dress stretches and shortens a little
    // as she floats.
    const double b = std::sin(pose.phase) * 0.04;
    const double top = 0.12 + b;
    const Rgba dress = p("pink"), ribbon = p("sky");
    // Ribbon behind.
    cairo_move_to(c.cr(), -0.3, top + 0.5);
    cairo_curve_to(c.cr(), -0.5, top + 0.9, 0.4, top + 1.0, 0.3, H - 0.2 + b);
    c.stroke(ribbon, 0.05);
    // Dress.
    cairo_move_to(c.cr(), -0.12, top + 0.4);
    cairo_curve_to(c.cr(), -0.3, top + 0.9, -0.3, H - 0.3, -0.1 + std::sin(pose.phase) * 0.05,
                   H - 0.08);
    cairo_line_to(c.cr(), 0.22 + std::sin(pose.phase) * 0.05, H - 0.14);
    cairo_curve_to(c.cr(), 0.3, H - 0.4, 0.24, top + 0.9, 0.12, top + 0.4);
    cairo_close_path(c.cr());
    c.fillV(dress.shade(0.4), dress, top + 0.4, H, true);
    c.stroke(p("pinkDark"), 0.015);
    c.roundRect(-0.13, top + 0.32, 0.26, 0.22, 0.08);
    c.fill(dress.shade(0.2), true);
    c.stroke(p("pinkDark"), 0.015);
    limb(c, -0.12, top + 0.36, 0.24, 0.5 + std::sin(pose.phase) * 0.2, p("sand").shade(0.4), 0.06);
    limb(c, 0.12, top + 0.36, 0.24, -0.8 - std::sin(pose.phase) * 0.2, p("sand").shade(0.4), 0.06);
    // Head and hair buns.
    c.ellipse(0, top + 0.18, 0.15, 0.16);
    c.fill(p("sand").shade(0.5), true);
    c.stroke(p("woodDark"), 0.015);
    // With y pointing down, the arc from π to 2π is the upper half of the circle; filling closes
    // it with a straight fringe.
    cairo_arc(c.cr(), 0, top + 0.16, 0.16, M_PI, 2 * M_PI);
    c.fill(p("night"));
    for (int s : {-1, 1}) {
        c.ellipse(s * 0.13, top + 0.02, 0.08, 0.08);
        c.fill(p("night"));
    }
    eyes(c, 0, top + 0.21, 0.06, 0.022, false);
    c.ellipse(0, top + 0.28, 0.03, 0.015);
    c.fill(p("red"));
    // Ribbon in front.
    cairo_move_to(c.cr(), 0.3, top + 0.4);
    cairo_curve_to(c.cr(), 0.5, top + 0.8, -0.4, top + 0.9, -0.36, H - 0.1 + b);
    c.stroke(ribbon.shade(-0.1), 0.045);
}

}  // namespace

void paintCharacter(Canvas& c) {
    const std::string who = c.str("character");
    // At least 1, as the phase is divided by it. Frame 2 of 8 gives π/2, the lowest point of the
    // bob.
    const int frames = std::max(1, static_cast<int>(c.num("frames", 1)));
    const Pose pose{c.str("pose", "idle"), 2 * M_PI * c.num("frame", 0) / frames};
    Saved keep(c);
    // One unit is the image's width; x = 0 at the middle, y = 0 at the top.
    cairo_translate(c.cr(), c.w() / 2, 0);
    cairo_scale(c.cr(), c.w(), c.w());
    // Mirrors about the vertical middle, because the origin has already been moved there.
    if (c.flag("flip")) cairo_scale(c.cr(), -1, 1);
    // The height in image widths: a 100 by 150 image gives 1.5. The figures take their ground from
    // it, so a taller image needs no other change.
    const double H = c.h() / c.w();
    if (who == "cat")
        cat(c, pose, H);
    else if (who == "dog")
        dog(c, pose, H, pose.name == "sit");
    else if (who == "fairy")
        fairy(c, pose, H);
    else
        throw std::runtime_error("no character " + who);
}

}  // namespace artgen
