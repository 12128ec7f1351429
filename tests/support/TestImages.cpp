/*
 * Makes the opening 33 bytes of a PNG for a given size, and compares two pictures byte by byte.
 */
#include "support/TestImages.h"

#include <filesystem>
#include <fstream>

namespace fwtest {

std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            s.push_back(static_cast<char>((v >> shift) & 0xff));
    };
    // The chunk's length counts its data alone: 4 bytes of width, 4 of height and the 5 below.
    be32(13);
    s += "IHDR";
    be32(width);
    be32(height);
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);
    return s;
}

void writePng(const std::string& writable, const std::string& name, std::uint32_t width,
              std::uint32_t height) {
    std::filesystem::path path = std::filesystem::path(writable) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << pngHeader(width, height);
}

std::string firstDifference(const eng::PixelImage& a, const eng::PixelImage& b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        if (a.rgba[i] != b.rgba[i]) {
            // Four bytes make a pixel: at width 10, byte 93 belongs to pixel 23, reported as
            // "pixel 3,2".
            const std::size_t px = i / 4;
            return "pixel " + std::to_string(px % static_cast<std::size_t>(a.width)) + "," +
                   std::to_string(px / static_cast<std::size_t>(a.width));
        }
    }
    return "same";
}

}  // namespace fwtest
