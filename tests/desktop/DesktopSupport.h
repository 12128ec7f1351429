// Small nodes that draw through the renderer as the widgets do, an offscreen or windowed
// desktop host per test, and pixel probes for the frames they draw.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

// The node's displayed colour and opacity.
inline Color4B displayed(const eng::Node& n) {
    return Color4B(n.getDisplayedColor(), n.getDisplayedOpacity());
}

// An image filling the content size.
class ImageNode : public eng::Node {
  public:
    static std::shared_ptr<ImageNode> create(std::string file, Size size) {
        auto n = std::make_shared<ImageNode>();
        n->image.texture = std::move(file);
        n->setContentSize(size);
        n->setAnchorPoint({0.5f, 0.5f});
        return n;
    }
    bool hasContent() const override { return true; }
    void draw(eng::Renderer& r, const eng::AffineTransform& toWorld) override {
        eng::ImageDraw d = image;
        d.size = getContentSize();
        d.color = displayed(*this);
        r.drawImage(d, toWorld);
    }
    eng::ImageDraw image;
};

// One line of text from the top-left corner of the content.
class TextNode : public eng::Node {
  public:
    static std::shared_ptr<TextNode> create(std::string s, float fontSize) {
        auto n = std::make_shared<TextNode>();
        n->text.text = std::move(s);
        n->text.fontSize = fontSize;
        n->setContentSize({fontSize * 10, fontSize * 1.5f});
        return n;
    }
    bool hasContent() const override { return true; }
    void draw(eng::Renderer& r, const eng::AffineTransform& toWorld) override {
        eng::TextDraw t = text;
        t.origin = {0, getContentSize().height};
        t.color = displayed(*this);
        r.drawText(t, toWorld);
    }
    eng::TextDraw text;
};

// A filled rectangle of the content size.
class BoxNode : public eng::Node {
  public:
    static std::shared_ptr<BoxNode> create(Size size, Color4B fill) {
        auto n = std::make_shared<BoxNode>();
        n->setContentSize(size);
        n->fill = fill;
        return n;
    }
    bool hasContent() const override { return true; }
    void draw(eng::Renderer& r, const eng::AffineTransform& toWorld) override {
        Size s = getContentSize();
        Color4B c = fill;
        c.a = static_cast<std::uint8_t>(c.a * getDisplayedOpacity() / 255);
        r.drawPolygon({{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}}, c, toWorld);
    }
    Color4B fill;
};

// Clips its children to its content rectangle.
class ClipNode : public eng::Node {
  public:
    static std::shared_ptr<ClipNode> create(Size size) {
        auto n = std::make_shared<ClipNode>();
        n->setContentSize(size);
        return n;
    }
    void visit(eng::RenderQueue& q, const eng::AffineTransform& parent) override {
        if (!isVisible()) return;
        eng::AffineTransform world = parent * getNodeToParentTransform();
        q.pushClip(this, {{0, 0}, getContentSize()}, world);
        visitChildren(q, world, false);
        q.popClip(this);
    }
};

// Clips its children to what its stencil node draws.
class StencilNode : public eng::Node {
  public:
    static std::shared_ptr<StencilNode> create(eng::NodePtr stencil, float threshold = 1.f,
                                               bool inverted = false) {
        auto n = std::make_shared<StencilNode>();
        n->stencil = std::move(stencil);
        n->threshold = threshold;
        n->inverted = inverted;
        return n;
    }
    void visit(eng::RenderQueue& q, const eng::AffineTransform& parent) override {
        if (!isVisible()) return;
        eng::AffineTransform world = parent * getNodeToParentTransform();
        q.beginStencil(this, threshold, inverted);
        stencil->visit(q, world);
        q.endStencil(this);
        visitChildren(q, world, false);
        q.popClip(this);
    }
    eng::NodePtr stencil;
    float threshold = 1.f;
    bool inverted = false;
};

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
