// One picture of many: the screenshots side by side in rows, each scaled to the same
// width and captioned below with the view's name, drawn offscreen by the host's renderer.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Renderer.h"

namespace gallery {

struct SheetEntry {
    std::string caption;
    std::string picture;  // a PNG file
};

// The sheet, `columns` pictures to a row, each `thumbWidth` pixels wide; false when the
// renderer cannot draw offscreen.
bool drawContactSheet(eng::Renderer& renderer, const std::vector<SheetEntry>& entries,
                      eng::PixelImage& out, int columns = 6, float thumbWidth = 200.f);

}  // namespace gallery
