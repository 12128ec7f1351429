// A frame's draw list: every call the scene made on the renderer during one frame, in the
// order it was made, with the pixels each call can touch. The next frame's list is paired
// with it: a command equal to one of the last frame (same kind, parameters, transform,
// texture contents and enclosing clips), in the same order relative to the other pairs,
// draws the same pixels again. What is left unpaired on either side is what changed, and
// only where those commands lie must the frame be drawn again.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Renderer.h"

namespace eng {

// A rectangle of whole pixels, top-left origin.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    PixelBox intersect(const PixelBox& o) const;
    // The smallest box holding both (an empty one counts as nothing).
    PixelBox unite(const PixelBox& o) const;
    bool intersects(const PixelBox& o) const { return !intersect(o).empty(); }
    // Whether every pixel of `o` (not empty) is in this box.
    bool holds(const PixelBox& o) const { return !o.empty() && intersect(o) == o; }
    // Grown by `n` pixels on every side.
    PixelBox grown(int n) const {
        return empty() ? *this : PixelBox{x - n, y - n, w + 2 * n, h + 2 * n};
    }
    bool operator==(const PixelBox&) const = default;
};

class DrawList {
  public:
    enum class Kind : std::uint8_t {
        Image,
        Text,
        Polygon,
        Line,
        Overlay,
        PushClip,      // opens a scope
        BeginStencil,  // opens a scope: the commands up to its EndStencil draw the mask
        EndStencil,    // the commands up to the PopClip draw the content
        PopClip,       // closes the innermost scope
    };

    struct Command {
        Kind kind = Kind::Image;
        AffineTransform toWorld;
        ImageDraw image;  // without its colour matrix, which is kept in `matrix`
        std::vector<float> matrix;
        bool hasMatrix = false;
        TextDraw text;
        std::vector<Vec2> points;
        Vec2 from, to;
        float width = 0.f;
        Color4B color;
        Rect clip;
        float threshold = 1.f;
        bool inverted = false;
        // What the texture held when the command was recorded: a new value for every time
        // the image was loaded (or found missing).
        std::uint64_t stamp = 0;
        std::uint64_t hash = 0;

        // Set as the list is built: the command whose scope this one lies in (-1: none) and,
        // for scope openers, the index of the command that closes the scope.
        int scope = -1;
        int close = -1;
        // The command of the other list this one is paired with (-1: none).
        int pair = -1;
        // The pixels the command can change (for an opener: everything its scope can).
        PixelBox footprint;
        // Wholly under an opaque picture drawn later: not drawn (set with the footprints).
        bool hidden = false;

        bool opensScope() const { return kind == Kind::PushClip || kind == Kind::BeginStencil; }
        bool draws() const { return kind <= Kind::Overlay; }
        // The same kind, parameters, transform and texture stamp (scopes aside).
        bool sameAs(const Command& o) const;
        // The image as it was given, its colour matrix included.
        ImageDraw imageDraw() const;
    };

    // Starts a new list; the commands' storage is kept for reuse.
    void clear();
    std::size_t size() const { return size_; }
    Command& operator[](std::size_t i) { return commands_[i]; }
    const Command& operator[](std::size_t i) const { return commands_[i]; }

    void addImage(const ImageDraw& image, const AffineTransform& toWorld, std::uint64_t stamp);
    void addText(const TextDraw& text, const AffineTransform& toWorld);
    void addPolygon(const std::vector<Vec2>& points, Color4B fill, const AffineTransform& toWorld);
    void addLine(Vec2 from, Vec2 to, float width, Color4B color, const AffineTransform& toWorld);
    void addOverlay(Color4B color);
    void pushClip(const Rect& rect, const AffineTransform& toWorld);
    void beginStencil(float threshold, bool inverted);
    void endStencil();
    // Unbalanced closes are dropped; scopes left open when the frame ends are closed then.
    void popClip();
    // Closes what is still open (the end of the frame).
    void finish();

    // Pairs the commands of `now` with equal ones of `before`, keeping their order, and
    // sets `pair` on both sides.
    static void pair(DrawList& before, DrawList& now);

  private:
    Command& next(Kind kind, const AffineTransform& toWorld);
    void seal(Command& c);

    std::vector<Command> commands_;
    std::size_t size_ = 0;
    std::vector<int> open_;  // scope openers (and stencils' EndStencil) not yet closed
    // Scratch for pairing.
    std::vector<std::pair<std::uint64_t, int>> index_;
    std::vector<int> offer_, tails_, back_;
};

}  // namespace eng
