/*
 * Encodes RGBA pixels to PNG or JPEG and decodes image files back to tightly packed RGBA, through
 * SDL_image. Saving goes to memory first: the encoder writes into a string through a custom SDL
 * stream, and only a complete result is passed on to be written to disk. Loading converts whatever
 * format the decoder yields to one byte order and drops row padding.
 */
#include "engine/desktop/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

// A write-only SDL stream that appends to a string.
struct StringSink {
    std::string data;
    // Where the next write lands; a seek may put it before or past the end of the data.
    std::size_t pos = 0;
};

Sint64 sinkSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<StringSink*>(rw->hidden.unknown.data1)->data.size());
}

Sint64 sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* s = static_cast<StringSink*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->pos)
                                          : static_cast<Sint64>(s->data.size());
    Sint64 to = base + offset;
    // A negative target fails and leaves the position alone. A target past the end is accepted,
    // and the string grows only at the next write.
    if (to < 0) return -1;
    s->pos = static_cast<std::size_t>(to);
    return to;
}

std::size_t sinkRead(SDL_RWops*, void*, std::size_t, std::size_t) {
    return 0;
}

std::size_t sinkWrite(SDL_RWops* rw, const void* ptr, std::size_t size, std::size_t num) {
    auto* s = static_cast<StringSink*>(rw->hidden.unknown.data1);
    std::size_t n = size * num;
    // Writes inside the data overwrite it, and the string grows only for the part beyond: with 10
    // bytes held and the position at 8, writing 4 resizes it to 12. A gap left by a seek is filled
    // with zeros.
    if (s->pos + n > s->data.size()) s->data.resize(s->pos + n);
    std::memcpy(s->data.data() + s->pos, ptr, n);
    s->pos += n;
    return num;
}

// Frees the stream only; the string belongs to the caller and is read after the close.
int sinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// The stream keeps a pointer to the sink, so the sink must outlive it.
SDL_RWops* openSink(StringSink& sink) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = sinkSize;
    rw->seek = sinkSeek;
    rw->read = sinkRead;
    rw->write = sinkWrite;
    rw->close = sinkClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    return rw;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// Only the string is lowered, so the suffix must be given in lower case.
bool endsWith(std::string s, std::string_view suffix) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

ImageFormat imageFormatForPath(const std::string& path) {
    return endsWith(path, ".jpg") || endsWith(path, ".jpeg") ? ImageFormat::Jpeg : ImageFormat::Png;
}

bool saveImageFile(const PixelImage& image, const std::string& path, ImageFormat format,
                   int quality) {
    // The surface made below trusts width and height for its reads, so a buffer of any other
    // length is refused: 10 × 10 pixels need exactly 400 bytes.
    if (image.empty() ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return false;
    }
    // Borrows the image's pixels without copying; freeing the surface leaves them alone.
    std::unique_ptr<SDL_Surface, SurfaceFree> surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return false;
    StringSink sink;
    SDL_RWops* rw = openSink(sink);
    if (!rw) return false;
    // The 1 makes the encoder close the stream, on failure too, so no path below has to.
    int rc = format == ImageFormat::Jpeg
                 ? IMG_SaveJPG_RW(surface.get(), rw, 1, std::clamp(quality, 1, 100))
                 : IMG_SavePNG_RW(surface.get(), rw, 1);
    if (rc != 0) {
        logWarn("image: cannot encode " + path + ": " + SDL_GetError());
        return false;
    }
    return FileUtils::getInstance().writeStringToFile(sink.data, path);
}

std::optional<PixelImage> loadImageFile(const std::string& path) {
    std::unique_ptr<SDL_Surface, SurfaceFree> loaded(IMG_Load(path.c_str()));
    if (!loaded) return std::nullopt;
    std::unique_ptr<SDL_Surface, SurfaceFree> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return std::nullopt;
    PixelImage out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    // Copied row by row because the surface's pitch may exceed width × 4, while the result has no
    // padding.
    for (int y = 0; y < out.height; ++y) {
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * out.width * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(out.width) * 4);
    }
    return out;
}

}  // namespace eng
