// Shapes drawn in the node's space: lines, rectangles, polygons, dots and circles. Used for
// underlines, debugging outlines and clipping stencils.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Node.h"

namespace eng {

class DrawNode : public Node {
  public:
    static std::shared_ptr<DrawNode> create() { return std::make_shared<DrawNode>(); }
    std::string_view getDescription() const override { return "DrawNode"; }

    void drawLine(Vec2 from, Vec2 to, const Color4B& color, float width = 1.f);
    void drawRect(Vec2 origin, Vec2 destination, const Color4B& color);
    void drawSolidRect(Vec2 origin, Vec2 destination, const Color4B& color);
    void drawSolidPoly(const std::vector<Vec2>& points, const Color4B& color);
    void drawPolygon(const std::vector<Vec2>& points, const Color4B& fill, float borderWidth,
                     const Color4B& border);
    void drawDot(Vec2 center, float radius, const Color4B& color);
    void drawSolidCircle(Vec2 center, float radius, const Color4B& color, int segments = 32);
    void clear();
    bool isEmpty() const { return shapes_.empty(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    bool hasContent() const override { return !shapes_.empty(); }
    NodePtr clone() const override;

  private:
    struct Shape {
        std::vector<Vec2> points;
        Color4B color;
        float lineWidth = 0.f;  // 0: a filled polygon; else a line through the points
    };
    std::vector<Shape> shapes_;
};

using DrawNodePtr = std::shared_ptr<DrawNode>;

}  // namespace eng
