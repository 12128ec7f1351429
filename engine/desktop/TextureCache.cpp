/*
 * Maps names to entries that hold a texture, its filtered copies and the outcome of the last read.
 * stamp() gathers uses until image() triggers the first decode; load() then tests them against the
 * shrunk size and reads the file whole if one does not fit. Both go through entry(), which marks
 * the entry as used in this frame, and trim() spares entries by that mark. The byte total stays
 * right because an entry's share is taken off before its textures change and added back
 * afterwards.
 */
#include "engine/desktop/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/desktop/ImageShrink.h"

namespace eng {

namespace {

std::size_t pixelBytes(int width, int height) {
    return static_cast<std::size_t>(std::max(0, width)) *
           static_cast<std::size_t>(std::max(0, height)) * 4;
}

// Whoever receives this must free the pixels. The file's size is kept apart from theirs, since
// they may be shrunk.
struct Decoded {
    SDL_Surface* pixels = nullptr;  // straight-alpha RGBA
    int fileWidth = 0, fileHeight = 0;
    bool opaque = false;
};

// The file's pixels at `scale` of its size (1: as they are); no pixels when it can't be read.
Decoded decode(const std::string& path, float scale) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        logWarn("image: cannot read " + path + ": " + IMG_GetError());
        return {};
    }
    // Opacity is read from the surface as loaded: after the conversion to RGBA32 each format would
    // report alpha.
    Decoded out{nullptr, loaded->w, loaded->h,
                !SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) && !SDL_HasColorKey(loaded)};
    // At least one pixel remains: a side of 1 at scale 0.4 would round to 0.
    const int w = std::max(1, static_cast<int>(std::lround(loaded->w * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(loaded->h * scale)));
    if (w < loaded->w || h < loaded->h) {
        // Shrunk from the pixels as read when the filter takes them (a JPEG's RGB), else
        // from their RGBA form.
        out.pixels = shrinkImage(loaded, w, h);
        if (!out.pixels) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            out.pixels = rgba ? shrinkImage(rgba, w, h) : nullptr;
            SDL_FreeSurface(rgba);
        }
    } else {
        // Converted even at full size, so that filtered() can walk the rows as four bytes per
        // pixel.
        out.pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    }
    SDL_FreeSurface(loaded);
    return out;
}

SDL_Texture* upload(SDL_Renderer* renderer, SDL_Surface* pixels) {
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, pixels);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return tex;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    for (auto& [name, e] : entries_) release(e);
    entries_.clear();
    bytes_ = 0;
}

// Variants have the image's own pixel size, which filtered() makes sure of, so one product covers
// them: 100 x 50 with two variants is 20000 * 3 = 60000 bytes.
std::size_t TextureCache::bytesOf(const Entry& e) const {
    if (!e.image.texture) return 0;
    return pixelBytes(e.image.pixelWidth, e.image.pixelHeight) * (1 + e.variants.size());
}

void TextureCache::destroy(SDL_Texture* texture) {
    if (destroying_) destroying_(texture);
    SDL_DestroyTexture(texture);
}

void TextureCache::release(Entry& e) {
    // Must come first: bytesOf() reads the sizes and variants that are cleared below.
    bytes_ -= bytesOf(e);
    for (auto& v : e.variants) destroy(v.texture);
    e.variants.clear();
    if (e.image.texture) destroy(e.image.texture);
    e.image = {};
}

SDL_Surface* TextureCache::decodeFor(const Entry& e) const {
    return decode(e.path, e.whole ? 1.f : scale_).pixels;
}

// Expects an entry without a texture, since the old one would be overwritten undestroyed; stamp()
// releases first. Marking it tried before anything can fail makes each early return a missing
// file, to be retried by entry() after the wait.
void TextureCache::load(const std::string& name, Entry& e) {
    e.tried = true;
    e.retryAt = frame_ + kMissingRetryFrames;
    e.path = FileUtils::getInstance().fullPathForFilename(name);
    if (e.path.empty()) return;
    Decoded decoded = decode(e.path, e.whole ? 1.f : scale_);
    if (!decoded.pixels) return;
    // The sizes are filled in before the upload because fitsPixels() compares them; the null
    // texture still marks the entry as not loaded.
    e.image = {nullptr,           decoded.fileWidth, decoded.fileHeight,
               decoded.pixels->w, decoded.pixels->h, decoded.opaque};
    // A part named before the decode that falls between the smaller copy's pixels: whole.
    const bool split = std::any_of(e.uses.begin(), e.uses.end(),
                                   [&](const ImageUse& use) { return !fitsPixels(e.image, use); });
    // From here on stamp() tests each use directly against the image.
    e.uses.clear();
    if (split && !e.whole) {
        e.whole = true;
        SDL_FreeSurface(decoded.pixels);
        decoded = decode(e.path, 1.f);
        if (!decoded.pixels) return;
        e.image.pixelWidth = decoded.pixels->w;
        e.image.pixelHeight = decoded.pixels->h;
    }
    e.image.texture = upload(renderer_, decoded.pixels);
    SDL_FreeSurface(decoded.pixels);
    if (!e.image.texture) {
        e.image = {};
        return;
    }
    bytes_ += bytesOf(e);
}

// Whether the smaller copy serves a use: the part's edges fall on its pixels and it is not
// stretched much past them.
bool TextureCache::fitsPixels(const Image& img, const ImageUse& use) {
    if (img.width <= 0 || img.height <= 0) return true;
    if (img.pixelWidth == img.width && img.pixelHeight == img.height) return true;
    // A file 100 wide decoded to 50 gives 0.5: a part from 10 to 30 lands on 5 and 15 and fits,
    // one starting at 11 lands on 5.5 and does not.
    const float kx = static_cast<float>(img.pixelWidth) / static_cast<float>(img.width);
    const float ky = static_cast<float>(img.pixelHeight) / static_cast<float>(img.height);
    const bool hasPart = use.part.size.width > 0 && use.part.size.height > 0;
    const Rect part =
        hasPart ? use.part
                : Rect{0, 0, static_cast<float>(img.width), static_cast<float>(img.height)};
    auto onPixel = [](float at) { return std::fabs(at - std::round(at)) < 1e-3f; };
    if (!onPixel(part.getMinX() * kx) || !onPixel(part.getMaxX() * kx) ||
        !onPixel(part.getMinY() * ky) || !onPixel(part.getMaxY() * ky)) {
        return false;
    }
    // Output pixels per pixel of the copy.
    const float sx = use.sized ? use.drawn.width / (part.size.width * kx) : use.drawn.width / kx;
    const float sy = use.sized ? use.drawn.height / (part.size.height * ky) : use.drawn.height / ky;
    // A part 20 wide at 0.5 has 10 pixels in the copy; drawn 15 wide it is stretched 1.5 times,
    // past the limit. An unknown drawn size of zero passes.
    return sx <= kMaxStretch && sy <= kMaxStretch;
}

void TextureCache::setDecodeScale(float scale) {
    const float s = scale > 0.f && scale < kLeastShrink ? scale : 1.f;
    if (s == scale_) return;
    clear();
    scale_ = s;
}

TextureCache::Entry& TextureCache::entry(const std::string& name) {
    auto [it, fresh] = entries_.try_emplace(name);
    Entry& e = it->second;
    // The counter is not reset by clear(), so an entry made anew can't repeat a stamp handed out
    // before.
    if (fresh) e.stamp = ++stamps_;
    // Only failed reads are retried here; an entry not yet tried is left to image().
    if (e.tried && !e.image.texture && frame_ >= e.retryAt) {
        load(name, e);
        if (e.image.texture) e.stamp = ++stamps_;
    }
    e.lastUsed = frame_;
    return e;
}

const TextureCache::Image* TextureCache::image(const std::string& name) {
    if (name.empty()) return nullptr;
    Entry& e = entry(name);
    if (!e.tried) load(name, e);
    return e.image.texture ? &e.image : nullptr;
}

// Leaves the last use alone, so asking here does not protect an image from trim().
const TextureCache::Image* TextureCache::loaded(const std::string& name) const {
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.image.texture ? &it->second.image : nullptr;
}

std::uint64_t TextureCache::stamp(const std::string& name, const ImageUse& use) {
    if (name.empty()) return 0;
    Entry& e = entry(name);
    if (!e.tried) {
        // Repeated uses are stored once, and past the limit new ones are dropped; they are tested
        // when stamp() is called after the decode.
        const bool known = std::find(e.uses.begin(), e.uses.end(), use) != e.uses.end();
        if (!known && e.uses.size() < kMaxPendingUses) e.uses.push_back(use);
        return e.stamp;
    }
    // Happens once per entry at most: a whole image has the file's size, which fits any use.
    if (e.image.texture && !fitsPixels(e.image, use)) {
        e.whole = true;
        release(e);
        load(name, e);
        e.stamp = ++stamps_;
    }
    return e.stamp;
}

// Works only on an image already loaded, and falls back to its plain texture on failure.
SDL_Texture* TextureCache::filtered(const std::string& name, const ColorFilter& filter) {
    auto it = entries_.find(name);
    if (it == entries_.end() || !it->second.image.texture) return nullptr;
    Entry& e = it->second;
    for (auto& v : e.variants) {
        if (v.filter == filter) {
            v.lastUsed = frame_;
            return v.texture;
        }
    }
    // The plain pixels are not kept beside the texture: the file is decoded again.
    SDL_Surface* copy = decodeFor(e);
    if (!copy) return e.image.texture;
    for (int y = 0; y < copy->h; ++y) {
        applyColorFilter(filter, static_cast<std::uint8_t*>(copy->pixels) + y * copy->pitch,
                         static_cast<std::size_t>(copy->w));
    }
    // The file may have changed since the first read; a copy of another size would upset the byte
    // count.
    SDL_Texture* tex = copy->w == e.image.pixelWidth && copy->h == e.image.pixelHeight
                           ? upload(renderer_, copy)
                           : nullptr;
    SDL_FreeSurface(copy);
    if (!tex) return e.image.texture;
    // Taken off before the number of variants changes, whether by the eviction or the addition
    // below.
    bytes_ -= bytesOf(e);
    if (e.variants.size() >= kMaxVariants) {
        auto oldest = std::min_element(
            e.variants.begin(), e.variants.end(),
            [](const Variant& a, const Variant& b) { return a.lastUsed < b.lastUsed; });
        destroy(oldest->texture);
        e.variants.erase(oldest);
    }
    e.variants.push_back({filter, tex, frame_});
    bytes_ += bytesOf(e);
    return tex;
}

std::size_t TextureCache::drawnBytes() const {
    std::size_t sum = 0;
    for (const auto& [name, e] : entries_) sum += e.lastUsed == frame_ ? bytesOf(e) : 0;
    return sum;
}

// Belongs before nextFrame(): once the frame number moves on, images just drawn look old and may
// be released.
void TextureCache::trim() {
    if (bytes_ <= budget_) return;
    std::vector<std::pair<std::uint64_t, const std::string*>> byAge;
    for (const auto& [name, e] : entries_) {
        // Entries without a texture hold no bytes, and keeping them preserves their retry time and
        // pending uses.
        if (e.image.texture && e.lastUsed < frame_) byAge.emplace_back(e.lastUsed, &name);
    }
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [age, name] : byAge) {
        if (bytes_ <= budget_) break;
        auto it = entries_.find(*name);
        release(it->second);
        // The name pointer refers to the key inside this entry and is dead after the erase; those
        // of other entries stay valid.
        entries_.erase(it);
    }
}

}  // namespace eng
