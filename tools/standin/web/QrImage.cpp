/*
 * Encodes a text as a QR matrix, then paints it enlarged into a gray buffer that starts white, so
 * that only dark modules need drawing.
 */
#include "standin/web/QrImage.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "standin/web/PngWrite.h"

namespace standin::web {

namespace {

constexpr int kQuietZone = 4;

struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

std::optional<std::string> qrPng(std::string_view text, int side) {
    if (text.empty() || text.size() > kQrTextLimit) return std::nullopt;
    const std::string data(text);
    // Version 0 lets the library pick the smallest symbol that fits.
    std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString8bit(data.c_str(), 0, QR_ECLEVEL_M));
    if (!code) return std::nullopt;
    const int modules = code->width + 2 * kQuietZone;
    // The side is recomputed to fit whole modules: 21 plus 8 make 29, so 400 gives scale 13 and
    // side 377. A side below the module count still gets scale 1.
    const int scale = std::max(1, side / modules);
    side = modules * scale;
    std::vector<unsigned char> gray(static_cast<std::size_t>(side) * side, 255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of a module's byte is its colour, 1 for dark.
            if (!(code->data[y * code->width + x] & 1)) continue;
            for (int dy = 0; dy < scale; ++dy) {
                const int row = (y + kQuietZone) * scale + dy;
                const int col = (x + kQuietZone) * scale;
                std::fill_n(gray.begin() + row * side + col, scale, 0);
            }
        }
    }
    return writePng(gray.data(), side, side, PixelFormat::Gray);
}

}  // namespace standin::web
