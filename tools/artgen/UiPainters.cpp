// Frames, buttons, tabs, bars and captions: the flat, rounded, warm look of every screen.
// A button is a face over a darker lip, with a soft gloss and a white caption outlined in
// the button's dark shade.
#include <algorithm>
#include <cmath>

#include "Icons.h"
#include "Painters.h"

namespace artgen {

namespace {

// The two tones of a control: `face` for the surface, `dark` for its lip, shadow or outline.
struct Shades {
    Rgba face, dark;
};

// A palette colour and its dark shade ("<name>Dark" when the palette has it).
Shades shadesOf(const Canvas& c, const std::string& name) {
    // "green" is paired with "greenDark" when the palette has that name; otherwise the face is
    // darkened by 35 percent. An unknown `name` throws in the first lookup.
    const Palette& p = c.palette();
    Rgba face = p(name);
    Rgba dark = p.has(name + "Dark") ? p(name + "Dark") : face.shade(-0.35);
    return {face, dark};
}

// Five percent of the height, held between 1.5 and 4: 20 gives 1.5, 60 gives 3 and 100 gives 4.
double outlineFor(double h) {
    return std::clamp(h * 0.05, 1.5, 4.0);
}

// The caption of a button-like image, white and outlined, fitted into `maxWidth`.
void caption(const Canvas& c, const std::string& text, double cx, double cy, double size,
             double maxWidth, const Rgba& outline) {
    // The outline rule expects a control's height, so the text size is scaled up to stand in for
    // one: size 30 counts as 48 and gets an outline of 2.4.
    c.text(text, cx, cy, size, maxWidth, c.color("textColor", "white"), outline,
           outlineFor(size * 1.6));
}

}  // namespace

// "dark" and "glass" are single translucent shapes and return early. A card and the wooden frame
// share the layered path below, and an unknown style is drawn as the frame.
void paintPanel(Canvas& c) {
    const std::string style = c.str("style", "frame");
    const double w = c.w(), h = c.h();
    // Eight percent of the shorter side unless the entry sets a radius: a 400 by 300 panel gets
    // 24.
    const double r = c.num("radius", std::clamp(std::min(w, h) * 0.08, 8.0, 30.0));
    if (style == "dark") {
        c.roundRect(0, 0, w, h, r);
        c.fill(c.color("fill", "night").withAlpha(c.num("alpha", 0.78)));
        return;
    }
    if (style == "glass") {
        // Inset by 1 because a stroke is centred on its path; the border of 2 then just reaches
        // the image's edge without being cut.
        c.roundRect(1, 1, w - 2, h - 2, r);
        c.fill(c.color("fill", "white").withAlpha(c.num("alpha", 0.88)), true);
        c.stroke(c.color("border", "sand"), 2);
        return;
    }
    const bool card = style == "card";
    const double bw = c.num("borderWidth", card ? 3 : std::clamp(std::min(w, h) * 0.03, 4.0, 10.0));
    const Rgba border = c.color("border", card ? "sand" : "woodDark");
    const Rgba fill = c.color("fill", card ? "paper" : "cream");
    // For a 400 by 300 frame the border width is 9, so the drop edge shows 7.2 below the frame and
    // the inside starts 14.4 in.
    const double drop = card ? 3 : bw * 0.8;
    // Drop edge, frame, then the inside.
    c.roundRect(0, drop, w, h - drop, r);
    c.fill(border.shade(-0.25));
    c.roundRect(0, 0, w, h - drop, r);
    c.fill(card ? border : c.color("frame", "wood"));
    const double in = card ? bw : bw * 1.6;
    // The inner radius shrinks with the inset so that the corners follow the frame's, but never
    // below 2.
    c.roundRect(in, in, w - 2 * in, h - drop - 2 * in, std::max(2.0, r - in * 0.6));
    c.fill(fill, true);
    if (!card) c.stroke(border, 2);
    if (const double header = c.num("header", 0); header > 0) {
        Saved keep(c);
        c.roundRect(in, in, w - 2 * in, h - drop - 2 * in, std::max(2.0, r - in * 0.6));
        // The header is painted as plain rectangles; clipping to the inside's shape gives it the
        // rounded top corners. The clip has to end with this block, or it would also cut what is
        // drawn afterwards.
        cairo_clip(c.cr());
        cairo_rectangle(c.cr(), 0, 0, w, in + header);
        auto s = shadesOf(c, c.str("headerColor", "orange"));
        c.fillV(s.face.shade(0.2), s.face, in, in + header);
        cairo_rectangle(c.cr(), 0, in + header - 3, w, 3);
        c.fill(s.dark);
    }
    if (c.flag("stripes")) {
        // Soft horizontal lines, as on a notice board's paper.
        for (double y = in + 40; y < h - drop - in - 10; y += 40) {
            cairo_move_to(c.cr(), in + 14, y);
            cairo_line_to(c.cr(), w - in - 14, y);
            c.stroke(c.palette()("sand"), 2);
        }
    }
}

void paintButton(Canvas& c) {
    const double w = c.w(), h = c.h();
    std::string colorName = c.str("color", "green");
    // Overrides the entry's own colour, so a disabled variant needs only the flag.
    if (c.flag("disabled")) colorName = "gray";
    auto s = shadesOf(c, colorName);
    const bool pressed = c.flag("pressed");
    const std::string shape = c.str("shape", "pill");
    // At height 100 the lip is 9 and the face 91. Pressing moves the face down by 5.4, which
    // leaves 3.6 of the lip in sight.
    const double lip = std::max(3.0, h * 0.09);
    const double top = pressed ? lip * 0.6 : 0;
    const double faceH = h - lip;
    // Any shape other than "round" and "rect" is a pill. With a face 91 high the pill's radius is
    // capped at 40 and the rect's at 16.
    const double r = shape == "round"  ? std::min(w, h) / 2
                     : shape == "rect" ? std::min(faceH * 0.25, 16.0)
                                       : std::min(faceH * 0.45, 40.0);
    // Lip, then the face (lower when pressed), its gloss and a thin light rim.
    c.roundRect(0, lip, w, h - lip, r);
    c.fill(s.dark);
    const Rgba face = pressed ? s.face.shade(-0.12) : s.face;
    c.roundRect(0, top, w, faceH, r);
    c.fillV(face.shade(0.25), face, top, top + faceH, true);
    c.stroke(s.dark, 1.5);
    // The gloss follows `top`, so it sinks with the face when pressed, and it is drawn before the
    // symbol and caption so as not to veil them.
    c.roundRect(w * 0.06, top + faceH * 0.08, w * 0.88, faceH * 0.32, r * 0.7);
    c.fill(Rgba{1, 1, 1, 0.28});

    const std::string text = c.str("text");
    const std::string icon = c.str("icon");
    const double cy = top + faceH / 2;
    const double size = c.num("textSize", std::min(faceH * 0.48, 40.0));
    if (!icon.empty() && text.empty()) {
        // A symbol alone is centred and sized by the shorter side. An unknown name draws nothing
        // and raises no error here.
        drawIcon(c, icon, w / 2, cy, std::min(w, faceH) * 0.7);
    } else if (!icon.empty()) {
        const double is = faceH * 0.7;
        drawIcon(c, icon, faceH * 0.55, cy, is);
        // The symbol takes a square on the left and the caption is centred in the rest. At width
        // 300 with a face 91 high, the symbol ends near 82 and the text is limited to about 98 to
        // 293, so they don't touch.
        caption(c, text, (faceH + w) / 2, cy, size, w - faceH * 1.15, s.dark);
    } else {
        caption(c, text, w / 2, cy, size, w * 0.86, s.dark);
    }
}

void paintEntry(Canvas& c) {
    // A lobby entry: a round badge with its symbol and the caption on a ribbon below.
    const double w = c.w(), h = c.h();
    auto s = shadesOf(c, c.str("color", "orange"));
    // In a 100 by 100 image the badge spans y 4 to 84 and the ribbon starts at 72. The ribbon is
    // drawn later and covers the badge's foot.
    const double r = std::min(w, h) * 0.4;
    const double cx = w / 2, cy = r + h * 0.04;
    c.ellipse(cx, cy + 4, r, r);
    c.fill(s.dark);
    c.ellipse(cx, cy, r, r);
    // The light centre lies above the middle, so the badge looks lit from the top.
    c.fillRadial(s.face.shade(0.45), s.face, cx, cy - r * 0.4, r * 1.4, true);
    c.stroke(Rgba{1, 1, 1, 0.9}, 3);
    drawIcon(c, c.str("icon", "star"), cx, cy - r * 0.05, r * 1.25);
    const double rh = h * 0.26, ry = h - rh - 2;
    c.roundRect(w * 0.04, ry, w * 0.92, rh, rh / 2);
    c.fill(c.palette()("woodDark"), true);
    c.stroke(Rgba{1, 1, 1, 0.9}, 2);
    c.text(c.str("text"), cx, ry + rh / 2, rh * 0.72, w * 0.86, c.palette()("white"),
           c.palette()("woodDark"), 1.5);
}

void paintTab(Canvas& c) {
    const double w = c.w(), h = c.h();
    const bool on = c.flag("selected");
    // The entry's colour counts only for a selected tab; the others are all "woodLight".
    auto s = shadesOf(c, on ? c.str("color", "orange") : "woodLight");
    const double r = std::min(h * 0.4, 24.0);
    cairo_t* cr = c.cr();
    cairo_new_sub_path(cr);
    // The path starts and ends at the bottom corners, which stay square so the tab can stand on an
    // edge. cairo_arc joins itself to the current point, which draws the straight sides.
    cairo_move_to(cr, 0, h);
    cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
    cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    c.fillV(s.face.shade(0.2), s.face, 0, h, true);
    c.stroke(s.dark, 2);
    const Rgba ink = on ? c.palette()("white") : c.palette()("ink");
    // A selected tab has white text with an outline; the rest use dark ink with an outline width
    // of 0.
    c.text(c.str("text"), w / 2, h * 0.52, c.num("textSize", h * 0.45), w * 0.86, ink, s.dark,
           on ? outlineFor(h) : 0);
}

void paintClose(Canvas& c) {
    const double w = c.w(), h = c.h();
    // The margin of 2 leaves room for the shadow, which is the same circle moved down by 2.
    const double r = std::min(w, h) / 2 - 2;
    auto s = shadesOf(c, c.str("color", "red"));
    c.ellipse(w / 2, h / 2 + 2, r, r);
    c.fill(s.dark);
    c.ellipse(w / 2, h / 2, r, r);
    c.fillV(s.face.shade(0.25), s.face, h / 2 - r, h / 2 + r, true);
    c.stroke(c.palette()("white"), std::max(2.0, r * 0.12));
    // Both arms of the cross are one path, stroked once; k keeps their ends well inside the
    // circle.
    const double k = r * 0.42;
    cairo_move_to(c.cr(), w / 2 - k, h / 2 - k);
    cairo_line_to(c.cr(), w / 2 + k, h / 2 + k);
    cairo_move_to(c.cr(), w / 2 + k, h / 2 - k);
    cairo_line_to(c.cr(), w / 2 - k, h / 2 + k);
    c.stroke(c.palette()("white"), std::max(3.0, r * 0.26));
}

void paintBadge(Canvas& c) {
    const double w = c.w(), h = c.h();
    // Half the shorter side as radius makes a square image a circle and a wide one a pill, leaving
    // room for longer text.
    c.roundRect(1, 1, w - 2, h - 2, std::min(w, h) / 2 - 1);
    const Rgba face = c.color("color", "red");
    c.fillV(face.shade(0.2), face, 0, h, true);
    c.stroke(c.palette()("white"), std::max(1.5, h * 0.1));
    c.text(c.str("text"), w / 2, h / 2, h * 0.6, w * 0.8, c.palette()("white"), Rgba{}, 0);
}

void paintBar(Canvas& c) {
    const double w = c.w(), h = c.h();
    const double r = h / 2;
    // The empty track and the coloured fill are separate images. A role other than "track" paints
    // the fill.
    if (c.str("role", "fill") == "track") {
        c.roundRect(0, 0, w, h, r);
        c.fill(c.color("color", "soilDark").withAlpha(c.num("alpha", 0.55)), true);
        c.stroke(c.palette()("woodDark"), std::max(1.0, h * 0.08));
        return;
    }
    auto s = shadesOf(c, c.str("color", "green"));
    c.roundRect(0, 0, w, h, r);
    c.fillV(s.face.shade(0.3), s.face, 0, h, true);
    c.stroke(s.dark, std::max(1.0, h * 0.08));
    // The gloss starts inside the round ends: at height 20 it leaves 6 free on each side and
    // covers y 3 to 8.6.
    c.roundRect(r * 0.6, h * 0.15, w - r * 1.2, h * 0.28, h * 0.14);
    c.fill(Rgba{1, 1, 1, 0.45});
}

void paintCheck(Canvas& c) {
    const double w = c.w(), h = c.h();
    // The tick and the empty box are separate images, so a box never contains a tick by itself.
    if (c.flag("tickOnly")) {
        cairo_move_to(c.cr(), w * 0.2, h * 0.52);
        cairo_line_to(c.cr(), w * 0.42, h * 0.74);
        cairo_line_to(c.cr(), w * 0.82, h * 0.26);
        c.stroke(c.palette()("green"), std::max(3.0, w * 0.14));
        return;
    }
    c.roundRect(2, 2, w - 4, h - 4, std::min(w, h) * 0.22);
    c.fill(c.palette()("paper"), true);
    c.stroke(c.palette()("woodDark"), std::max(2.0, w * 0.07));
}

void paintRibbon(Canvas& c) {
    // A title ribbon: a band with folded tails.
    const double w = c.w(), h = c.h();
    auto s = shadesOf(c, c.str("color", "red"));
    // At height 100 the tails are 55 wide and the band starts at 33, covering their inner 22. The
    // tails are therefore drawn first; they hang to 100 while the band ends at 80.
    const double tail = h * 0.55, band = h * 0.8;
    c.polygon({{0, h * 0.2}, {tail, h * 0.2}, {tail, h}, {0, h}, {tail * 0.45, h * 0.6}});
    c.fill(s.dark);
    c.polygon(
        {{w, h * 0.2}, {w - tail, h * 0.2}, {w - tail, h}, {w, h}, {w - tail * 0.45, h * 0.6}});
    c.fill(s.dark);
    c.roundRect(tail * 0.6, 0, w - tail * 1.2, band, h * 0.16);
    c.fillV(s.face.shade(0.25), s.face, 0, band, true);
    c.stroke(s.dark, 2);
    c.text(c.str("text"), w / 2, band / 2, c.num("textSize", band * 0.5), w - tail * 1.6,
           c.palette()("white"), s.dark, outlineFor(band));
}

void paintCaption(Canvas& c) {
    // Text alone, for titles and labels drawn as images.
    const double w = c.w(), h = c.h();
    const Rgba fill = c.color("color", "white");
    const Rgba outline = c.color("outline", "woodDark");
    // "outlineWidth" replaces the width derived from the height, and 0 is a valid choice.
    c.text(c.str("text"), w / 2, h / 2, c.num("textSize", h * 0.7), w * 0.96, fill, outline,
           c.num("outlineWidth", outlineFor(h)));
}

void paintBubble(Canvas& c) {
    // A speech or tip bubble with its tail at the bottom (or none), and an optional
    // symbol or text inside.
    const double w = c.w(), h = c.h();
    const std::string tail = c.str("tail", "bottom");
    // At height 100 the tail is 18 and the body 80 high; the body's lower edge is at 82 and the
    // tail's tip at 98.
    const double th = tail == "none" ? 0 : std::min(h * 0.18, 24.0);
    const double bh = h - th - 2;
    const Rgba fill = c.color("fill", "paper");
    const Rgba border = c.color("border", "woodDark");
    c.roundRect(2, 2, w - 4, bh, std::min(bh * 0.4, 30.0));
    if (th > 0) {
        const double tx = tail == "left" ? w * 0.25 : tail == "right" ? w * 0.75 : w / 2;
        // The tail starts slightly above the body's lower edge so that no gap opens between them.
        // It is left open at the top: the fill closes it by itself, while the stroke draws just
        // its two sides.
        cairo_move_to(c.cr(), tx - th * 0.7, bh);
        cairo_line_to(c.cr(), tx, h - 2);
        cairo_line_to(c.cr(), tx + th * 0.7, bh);
    }
    c.fill(fill, true);
    c.stroke(border, 3);
    // Symbol and text share one centre, in the body without the tail; given both, the text is
    // drawn over the symbol.
    if (auto icon = c.str("icon"); !icon.empty()) drawIcon(c, icon, w / 2, bh / 2 + 1, bh * 0.72);
    if (auto text = c.str("text"); !text.empty())
        c.text(text, w / 2, bh / 2 + 1, c.num("textSize", bh * 0.4), w * 0.86, c.palette()("ink"),
               Rgba{}, 0);
}

void paintAvatarFrame(Canvas& c) {
    // A ring around an avatar: a band of `color` over its dark shade with a gloss on its
    // upper left, and `gems` stars spread along its top; the inside stays clear.
    const double w = c.w(), h = c.h();
    const double cx = w / 2, cy = h / 2;
    const double band = c.num("band", std::min(w, h) * 0.09);
    // The ring's middle line lies a full band inside the edge, which leaves room for the gems. At
    // 200 by 200 the band is 18 and the radius 82, so a gem reaching 17.1 further ends at 99.1 of
    // the 100 available.
    const double r = std::min(w, h) / 2 - band;
    const Shades s = shadesOf(c, c.str("color", "gold"));
    c.ellipse(cx, cy, r, r);
    // Four wider than the face drawn over it, so 2 of the dark shade shows on each side of the
    // band.
    c.stroke(s.dark, band + 4);
    c.ellipse(cx, cy, r, r);
    c.stroke(s.face, band);
    {
        Saved keep(c);
        // An arc would be joined by a line to any point left in the path, so the path is emptied
        // first.
        cairo_new_path(c.cr());
        cairo_arc(c.cr(), cx, cy, r, M_PI * 1.05, M_PI * 1.45);
        c.stroke(Rgba{1, 1, 1, 0.55}, band * 0.3);
    }
    const int gems = static_cast<int>(c.num("gems", 0));
    const double outer = band * 0.95;
    for (int i = 0; i < gems; ++i) {
        // Gems are 0.55 radians apart and balanced about the top: three stand at -0.55, 0 and
        // 0.55, two at -0.275 and 0.275.
        const double spread = gems > 1 ? (i - (gems - 1) / 2.0) * 0.55 : 0;
        const double a = -M_PI / 2 + spread;
        c.star(cx + r * std::cos(a), cy + r * std::sin(a), outer, outer * 0.45, 5);
        c.fill(c.palette()("yellow"), true);
        c.stroke(c.palette()("woodDark"), 2);
    }
}

}  // namespace artgen
