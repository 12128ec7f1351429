// An offscreen or windowed desktop host per test, and pixel probes for the frames it draws.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "DrawNodes.h"
#include "engine/desktop/DesktopHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "support/TestEnv.h"

namespace dtest {

using eng::Color4B;
using eng::Rect;
using eng::Size;
using eng::Vec2;

// ---- hosts

// A test engine with a desktop host drawing into memory (or into a window on the display).
struct Desk {
    explicit Desk(bool window = false, int width = 375, int height = 667) {
        eng::DesktopOptions o;
        o.width = width;
        o.height = height;
        o.offscreen = !window;
        o.softwareRenderer = true;
        host = eng::DesktopHost::open(env.director(), o);
        scene = eng::Scene::create();
        env.director().runWithScene(scene);
    }
    // Draws a frame and reads it back.
    eng::PixelImage frame() {
        host->step(1.f / 60.f);
        eng::PixelImage img;
        host->readScreenshot(img);
        return img;
    }
    // A design point's pixel in the frame.
    Vec2 pixel(Vec2 design) { return env.director().designToFrame(design); }

    fwtest::TestEnv env;
    std::unique_ptr<eng::DesktopHost> host;
    eng::ScenePtr scene;
};

// ---- pixels

inline Color4B at(const eng::PixelImage& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return {0, 0, 0, 0};
    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
inline Color4B at(const eng::PixelImage& img, Vec2 p) {
    return at(img, static_cast<int>(p.x), static_cast<int>(p.y));
}

inline bool near(Color4B a, Color4B b, int tolerance = 6) {
    auto d = [&](int x, int y) { return std::abs(x - y) <= tolerance; };
    return d(a.r, b.r) && d(a.g, b.g) && d(a.b, b.b) && d(a.a, b.a);
}

// Pixels of a rectangle (pixel coordinates) that differ from `background`.
inline int inkIn(const eng::PixelImage& img, int x0, int y0, int x1, int y1,
                 Color4B background = {0, 0, 0, 255}) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += near(at(img, x, y), background, 24) ? 0 : 1;
    }
    return n;
}

// Writes a w×h image of one colour and answers its path.
std::string solidImage(const std::string& dir, const std::string& name, int w, int h,
                       Color4B color);

}  // namespace dtest

namespace eng {
inline std::ostream& operator<<(std::ostream& os, Color4B c) {
    return os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a)
              << ")";
}
}  // namespace eng
