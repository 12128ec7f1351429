// Which parts of a frame must be drawn again: the frame is cut into square tiles, a change
// marks the tiles it touches, and the marked tiles are handed out as a few rectangles
// (runs of a row, joined with the same runs of the rows below).
#pragma once

#include <vector>

#include "engine/desktop/DrawList.h"

namespace eng {

class DamageGrid {
  public:
    static constexpr int kTile = 16;

    // A grid over a frame of `width` × `height` pixels, nothing marked.
    void reset(int width, int height);
    void markAll();
    void mark(const PixelBox& box);
    bool any() const { return marked_ > 0; }
    // Whether a tile under the box is marked.
    bool marks(const PixelBox& box) const;
    int marked() const { return marked_; }
    int tiles() const { return columns_ * rows_; }
    // Rectangles that cover the marked tiles and no other.
    std::vector<PixelBox> boxes() const;

  private:
    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    int marked_ = 0;
    std::vector<char> dirty_;
};

}  // namespace eng
