/*
 * Tracks changed areas as one flag per square tile, with a running count of the flags set. A reset
 * sizes the grid and clears it, marks then set flags, and boxes() reads them out without clearing
 * them. Until the first reset the grid has no tiles, and marking does nothing.
 */
#include "engine/desktop/DamageGrid.h"

#include <algorithm>

namespace eng {

void DamageGrid::reset(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Rounded up so that a partial tile covers the edge: a width of 100 gives 115 / 16 = 7
    // columns, the last 4 pixels wide.
    columns_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    dirty_.assign(static_cast<std::size_t>(columns_) * rows_, 0);
    marked_ = 0;
}

void DamageGrid::markAll() {
    std::fill(dirty_.begin(), dirty_.end(), 1);
    marked_ = tiles();
}

void DamageGrid::mark(const PixelBox& box) {
    PixelBox b = box.intersect({0, 0, width_, height_});
    if (b.empty()) return;
    // The last tile is that of the last pixel inside the box: x 10 and w 6 end at pixel 15 in
    // column 0, while w 7 reaches column 1.
    const int c1 = (b.x + b.w - 1) / kTile, r1 = (b.y + b.h - 1) / kTile;
    for (int r = b.y / kTile; r <= r1; ++r) {
        for (int c = b.x / kTile; c <= c1; ++c) {
            char& d = dirty_[static_cast<std::size_t>(r) * columns_ + c];
            // Counts a tile only when it is first marked, so overlapping boxes keep marked_ equal
            // to the flags set.
            marked_ += d ? 0 : 1;
            d = 1;
        }
    }
}

bool DamageGrid::marks(const PixelBox& box) const {
    PixelBox b = box.intersect({0, 0, width_, height_});
    if (b.empty() || marked_ == 0) return false;
    const int c1 = (b.x + b.w - 1) / kTile, r1 = (b.y + b.h - 1) / kTile;
    for (int r = b.y / kTile; r <= r1; ++r) {
        for (int c = b.x / kTile; c <= c1; ++c) {
            if (dirty_[static_cast<std::size_t>(r) * columns_ + c]) return true;
        }
    }
    return false;
}

std::vector<PixelBox> DamageGrid::boxes() const {
    std::vector<PixelBox> out;
    // Runs of the row above that may still grow downwards: [first column, end column).
    struct Run {
        int c0, c1;
        std::size_t box;
    };
    std::vector<Run> above, here;
    for (int r = 0; r < rows_; ++r) {
        here.clear();
        for (int c = 0; c < columns_;) {
            if (!dirty_[static_cast<std::size_t>(r) * columns_ + c]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < columns_ && dirty_[static_cast<std::size_t>(r) * columns_ + end]) ++end;
            const int x = c * kTile, y = r * kTile;
            const int h = std::min(kTile, height_ - y);
            auto same = std::find_if(above.begin(), above.end(),
                                     [&](const Run& a) { return a.c0 == c && a.c1 == end; });
            // A run grows the rectangle above only when both ends match; columns 2 to 4 over 2 to
            // 5 stay two rectangles.
            if (same != above.end()) {
                out[same->box].h += h;
                // The rectangle is kept by index, since `out` may move its elements as it grows.
                here.push_back({c, end, same->box});
            } else {
                out.push_back({x, y, std::min(end * kTile, width_) - x, h});
                here.push_back({c, end, out.size() - 1});
            }
            c = end;
        }
        // Only runs of the row just handled can grow next, so a gap of one row ends a rectangle.
        std::swap(above, here);
    }
    return out;
}

}  // namespace eng
