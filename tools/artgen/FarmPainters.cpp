// The farm: crops in their growth stages, the animals, buildings, plots and the ground the
// lobby stands on.
#include <cmath>
#include <stdexcept>

#include "Icons.h"
#include "Painters.h"
#include "Produce.h"

namespace artgen {

namespace {

// Runs `draw` in a unit square fitted into the image (a margin of `margin` of its side).
template <typename F>
void inUnit(const Canvas& c, double margin, F draw, double dy = 0) {
    // The origin ends up in the middle of the image, so `draw` works with coordinates from about
    // -0.5 to 0.5. The transform is undone on leaving, also when `draw` throws.
    Saved keep(c);
    // The margin is taken off both sides: 0.04 of a 200 pixel side leaves 184 pixels for one unit.
    const double side = std::min(c.w(), c.h()) * (1 - 2 * margin);
    // When stretching, the division by 0.62 makes a drawing 0.62 units tall fill the height inside
    // the margins. The pond comes close to that, from -0.27 to 0.34. Line widths are stretched
    // along with the shapes.
    cairo_translate(c.cr(), c.w() / 2, c.h() / 2 + dy * side);
    // "stretch": the unit square fills the whole image (wide ponds, long fences).
    if (c.flag("stretch"))
        cairo_scale(c.cr(), c.w() * (1 - 2 * margin), c.h() * (1 - 2 * margin) / 0.62);
    else
        cairo_scale(c.cr(), side, side);
    if (c.flag("flip")) cairo_scale(c.cr(), -1, 1);
    draw();
}

// A flat, translucent ellipse; callers draw it first so that the object covers its upper part.
void groundShadow(const Canvas& c, double y, double rx) {
    c.ellipse(0, y, rx, rx * 0.22);
    c.fill(Rgba{0, 0, 0, 0.16});
}

void mound(const Canvas& c) {
    const Palette& p = c.palette();
    c.ellipse(0, 0.36, 0.34, 0.1);
    c.fill(p("soilDark"));
}

void sprout(const Canvas& c, double size) {
    const Palette& p = c.palette();
    cairo_move_to(c.cr(), 0, 0.36);
    cairo_line_to(c.cr(), 0, 0.36 - size * 0.5);
    c.stroke(p("leafDark"), 0.04);
    for (int side : {-1, 1}) {
        Saved keep(c);
        // Each leaf turns about the stem's tip. Its centre lies 0.22 of `size` away and its half
        // length is 0.24, so it just overlaps the stem.
        cairo_translate(c.cr(), 0, 0.36 - size * 0.5);
        cairo_rotate(c.cr(), side * 1.0);
        c.ellipse(0, -size * 0.22, size * 0.12, size * 0.24);
        c.fill(p("leaf"), true);
        c.stroke(p("leafDark"), 0.02);
    }
}

}  // namespace

void paintCrop(Canvas& c) {
    const std::string stage = c.str("stage", "ripe");
    const ProduceLook look = produceLook(c);
    inUnit(c, 0.04, [&] {
        if (stage == "seed") {
            mound(c);
            for (double x : {-0.12, 0.0, 0.12}) {
                c.ellipse(x, 0.3, 0.035, 0.025);
                c.fill(c.palette()("sand"));
            }
        } else if (stage == "sprout") {
            mound(c);
            sprout(c, 0.4);
        } else if (stage == "young") {
            mound(c);
            sprout(c, 0.7);
            // The unripe produce is the ripe one at 45% size in a lighter colour, set near the tip
            // of the taller sprout. Working on a copy leaves `look` as it was.
            Saved keep(c);
            cairo_translate(c.cr(), 0, 0.02);
            cairo_scale(c.cr(), 0.45, 0.45);
            ProduceLook green = look;
            green.color = look.color.shade(0.35);
            drawProduce(c, green);
        } else if (stage == "ripe") {
            groundShadow(c, 0.4, 0.34);
            // drawProduce answers false when it can't draw the shape; the error names the shape,
            // so a bad manifest entry can be found.
            if (!drawProduce(c, look)) throw std::runtime_error("no produce shape " + look.shape);
        } else {
            throw std::runtime_error("no crop stage " + stage);
        }
    });
}

void paintAnimal(Canvas& c) {
    const std::string kind = c.str("animal", "chicken");
    inUnit(c, 0.03, [&] {
        // A fish gets no shadow, as it doesn't stand on the ground.
        if (kind != "fish") groundShadow(c, 0.38, 0.3);
        if (!drawAnimal(c, kind, static_cast<int>(c.num("step", 0))))
            throw std::runtime_error("no animal " + kind);
    });
}

void paintFood(Canvas& c) {
    // An item's icon: the produce or the animal on a soft round plate.
    const double side = std::min(c.w(), c.h());
    if (c.flag("plate", true)) {
        c.ellipse(c.w() / 2, c.h() / 2, side * 0.48, side * 0.48);
        c.fill(c.palette()("paper").withAlpha(0.9));
    }
    // The wider margin makes the unit 80% of the side, against a plate 96% across, so a rim of the
    // plate shows. An `animal` key wins over any produce keys.
    inUnit(c, 0.1, [&] {
        const std::string animal = c.str("animal");
        if (!animal.empty()) {
            if (!drawAnimal(c, animal, 0)) throw std::runtime_error("no animal " + animal);
        } else if (!drawProduce(c, produceLook(c))) {
            throw std::runtime_error("no produce shape " + c.str("shape"));
        }
    });
}

void paintDish(Canvas& c) {
    // A cooked dish: a bowl or plate with its food heaped up and a green garnish.
    const Palette& p = c.palette();
    const Rgba food = c.color("fruit", "orange");
    inUnit(c, 0.06, [&] {
        const bool bowl = c.str("vessel", "plate") == "bowl";
        if (bowl) {
            // The food goes first: the bowl's front wall starts at the ellipse's middle line and
            // hides its lower half, so the food seems to lie inside.
            c.ellipse(0, -0.02, 0.44, 0.12);
            c.fill(food.shade(-0.15));
            cairo_move_to(c.cr(), -0.46, -0.02);
            cairo_curve_to(c.cr(), -0.42, 0.4, 0.42, 0.4, 0.46, -0.02);
            cairo_close_path(c.cr());
            c.fillV(p("white"), p("sand"), -0.02, 0.36, true);
            c.stroke(p("grayDark"), 0.025);
            cairo_move_to(c.cr(), -0.4, 0.12);
            cairo_curve_to(c.cr(), -0.2, 0.2, 0.2, 0.2, 0.4, 0.12);
            c.stroke(p("blue"), 0.03);
        } else {
            c.ellipse(0, 0.14, 0.48, 0.2);
            // The gradient runs exactly over the plate's height, 0.14 - 0.2 to 0.14 + 0.2.
            c.fillV(p("white"), p("sand"), -0.06, 0.34, true);
            c.stroke(p("grayDark"), 0.025);
            cairo_move_to(c.cr(), -0.36, 0.1);
            cairo_curve_to(c.cr(), -0.36, -0.32, 0.36, -0.32, 0.36, 0.1);
            cairo_close_path(c.cr());
            c.fillV(food.shade(0.3), food, -0.24, 0.1, true);
            c.stroke(food.shade(-0.35), 0.025);
        }
        // Chunks and garnish are placed to suit both vessels. The type is spelled out on the first
        // pair only; the bare braces after it take the same one.
        for (auto [x, y] : {std::pair{-0.14, -0.08}, {0.1, -0.14}, {0.18, -0.02}}) {
            c.ellipse(x, y, 0.07, 0.045);
            c.fill(food.shade(-0.2));
        }
        c.ellipse(0.0, -0.2, 0.08, 0.04);
        c.fill(p("leaf"));
        // Steam.
        for (double x : {-0.12, 0.12}) {
            cairo_move_to(c.cr(), x, -0.3);
            cairo_curve_to(c.cr(), x + 0.06, -0.36, x - 0.06, -0.4, x, -0.46);
        }
        c.stroke(Rgba{1, 1, 1, 0.8}, 0.03);
    });
}

void paintLand(Canvas& c) {
    // A plot seen from a little above: the top with its furrows over a darker front side.
    const Palette& p = c.palette();
    // A state that isn't tested below is painted as plain dry soil, without an error.
    const std::string state = c.str("state", "soil");
    const double w = c.w(), h = c.h();
    // Works in pixels, not in the unit square, so that the plot fills its image whatever the
    // proportions.
    const double side = h * 0.16, r = std::min(w, h) * 0.18;
    const bool locked = state == "locked";
    const Rgba top = locked ? p("gray") : state == "wet" ? p("soilWet") : p("soil");
    // Two overlapping boxes give the depth. At a height of 100, `side` is 16: the front covers 16
    // to 98 and the top, drawn over it, 2 to 84, which leaves 14 pixels of front showing.
    c.roundRect(2, side, w - 4, h - side - 2, r);
    c.fill(locked ? p("grayDark") : p("soilDark"));
    c.roundRect(2, 2, w - 4, h - side - 2, r);
    c.fillV(top.shade(0.12), top, 0, h - side, true);
    c.stroke(locked ? p("grayDark") : p("soilDark"), 3);
    for (int i = 1; i <= 3; ++i) {
        // Furrows at the quarters of the top face: at a height of 100 they fall at 22, 42 and 62.
        const double y = 2 + (h - side - 4) * i / 4.0;
        cairo_move_to(c.cr(), w * 0.14, y);
        cairo_line_to(c.cr(), w * 0.86, y);
    }
    c.stroke(top.shade(-0.22), std::max(2.0, h * 0.03));
    // Centred on the top face, not on the image, whose lower part is the front side.
    if (locked) drawIcon(c, "lock", w / 2, (h - side) / 2, std::min(w, h) * 0.42);
    if (state == "ready") {
        // The earlier stroke cleared the outline, so it is built again for the highlight.
        c.roundRect(2, 2, w - 4, h - side - 2, r);
        c.stroke(p("yellow"), 5);
    }
}

namespace {

void house(const Canvas& c) {
    const Palette& p = c.palette();
    groundShadow(c, 0.44, 0.46);
    c.roundRect(-0.36, -0.08, 0.72, 0.52, 0.03);
    c.fillV(p("woodLight"), p("wood"), -0.08, 0.44, true);
    c.stroke(p("woodDark"), 0.02);
    // Gives five board lines, from 0.02 to 0.38. They are drawn before the door and windows, which
    // have to cover them.
    for (double y = 0.02; y < 0.44; y += 0.09) {
        cairo_move_to(c.cr(), -0.36, y);
        cairo_line_to(c.cr(), 0.36, y);
    }
    c.stroke(p("woodDark").withAlpha(0.4), 0.01);
    c.polygon({{-0.46, -0.04}, {0, -0.44}, {0.46, -0.04}});
    c.fillV(p("red").shade(0.15), p("redDark"), -0.44, -0.04, true);
    c.stroke(p("redDark").shade(-0.2), 0.02);
    // The chimney comes after the roof, in front of its right slope.
    c.roundRect(0.16, -0.42, 0.1, 0.18, 0.01);
    c.fill(p("grayDark"));
    c.roundRect(-0.08, 0.14, 0.16, 0.3, 0.03);
    c.fill(p("woodDark"));
    for (double x : {-0.25, 0.25}) {
        c.roundRect(x - 0.07, 0.06, 0.14, 0.12, 0.02);
        c.fill(p("sky"), true);
        c.stroke(p("white"), 0.015);
    }
}

void pond(const Canvas& c, bool locked) {
    const Palette& p = c.palette();
    // Bank, sand and water are stacked from the outside in. The bank's centre is 0.04 lower, so it
    // shows mainly along the near edge and gives the pond some depth.
    c.ellipse(0, 0.04, 0.48, 0.3);
    c.fill(p("grassDark"));
    c.ellipse(0, 0.0, 0.46, 0.27);
    c.fill(p("sand"));
    c.ellipse(0, 0.0, 0.4, 0.22);
    c.fillV(p("water").shade(0.3), p("waterDeep"), -0.22, 0.22, true);
    c.stroke(p("waterDeep"), 0.01);
    for (auto [x, y] : {std::pair{-0.16, -0.06}, {0.14, 0.06}}) {
        c.ellipse(x, y, 0.08, 0.02);
        c.fill(Rgba{1, 1, 1, 0.5});
    }
    for (auto [x, y] : {std::pair{0.28, -0.08}, {-0.3, 0.08}}) {
        c.ellipse(x, y, 0.06, 0.035);
        c.fill(p("leaf"));
    }
    if (locked) {
        // The grey veil repeats the water's ellipse, so plants and ripples turn dull with it while
        // the shore keeps its colours.
        c.ellipse(0, 0.0, 0.4, 0.22);
        c.fill(Rgba{0.3, 0.3, 0.3, 0.45});
        drawIcon(c, "lock", 0, 0, 0.24);
    }
}

void well(const Canvas& c) {
    const Palette& p = c.palette();
    groundShadow(c, 0.44, 0.3);
    c.roundRect(-0.26, 0.1, 0.52, 0.32, 0.06);
    c.fill(p("gray"), true);
    c.stroke(p("grayDark"), 0.02);
    // The posts stand from the rim up to the roof, which is drawn after them and hides their tops.
    // The water comes last, centred on the rim's height.
    for (double x : {-0.22, 0.22}) {
        cairo_rectangle(c.cr(), x - 0.025, -0.3, 0.05, 0.4);
        c.fill(p("woodDark"));
    }
    c.polygon({{-0.32, -0.26}, {0, -0.44}, {0.32, -0.26}});
    c.fill(p("red"), true);
    c.stroke(p("redDark"), 0.02);
    c.ellipse(0, 0.1, 0.22, 0.06);
    c.fill(p("waterDeep"));
}

void stove(const Canvas& c, bool lit) {
    const Palette& p = c.palette();
    groundShadow(c, 0.44, 0.42);
    c.roundRect(-0.42, -0.1, 0.84, 0.52, 0.06);
    c.fillV(p("gray").shade(0.2), p("gray"), -0.1, 0.42, true);
    c.stroke(p("grayDark"), 0.02);
    c.roundRect(-0.44, -0.16, 0.88, 0.1, 0.03);
    c.fill(p("woodDark"));
    // The upper half of a circle makes the arched opening, its flat base at 0.28, where the flames
    // below also stand.
    cairo_arc(c.cr(), 0, 0.28, 0.16, M_PI, 2 * M_PI);
    cairo_close_path(c.cr());
    c.fill(p("ink"));
    if (lit) {
        c.polygon({{-0.1, 0.28}, {-0.04, 0.12}, {0.0, 0.2}, {0.05, 0.1}, {0.1, 0.28}});
        c.fill(p("orange"));
    }
    c.ellipse(0, -0.2, 0.26, 0.08);
    c.fill(p("ink"));
    c.roundRect(-0.2, -0.4, 0.4, 0.2, 0.05);
    c.fill(p("redDark"));
}

void stall(const Canvas& c) {
    const Palette& p = c.palette();
    groundShadow(c, 0.44, 0.44);
    c.roundRect(-0.4, 0.04, 0.8, 0.38, 0.03);
    c.fill(p("wood"), true);
    c.stroke(p("woodDark"), 0.02);
    for (double x : {-0.36, 0.36}) {
        cairo_rectangle(c.cr(), x - 0.02, -0.3, 0.04, 0.36);
        c.fill(p("woodDark"));
    }
    for (int i = 0; i < 6; ++i) {
        // Six equal stripes share the awning's 0.88, about 0.147 each, starting and ending with
        // different colours.
        const double x0 = -0.44 + i * 0.88 / 6;
        c.polygon({{x0, -0.4}, {x0 + 0.88 / 6, -0.4}, {x0 + 0.88 / 6, -0.24}, {x0, -0.24}});
        c.fill(i % 2 ? p("white") : p("red"));
    }
}

void fence(const Canvas& c) {
    const Palette& p = c.palette();
    // Five posts from -0.44 to 0.44. The bound is slightly higher because repeated addition of
    // 0.22 may overshoot 0.44 by a rounding error and lose the last post.
    for (double x = -0.44; x <= 0.45; x += 0.22) {
        c.polygon(
            {{x - 0.05, 0.4}, {x - 0.05, -0.2}, {x, -0.3}, {x + 0.05, -0.2}, {x + 0.05, 0.4}});
        c.fill(p("woodLight"), true);
        c.stroke(p("woodDark"), 0.015);
    }
    // The rails are drawn after the posts and so run in front of them.
    for (double y : {-0.08, 0.22}) {
        c.roundRect(-0.48, y, 0.96, 0.07, 0.02);
        c.fill(p("wood"), true);
        c.stroke(p("woodDark"), 0.015);
    }
}

void scarecrow(const Canvas& c, int step) {
    const Palette& p = c.palette();
    // Two positions, 0.05 radians to either side, make the figure rock when the steps alternate.
    // It turns about the centre of the unit square, not about its foot.
    const double tilt = step ? 0.05 : -0.05;
    Saved keep(c);
    cairo_rotate(c.cr(), tilt);
    cairo_rectangle(c.cr(), -0.025, -0.2, 0.05, 0.66);
    c.fill(p("woodDark"));
    cairo_rectangle(c.cr(), -0.36, -0.06, 0.72, 0.05);
    c.fill(p("woodDark"));
    c.polygon({{-0.2, -0.12}, {0.2, -0.12}, {0.24, 0.24}, {-0.24, 0.24}});
    c.fill(p("blue"), true);
    c.stroke(p("blueDark"), 0.015);
    c.ellipse(0, -0.24, 0.13, 0.13);
    c.fill(p("sand"), true);
    c.stroke(p("woodDark"), 0.015);
    c.polygon(
        {{-0.24, -0.3}, {0.24, -0.3}, {0.1, -0.36}, {0.06, -0.48}, {-0.06, -0.48}, {-0.1, -0.36}});
    c.fill(p("yellowDark"));
    for (double x : {-0.05, 0.05}) {
        c.ellipse(x, -0.25, 0.015, 0.015);
        c.fill(p("ink"));
    }
}

void tree(const Canvas& c) {
    const Palette& p = c.palette();
    groundShadow(c, 0.44, 0.3);
    cairo_rectangle(c.cr(), -0.05, 0.0, 0.1, 0.44);
    c.fill(p("woodDark"));
    // All three dark crowns are laid down before the light patch, so that none of them covers it.
    for (auto [x, y, r] : {std::tuple{0.0, -0.2, 0.28}, {-0.2, -0.02, 0.2}, {0.2, -0.02, 0.2}}) {
        c.ellipse(x, y, r, r);
        c.fill(p("leafDark"));
    }
    c.ellipse(-0.06, -0.26, 0.14, 0.12);
    c.fill(p("leaf"));
}

}  // namespace

void paintBuilding(Canvas& c) {
    const std::string kind = c.str("building", "house");
    // `step` wins over `frame`, and the remainder folds longer cycles into two positions: frame 5
    // gives 1. Only the scarecrow uses it.
    const int step = static_cast<int>(c.num("step", c.num("frame", 0))) % 2;
    inUnit(c, 0.02, [&] {
        if (kind == "house")
            house(c);
        else if (kind == "pond")
            pond(c, false);
        else if (kind == "pondLocked")
            pond(c, true);
        else if (kind == "well")
            well(c);
        else if (kind == "stove")
            stove(c, false);
        else if (kind == "stoveLit")
            stove(c, true);
        else if (kind == "stall")
            stall(c);
        else if (kind == "fence")
            fence(c);
        else if (kind == "scarecrow")
            scarecrow(c, step);
        else if (kind == "tree")
            tree(c);
        else
            throw std::runtime_error("no building " + kind);
    });
}

void paintScene(Canvas& c) {
    // The ground of a screen: sky, far hills and the field, with a path to the house.
    const Palette& p = c.palette();
    const std::string kind = c.str("scene", "farm");
    // Plain backdrops fill the image itself and ignore the scene and core keys. Any kind other
    // than these two is painted as the farm.
    if (kind == "sky" || kind == "grass") {
        cairo_rectangle(c.cr(), 0, 0, c.w(), c.h());
        if (kind == "sky")
            c.fillV(p("skyDeep"), p("sky").shade(0.5), 0, c.h());
        else
            c.fillV(p("grass"), p("grassDark"), 0, c.h());
        return;
    }
    // The picture may be one part of a larger scene (its size, and where the part lies).
    // The farm of the core size (the whole scene unless given) stands at the scene's centre;
    // the sky, the hills and the grass go on around it to the scene's edges.
    const double w = c.num("sceneWidth", c.w()), h = c.num("sceneHeight", c.h());
    // From here on coordinates are those of the whole scene, so parts painted with the same scene
    // and core keys join without a seam. The shift isn't undone, and later drawing on this canvas
    // would keep it.
    cairo_translate(c.cr(), -c.num("sceneX", 0), -c.num("sceneY", 0));
    const double cw = c.num("coreWidth", w), ch = c.num("coreHeight", h);
    // The margins around the centred core: a scene 1200 wide with a core of 800 gives ox = 200.
    const double ox = (w - cw) / 2, oy = (h - ch) / 2;
    const double rise = ch * c.num("horizon", 0.2);  // the horizon below the core's top
    const double horizon = oy + rise;
    // The sky reaches 40 pixels below the horizon so that no gap shows behind the dips between the
    // hills.
    cairo_rectangle(c.cr(), 0, 0, w, horizon + 40);
    c.fillV(p("skyDeep"), p("sky").shade(0.4), oy, horizon + 40);
    c.ellipse(ox + cw * 0.82, oy + rise * 0.35, ch * 0.04, ch * 0.04);
    c.fill(p("sun").shade(0.3));
    // Far and near hills, their eighths of the core repeated out to the edges.
    const int beyond = static_cast<int>(std::ceil(ox / (cw / 8)));
    const double left = ox - cw * beyond / 8, right = ox + cw * (8 + beyond) / 8;
    cairo_move_to(c.cr(), left, horizon + 30);
    // Index 0 stays at the core's left edge, so the ridge inside the core is the same however
    // large the scene is.
    for (int i = -beyond; i <= 8 + beyond; ++i)
        cairo_line_to(c.cr(), ox + cw * i / 8.0, horizon - 20 * std::sin(i * 1.3) - 10);
    cairo_line_to(c.cr(), right, horizon + 60);
    cairo_line_to(c.cr(), left, horizon + 60);
    c.fill(p("grassDark").shade(0.25));
    // The ridge lies between 30 pixels above the horizon and 10 below it. The field starts at that
    // lowest level and covers the flat bottom of the hills.
    cairo_rectangle(c.cr(), 0, horizon + 10, w, h - horizon - 10);
    c.fillV(p("grass").shade(0.1), p("grass").shade(-0.08), horizon, oy + ch);
    // Soft patches of lighter grass, tufts and flowers, by a fixed pattern of the core's
    // width, repeated beside and below it.
    const double patchBand = ch - rise - 60, tuftBand = ch - rise - 70;
    // Starts a whole number of core widths to the left, so that one tile falls exactly on the
    // core: with ox = 200 and cw = 800 the tiles begin at -600, 200 and 1000.
    for (double x0 = ox - cw * std::ceil(ox / cw); x0 < w; x0 += cw) {
        // The test for zero gives at least one band, even in a scene too low for the second
        // condition.
        for (double down = 0; down == 0 || horizon + 40 + down < h - 20; down += patchBand) {
            for (int i = 0; i < 28; ++i) {
                // Fixed multiples wrapped by fmod scatter the patches without random numbers, so
                // each run paints the same field: for i = 5 and cw = 800, 985 wraps to 185.
                const double x = x0 + std::fmod(i * 197.0, cw),
                             y = horizon + 40 + down + std::fmod(i * 331.0, patchBand);
                c.ellipse(x, y, 26 + (i % 4) * 8, 8 + (i % 3) * 3);
                c.fill(p("grass").shade(0.18).withAlpha(0.6));
            }
            for (int i = 0; i < 40; ++i) {
                const double x = x0 + std::fmod(i * 263.0 + 31, cw),
                             y = horizon + 50 + down + std::fmod(i * 149.0, tuftBand);
                // Every third item is a flower, the rest are tufts of three blades whose tips
                // spread twice as far apart as their roots.
                if (i % 3 == 0) {
                    c.ellipse(x, y, 4, 4);
                    c.fill(i % 2 ? p("pink") : p("white"));
                } else {
                    for (int k = -1; k <= 1; ++k) {
                        cairo_move_to(c.cr(), x + k * 3, y);
                        cairo_line_to(c.cr(), x + k * 6, y - 9);
                    }
                    c.stroke(p("grassDark"), 2);
                }
            }
        }
    }
    // A path winding down the field, and on down to the picture's bottom.
    cairo_move_to(c.cr(), ox + cw * 0.46, horizon + 20);
    cairo_curve_to(c.cr(), ox + cw * 0.3, oy + ch * 0.45, ox + cw * 0.75, oy + ch * 0.62,
                   ox + cw * 0.5, oy + ch);
    // Goes on in the curve's final direction, which is from its last control point to its end:
    // 0.25 cw to the left over 0.38 ch. With cw = 800, ch = 1000 and oy = 100 the line moves about
    // 53 pixels left, and no kink shows at the core's edge.
    if (oy > 0) cairo_line_to(c.cr(), ox + cw * 0.5 - 0.25 * cw * oy / (0.38 * ch), h);
    // Curve and extension are stroked as one path, since a translucent colour laid down twice
    // would show darker at the joint.
    c.stroke(p("sand").withAlpha(0.85), cw * 0.07);
}

}  // namespace artgen
