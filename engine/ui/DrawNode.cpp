/*
 * Records shapes in a list and replays them in the order they were added, so later ones cover
 * earlier ones. Outlines and fills share one record, told apart by the line width, and they stay
 * until clear is called.
 */
#include "engine/ui/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/Renderer.h"

namespace eng {

void DrawNode::drawLine(Vec2 from, Vec2 to, const Color4B& color, float width) {
    // The lower bound keeps a zero or negative width from being stored, which draw would take for
    // a filled polygon.
    shapes_.push_back({{from, to}, color, std::max(width, 0.01f)});
}

void DrawNode::drawRect(Vec2 o, Vec2 d, const Color4B& color) {
    // The first corner is repeated to close the outline: (0,0) and (4,3) give (0,0), (4,0), (4,3),
    // (0,3), (0,0), which is four segments.
    shapes_.push_back({{o, {d.x, o.y}, d, {o.x, d.y}, o}, color, 1.f});
}

void DrawNode::drawSolidRect(Vec2 o, Vec2 d, const Color4B& color) {
    drawSolidPoly({o, {d.x, o.y}, d, {o.x, d.y}}, color);
}

void DrawNode::drawSolidPoly(const std::vector<Vec2>& points, const Color4B& color) {
    if (points.size() >= 3) shapes_.push_back({points, color, 0.f});
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4B& fill, float borderWidth,
                           const Color4B& border) {
    drawSolidPoly(points, fill);
    // Added after the fill so that it lies on top. Two points give a border without a fill.
    if (borderWidth > 0 && points.size() >= 2) {
        auto closed = points;
        closed.push_back(points.front());
        shapes_.push_back({std::move(closed), border, borderWidth});
    }
}

void DrawNode::drawDot(Vec2 center, float radius, const Color4B& color) {
    drawSolidCircle(center, radius, color, 16);
}

void DrawNode::drawSolidCircle(Vec2 center, float radius, const Color4B& color, int segments) {
    segments = std::max(segments, 3);
    std::vector<Vec2> points;
    for (int i = 0; i < segments; ++i) {
        float a =
            2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        // The start point is not repeated, as a filled polygon closes itself.
        points.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
    }
    drawSolidPoly(points, color);
}

void DrawNode::clear() {
    shapes_.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const float alpha = getDisplayedOpacity() / 255.f;
    for (const Shape& s : shapes_) {
        Color4B c = s.color;
        // Scaled on a copy at draw time, so fading leaves the stored colour intact: alpha 200 at
        // opacity 128 is drawn with 100.
        c.a = static_cast<std::uint8_t>(c.a * alpha);
        if (s.lineWidth <= 0) {
            renderer.drawPolygon(s.points, c, nodeToWorld);
            continue;
        }
        for (std::size_t i = 1; i < s.points.size(); ++i) {
            renderer.drawLine(s.points[i - 1], s.points[i], s.lineWidth, c, nodeToWorld);
        }
    }
}

NodePtr DrawNode::clone() const {
    auto d = create();
    copyPropertiesTo(*d);
    d->shapes_ = shapes_;
    return d;
}

}  // namespace eng
