// Small nodes that draw through the renderer as the widgets do: an image, a line of text,
// a filled box, a clip rectangle and a stencil clip.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"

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

}  // namespace dtest
