/*
 * Decodes a PNG to one alpha byte per pixel and answers point queries from that table. loadFile
 * fetches the bytes and hands them to loadData, which checks the size, decodes and builds the
 * immutable tester; a failure on the way gives null.
 */
#include "engine/ui/ImageHitTest.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/FileUtils.h"

namespace eng {

// `alpha` must hold width * height bytes, row by row from the top, because lookups check the point
// but not the table's length.
HitTester::HitTester(int width, int height, std::vector<std::uint8_t> alpha, int threshold)
    : width_(width), height_(height), alpha_(std::move(alpha)), threshold_(threshold) {}

bool HitTester::operator()(float x, float y) const {
    if (!(x >= 0.f && y >= 0.f)) return false;  // also refuses NaN
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    if (fx >= static_cast<float>(width_) || fy >= static_cast<float>(height_)) return false;
    // In an image 10 wide, (3.5, 2.2) falls in column 3 of row 2, at index 23.
    const auto index = static_cast<std::size_t>(fy) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(fx);
    // Strictly above: with threshold 0 an alpha of 1 counts, and with 255 no pixel does.
    return alpha_[index] > threshold_;
}

namespace HitTest {

HitTesterPtr loadData(const std::string& bytes, int alphaThreshold) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
    // Only the header has been read so far, so an oversized image is refused before its pixel
    // buffer is allocated.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
        image.height > kMaxSide) {
        // The read was begun but will not be finished, so what libpng holds must be released here.
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_GA;  // grey and alpha: one byte of alpha per pixel
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    const auto count = static_cast<std::size_t>(image.width) * image.height;
    std::vector<std::uint8_t> alpha(count);
    // Each pixel is a grey byte followed by its alpha, so the alpha of pixel 3 is byte 7.
    for (std::size_t i = 0; i < count; ++i) alpha[i] = pixels[2 * i + 1];
    return std::make_shared<const HitTester>(static_cast<int>(image.width),
                                             static_cast<int>(image.height), std::move(alpha),
                                             std::clamp(alphaThreshold, 0, 255));
}

HitTesterPtr loadFile(const std::string& image, int alphaThreshold) {
    if (image.empty()) return nullptr;
    auto bytes = FileUtils::getInstance().getStringFromFile(image);
    if (!bytes) return nullptr;
    return loadData(*bytes, alphaThreshold);
}

}  // namespace HitTest
}  // namespace eng
