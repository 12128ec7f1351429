/*
 * Fills a w × h picture with one colour, saves it as PNG and answers its path. The folder and name
 * are joined as they are, so dir must end in a separator.
 */
#include "DesktopSupport.h"

#include "engine/desktop/ImageFile.h"

namespace dtest {

std::string solidImage(const std::string& dir, const std::string& name, int w, int h,
                       Color4B color) {
    eng::PixelImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = color.r;
        img.rgba[i + 1] = color.g;
        img.rgba[i + 2] = color.b;
        img.rgba[i + 3] = color.a;
    }
    std::string path = dir + name;
    eng::saveImageFile(img, path, eng::ImageFormat::Png);
    return path;
}

}  // namespace dtest
