// The primitives: triangles, quads, polygons and the quads of text lines.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/desktop/SdlRenderer.h"
#include "engine/desktop/SdlRendererParts.h"
#include "engine/desktop/Shapes.h"

namespace eng {

using namespace sdldraw;

void SdlRenderer::fill(SDL_Texture* texture, const SDL_Vertex* vertices, int count,
                       const int* indices, int indexCount) {
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, vertices[i].position.x);
        x1 = std::max(x1, vertices[i].position.x);
        y0 = std::min(y0, vertices[i].position.y);
        y1 = std::max(y1, vertices[i].position.y);
    }
    // Far outside the frame a box is only the frame's.
    auto edge = [](float v) { return std::clamp(v, -1e6f, 1e6f); };
    const int bx = static_cast<int>(std::floor(edge(x0)));
    const int by = static_cast<int>(std::floor(edge(y0)));
    const Box b{bx, by, static_cast<int>(std::ceil(edge(x1))) - bx,
                static_cast<int>(std::ceil(edge(y1))) - by};
    if (measuring_) {
        measured_ = measured_.unite(b.intersect(currentBox().grown(2)));
        return;
    }
    noteDrawn(b);
    SDL_RenderGeometry(sdl_, texture, vertices, count, indices, indexCount);
}

void SdlRenderer::noteDrawn(const Box& b) {
    Target& t = top();
    for (auto it = t.clips.rbegin(); it != t.clips.rend(); ++it) {
        if (!it->stencil) continue;
        if (it->drawingMask) {
            // Remember what the mask shapes cover: only that part of the content is kept.
            it->drawn = it->anyDrawn ? it->drawn.unite(b) : b;
            it->anyDrawn = true;
        }
        break;
    }
}

void SdlRenderer::quad(SDL_Texture* texture, const Vec2 corners[4], const float uv[8],
                       Color4B color, bool turnedTexture, bool opaque) {
    SDL_Vertex v[5];
    for (int i = 0; i < 4; ++i) {
        v[i].position = {corners[i].x, corners[i].y};
        v[i].color = sdlColor(color);
        v[i].tex_coord = {uv[i * 2], uv[i * 2 + 1]};
    }
    // SDL's software renderer draws two triangles that make an upright rectangle as a
    // plain copy, losing a texture turned or mirrored by the node or turned in its sheet.
    // Four triangles around the centre keep it.
    bool upright = std::fabs(corners[1].y - corners[0].y) < 1e-3f && corners[0].x < corners[1].x &&
                   corners[0].y < corners[3].y;
    if (texture && upright && !turnedTexture && software_ &&
        copyUpright(texture, corners, uv, color, opaque)) {
        return;
    }
    if (texture && (turnedTexture || !upright)) {
        Vec2 mid = (corners[0] + corners[2]) / 2;
        v[4] = {{mid.x, mid.y}, sdlColor(color), {(uv[0] + uv[4]) / 2, (uv[1] + uv[5]) / 2}};
        static constexpr int kFan[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        fill(texture, v, 5, kFan, 12);
        return;
    }
    // The plain copy rounds its place and its size apart, which opens a pixel's gap between
    // neighbours (the slices of a nine-slice box); corners on whole pixels meet exactly.
    if (texture) {
        for (int i = 0; i < 4; ++i)
            v[i].position = {std::round(v[i].position.x), std::round(v[i].position.y)};
    }
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    fill(texture, v, 4, kIndices, 6);
}

void SdlRenderer::fillPolygon(const std::vector<Vec2>& points, Color4B color,
                              const AffineTransform& toPixels) {
    if (points.size() < 3 || color.a == 0) return;
    std::vector<int> indices = triangulate(points);
    if (indices.empty()) return;
    std::vector<SDL_Vertex> v(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vec2 p = toPixels.apply(points[i]);
        v[i] = {{p.x, p.y}, sdlColor(color), {0.f, 0.f}};
    }
    fill(nullptr, v.data(), static_cast<int>(v.size()), indices.data(),
         static_cast<int>(indices.size()));
}

void SdlRenderer::textQuad(SDL_Texture* texture, int w, int h, Vec2 topLeft, float pointsPerPixel,
                           Color4B color, const AffineTransform& toPixels) {
    if (color.a == 0) return;
    float pw = static_cast<float>(w) * pointsPerPixel, ph = static_cast<float>(h) * pointsPerPixel;
    Vec2 corners[4] = {toPixels.apply(topLeft), toPixels.apply(topLeft + Vec2(pw, 0)),
                       toPixels.apply(topLeft + Vec2(pw, -ph)),
                       toPixels.apply(topLeft + Vec2(0, -ph))};
    static constexpr float kWhole[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    quad(texture, corners, kWhole, color);
}

void SdlRenderer::measureQuad(const ImageDraw& d, const AffineTransform& toPixels) {
    const float x0 = d.offset.x, x1 = x0 + d.size.width, yb = d.offset.y, yt = yb + d.size.height;
    const Vec2 corners[4] = {toPixels.apply({x0, yt}), toPixels.apply({x1, yt}),
                             toPixels.apply({x1, yb}), toPixels.apply({x0, yb})};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, sdlColor(d.color), {0, 0}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    fill(nullptr, v, 4, kIndices, 6);
}

}  // namespace eng
