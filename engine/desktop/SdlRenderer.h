// The scene drawn with SDL's 2D renderer: textured and coloured triangles for every
// transform (rotation and skew included), text through the font library, rectangle clips
// through the clip rectangle, and stencil clips through an offscreen mask that is applied
// on the CPU. A frame is drawn into a texture of the output's size and then copied to the
// output, so the last frame can be read back at any time (screenshots).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/desktop/FontCache.h"
#include "engine/desktop/TextPainter.h"
#include "engine/desktop/TextureCache.h"
#include "engine/scene/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng {

class Director;

class SdlRenderer final : public Renderer {
  public:
    // Draws with `renderer` (not owned) and the fonts of `fonts`.
    SdlRenderer(SDL_Renderer* renderer, FontCache& fonts);
    ~SdlRenderer() override;

    // The director whose design space is drawn (its frame size and scaling rule). Without
    // one, a design point is an output pixel.
    void setDirector(const Director* director) { director_ = director; }

    void beginFrame(const Size& designSize) override;
    void endFrame() override;
    // Whether a frame was finished since the last call (the host then presents it).
    bool takeFrameDrawn();
    // The pixels of the last frame drawn; false before the first.
    bool readFrame(PixelImage& out);

    void drawImage(const ImageDraw& image, const AffineTransform& toWorld) override;
    void drawText(const TextDraw& text, const AffineTransform& toWorld) override;
    void drawPolygon(const std::vector<Vec2>& points, Color4B fill,
                     const AffineTransform& toWorld) override;
    void drawLine(Vec2 from, Vec2 to, float width, Color4B color,
                  const AffineTransform& toWorld) override;
    void pushClipRect(const Rect& rect, const AffineTransform& toWorld) override;
    void beginStencil(float alphaThreshold, bool inverted) override;
    void endStencil() override;
    void popClip() override;
    void drawOverlay(Color4B color) override;

    bool beginTarget(Size pixels, Color4B clear) override;
    bool endTarget(PixelImage& out) override;
    bool saveImage(const PixelImage& image, const std::string& path, ImageFormat format,
                   int quality = 90) override;

    TextureCache& textures() { return textures_; }
    TextPainter& text() { return text_; }

    // Largest side of an offscreen target.
    static constexpr int kMaxTargetSide = 8192;

  private:
    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
        bool empty() const { return w <= 0 || h <= 0; }
    };
    struct Clip {
        bool stencil = false;
        Box box;  // where drawing may land while this clip is innermost
        // Stencils only.
        bool drawingMask = false;
        float threshold = 1.f;
        bool inverted = false;
        SDL_Texture* mask = nullptr;
        SDL_Texture* layer = nullptr;
        Box drawn;  // what the mask shapes covered
        bool anyDrawn = false;
        std::vector<std::uint8_t> coverage;  // per pixel of `box`: 0 or 255
    };
    struct Target {
        SDL_Texture* texture = nullptr;
        bool owned = false;
        int width = 0, height = 0;
        AffineTransform view;  // design points to target pixels
        std::vector<Clip> clips;
    };
    struct Pooled {
        SDL_Texture* texture;
        int width, height;
        bool streaming;
        bool busy;
    };

    bool drawing() const;
    Target& top() { return targets_.back(); }
    Box currentBox();
    SDL_Texture* currentSurface();
    void applyState();
    AffineTransform pixelTransform(const AffineTransform& toWorld);
    AffineTransform directorView(int width, int height) const;

    void fill(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
              int indexCount);
    void quad(SDL_Texture* texture, const Vec2 corners[4], const float uv[8], Color4B color,
              bool turnedTexture = false);
    void fillPolygon(const std::vector<Vec2>& points, Color4B color,
                     const AffineTransform& toPixels);
    void drawPlaceholder(const ImageDraw& image, const AffineTransform& toPixels);
    void drawTextLine(const TextDraw& text, const AffineTransform& toPixels);
    void textQuad(SDL_Texture* texture, int w, int h, Vec2 topLeft, float pointsPerPixel,
                  Color4B color, const AffineTransform& toPixels);

    void finishMask(Clip& clip);
    void composeStencil(Clip clip);
    void dropClip(Clip& clip);
    bool readPixels(SDL_Texture* texture, const Box& box, std::uint8_t* rgba);

    SDL_Texture* acquire(int w, int h, bool streaming);
    void release(SDL_Texture* texture);

    SDL_Renderer* sdl_;
    FontCache& fonts_;
    TextureCache textures_;
    TextPainter text_;
    const Director* director_ = nullptr;

    std::vector<Target> targets_;
    std::vector<Pooled> pool_;
    SDL_Texture* frame_ = nullptr;
    int frameW_ = 0, frameH_ = 0;
    bool frameReady_ = false;
    bool frameDrawn_ = false;
};

}  // namespace eng
