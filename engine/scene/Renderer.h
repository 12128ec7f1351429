// What a host draws with. Nodes queue themselves while the tree is walked; the queue is
// ordered by global depth (ties in tree order) and then drawn through a Renderer. The
// headless host uses a renderer that draws nothing; the desktop host draws for real.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Node;

// One textured rectangle: `size` points of the node's space, from (0, 0), showing `source`
// (pixels of the image, top-left origin) of the texture named `texture`.
struct ImageDraw {
    std::string texture;   // the image's file path (or sprite-sheet image)
    Rect source;           // pixels of the image; empty = the whole image
    bool rotated = false;  // the source is stored turned 90 degrees in its sheet
    Vec2 offset;           // where the quad starts, in node points
    Size size;             // quad size in node points
    bool flipX = false;
    bool flipY = false;
    Color4B color;        // tint and opacity
    std::string program;  // shader stand-in name ("" = plain, "gray", ...)
    const std::vector<float>* colorMatrix = nullptr;  // 4x5 row-major matrix, or none
    bool additive = false;                            // additive blending
};

struct TextDraw {
    std::string text;  // one line, UTF-8
    std::string font;  // font file or system font name
    float fontSize = 20.f;
    Vec2 origin;  // baseline-free top-left of the line in node points
    Color4B color;
    float outlineSize = 0.f;
    Color4B outlineColor;
    bool shadow = false;
    Vec2 shadowOffset;
    Color4B shadowColor;
    bool bold = false;
    bool underline = false;
};

// Pixels read back from a drawing: 8-bit RGBA with straight alpha, the top row first.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
};

enum class ImageFormat { Png, Jpeg };

class Renderer {
  public:
    virtual ~Renderer() = default;

    virtual void beginFrame(const Size& /*designSize*/) {}
    virtual void endFrame() {}

    virtual void drawImage(const ImageDraw& image, const AffineTransform& toWorld) = 0;
    virtual void drawText(const TextDraw& text, const AffineTransform& toWorld) = 0;
    // A filled polygon in node points.
    virtual void drawPolygon(const std::vector<Vec2>& points, Color4B fill,
                             const AffineTransform& toWorld) = 0;
    virtual void drawLine(Vec2 from, Vec2 to, float width, Color4B color,
                          const AffineTransform& toWorld) = 0;

    // Clipping: everything drawn until the matching pop is limited to the rectangle (in node
    // points, transformed to the world), intersected with the clips already pushed.
    virtual void pushClipRect(const Rect& rect, const AffineTransform& toWorld) = 0;
    // Clipping to the shapes drawn between beginStencil and endStencil (pixels whose alpha
    // exceeds the threshold), or to their complement when inverted.
    virtual void beginStencil(float alphaThreshold, bool inverted) = 0;
    virtual void endStencil() = 0;
    virtual void popClip() = 0;

    // A filled full-screen colour over everything, as scene transitions use.
    virtual void drawOverlay(Color4B color) = 0;

    // ---- offscreen drawing (render textures)
    // Sends what is drawn until the matching endTarget to an image of `pixels` size,
    // cleared to `clear`, where one node point is one pixel and the origin is the bottom
    // left. Targets nest. Renderers that can't draw offscreen answer false.
    virtual bool beginTarget(Size /*pixels*/, Color4B /*clear*/) { return false; }
    // Ends the innermost target and hands back its pixels; false when none is open.
    virtual bool endTarget(PixelImage& /*out*/) { return false; }
    // Writes pixels to a PNG or JPEG file (quality 1..100 for JPEG), atomically; false
    // when the file can't be written or this renderer has no image encoder.
    virtual bool saveImage(const PixelImage& /*image*/, const std::string& /*path*/,
                           ImageFormat /*format*/, int /*quality*/ = 90) {
        return false;
    }
};

// Draws nothing; counts what it was given (the headless host and tests).
class NullRenderer final : public Renderer {
  public:
    void drawImage(const ImageDraw&, const AffineTransform&) override { ++images; }
    void drawText(const TextDraw&, const AffineTransform&) override { ++texts; }
    void drawPolygon(const std::vector<Vec2>&, Color4B, const AffineTransform&) override {
        ++polygons;
    }
    void drawLine(Vec2, Vec2, float, Color4B, const AffineTransform&) override { ++lines; }
    void pushClipRect(const Rect&, const AffineTransform&) override { ++clips; }
    void beginStencil(float, bool) override { ++clips; }
    void endStencil() override {}
    void popClip() override {}
    void drawOverlay(Color4B) override {}

    std::uint64_t images = 0, texts = 0, polygons = 0, lines = 0, clips = 0;
};

// What the tree walk produced, drawn in order of global depth.
class RenderQueue {
  public:
    enum class Kind : std::uint8_t { Draw, PushClip, BeginStencil, EndStencil, PopClip };

    struct Command {
        Kind kind;
        float globalZ;
        std::uint32_t order;
        Node* node;
        AffineTransform toWorld;
        Rect clip;
        float alphaThreshold = 1.f;
        bool inverted = false;
    };

    void clear() { commands_.clear(); }
    void add(Node* node, const AffineTransform& toWorld);
    void pushClip(Node* owner, const Rect& rect, const AffineTransform& toWorld);
    void beginStencil(Node* owner, float alphaThreshold, bool inverted);
    void endStencil(Node* owner);
    void popClip(Node* owner);

    // Sorts by global depth and draws.
    void render(Renderer& renderer);
    std::size_t size() const { return commands_.size(); }
    const std::vector<Command>& commands() const { return commands_; }

  private:
    void push(Command c);
    std::vector<Command> commands_;
};

}  // namespace eng
