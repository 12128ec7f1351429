// The scene drawn with SDL's 2D renderer: textured and coloured triangles for every
// transform (rotation and skew included), text through the font library, rectangle clips
// through the clip rectangle, and stencil clips through an offscreen mask that is applied
// on the CPU. A frame is drawn into a texture of the output's size and then copied to the
// output, so the last frame can be read back at any time (screenshots).
//
// What the scene draws during a frame is recorded first (a DrawList) and compared with the
// last frame's record. When nothing changed, nothing is drawn and nothing is presented;
// otherwise only the tiles that the changed commands touch, old places and new, are drawn
// again (DamageGrid), each with every command that reaches into it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/desktop/DamageGrid.h"
#include "engine/desktop/DrawList.h"
#include "engine/desktop/FontCache.h"
#include "engine/desktop/ScaledCopies.h"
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
    // Draws the last frame again, whole, from its draw list: the picture a frame drawn in
    // parts must equal.
    void redrawLastFrame();
    // The output lost what it showed (the window was uncovered): the next frame shows the
    // last one again even when nothing changed.
    void invalidateOutput() { outputStale_ = true; }

    // What the last frame cost.
    struct FrameWork {
        int tilesDrawn = 0;  // of `tiles`
        int tiles = 0;
        std::size_t commands = 0;  // in the frame's draw list
        bool presented = false;
    };
    const FrameWork& lastFrame() const { return work_; }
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
    using Box = PixelBox;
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
        Box base;  // where drawing may land outside every clip
    };
    struct Pooled {
        SDL_Texture* texture;
        int width, height;
        bool streaming;
        bool busy;
    };

    bool drawing() const;
    // Whether calls are recorded into the frame's draw list rather than drawn.
    bool recording() const { return recording_ && targets_.empty(); }
    Target& top() { return targets_.back(); }
    void pushTarget(SDL_Texture* texture, bool owned, int width, int height,
                    const AffineTransform& view, Box base);
    void dropTargets();
    static Box clipBox(const Rect& rect, const AffineTransform& toPixels, Box outer);
    void clearBox(Color4B color);

    // The frame: footprints of the commands that changed, then the tiles they touch.
    DrawList& current() { return lists_[current_]; }
    DrawList& previous() { return lists_[current_ ^ 1]; }
    void measure(DrawList& list, const DrawList& before, bool everything);
    void findHidden(DrawList& list);
    PixelBox coverOf(const DrawList::Command& c);
    void markDamage(const DrawList& list, const DrawList& before, std::size_t split);
    std::size_t stillEnd(const DrawList& list) const;
    void copyStill(const Box& box);
    void paintRange(const DrawList& list, const Box& box, std::size_t from, std::size_t to,
                    SDL_Texture* target);
    void paint(const DrawList::Command& c);

    ImageUse useOf(const ImageDraw& image, const AffineTransform& toWorld) const;
    void paintImage(const ImageDraw& image, const AffineTransform& toWorld);
    void paintPolygon(const std::vector<Vec2>& points, Color4B fill,
                      const AffineTransform& toWorld);
    void paintLine(Vec2 from, Vec2 to, float width, Color4B color, const AffineTransform& toWorld);
    void paintOverlay(Color4B color);
    void paintPushClip(const Rect& rect, const AffineTransform& toWorld);
    void paintBeginStencil(float alphaThreshold, bool inverted);
    void paintEndStencil();
    void paintPopClip();
    Box currentBox();
    SDL_Texture* currentSurface();
    void applyState();
    AffineTransform pixelTransform(const AffineTransform& toWorld);
    AffineTransform directorView(int width, int height) const;

    void fill(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
              int indexCount);
    void quad(SDL_Texture* texture, const Vec2 corners[4], const float uv[8], Color4B color,
              bool turnedTexture = false, bool opaque = false);
    void noteDrawn(const Box& box);
    bool copyUpright(SDL_Texture* texture, const Vec2 corners[4], const float uv[8], Color4B color,
                     bool opaque);
    void fillPolygon(const std::vector<Vec2>& points, Color4B color,
                     const AffineTransform& toPixels);
    void measureQuad(const ImageDraw& image, const AffineTransform& toPixels);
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
    bool software_ = false;
    // Before the caches whose textures it copies: they tell it what they destroy.
    ScaledCopies copies_;
    TextureCache textures_;
    TextPainter text_;
    FontCache& fonts_;
    const Director* director_ = nullptr;

    std::vector<Target> targets_;
    std::vector<Pooled> pool_;
    SDL_Texture* frame_ = nullptr;
    int frameW_ = 0, frameH_ = 0;
    AffineTransform frameView_;
    bool frameReady_ = false;
    bool frameDrawn_ = false;

    DrawList lists_[2];
    int current_ = 0;
    bool recording_ = false;
    bool outputStale_ = false;
    DamageGrid damage_;
    // The still layer: the first commands of the list (up to stillEnd_), drawn on their own
    // so that what changes above them is drawn over a copy of it. stale_ marks where it
    // must be drawn again.
    SDL_Texture* still_ = nullptr;
    std::size_t stillEnd_ = 0;
    DamageGrid stale_;
    FrameWork work_;
    // While footprints are measured, what the primitives would cover instead of drawing.
    bool measuring_ = false;
    Box measured_;
    // While a cover is measured, the pixels an upright opaque picture fills.
    bool measuringCover_ = false;
    Box cover_;
    std::vector<Box> covers_;
    std::vector<Box> measureClips_;
};

}  // namespace eng
