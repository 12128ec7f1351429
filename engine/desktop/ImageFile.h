// Writing pixels to PNG and JPEG files, and reading image files into pixels.
#pragma once

#include <optional>
#include <string>

#include "engine/scene/Renderer.h"

namespace eng {

// JPEG for names ending in ".jpg" or ".jpeg" (any case), PNG for every other.
ImageFormat imageFormatForPath(const std::string& path);

// Encodes and writes atomically (a temporary file in the same folder, then a rename), so a
// failed write leaves any older file in place.
bool saveImageFile(const PixelImage& image, const std::string& path, ImageFormat format,
                   int quality = 90);

// Decodes a PNG or JPEG file (an exact path); nullopt when it can't be read.
std::optional<PixelImage> loadImageFile(const std::string& path);

}  // namespace eng
