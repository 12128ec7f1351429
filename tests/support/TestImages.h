// Image files for tests: the first bytes of a PNG, enough for the engine's size probe; and
// the comparison of two pictures read back from a renderer.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Renderer.h"

namespace fwtest {

std::string pngHeader(std::uint32_t width, std::uint32_t height);
// Writes such a file under the test's writable folder (sub-folders made as needed).
void writePng(const std::string& writable, const std::string& name, std::uint32_t width,
              std::uint32_t height);

// Where two pictures first differ ("pixel X,Y"), "sizes differ", or "same".
std::string firstDifference(const eng::PixelImage& a, const eng::PixelImage& b);

}  // namespace fwtest
