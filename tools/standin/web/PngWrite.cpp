/*
 * Encodes a pixel buffer in two libpng passes, the first to learn the size and the second to fill
 * a string of that size.
 */
#include "standin/web/PngWrite.h"

#include <png.h>

namespace standin::web {

std::optional<std::string> writePng(const std::uint8_t* pixels, int width, int height,
                                    PixelFormat format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format == PixelFormat::Gray ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size; the stride of 0 means rows packed without
    // padding.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr))
        return std::nullopt;
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr))
        return std::nullopt;
    out.resize(size);
    return out;
}

}  // namespace standin::web
