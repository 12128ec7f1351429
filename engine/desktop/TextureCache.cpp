#include "engine/desktop/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

std::size_t pixelBytes(int width, int height) {
    return static_cast<std::size_t>(std::max(0, width)) *
           static_cast<std::size_t>(std::max(0, height)) * 4;
}

// The file's pixels as straight-alpha RGBA, or null.
SDL_Surface* decode(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        logWarn("image: cannot read " + path + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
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

std::size_t TextureCache::bytesOf(const Entry& e) const {
    if (!e.image.texture) return 0;
    return pixelBytes(e.image.width, e.image.height) * (1 + e.variants.size());
}

void TextureCache::destroy(SDL_Texture* texture) {
    if (destroying_) destroying_(texture);
    SDL_DestroyTexture(texture);
}

void TextureCache::release(Entry& e) {
    bytes_ -= bytesOf(e);
    for (auto& v : e.variants) destroy(v.texture);
    e.variants.clear();
    if (e.image.texture) destroy(e.image.texture);
    e.image = {};
}

void TextureCache::load(const std::string& name, Entry& e) {
    e.retryAt = frame_ + kMissingRetryFrames;
    e.path = FileUtils::getInstance().fullPathForFilename(name);
    SDL_Surface* pixels = e.path.empty() ? nullptr : decode(e.path);
    if (!pixels) return;
    e.image.texture = upload(renderer_, pixels);
    e.image.width = e.image.texture ? pixels->w : 0;
    e.image.height = e.image.texture ? pixels->h : 0;
    SDL_FreeSurface(pixels);
    if (!e.image.texture) return;
    e.stamp = ++stamps_;
    bytes_ += bytesOf(e);
}

TextureCache::Entry& TextureCache::entry(const std::string& name) {
    auto [it, fresh] = entries_.try_emplace(name);
    Entry& e = it->second;
    if (fresh) e.stamp = ++stamps_;
    if (fresh || (!e.image.texture && frame_ >= e.retryAt)) load(name, e);
    e.lastUsed = frame_;
    return e;
}

const TextureCache::Image* TextureCache::image(const std::string& name) {
    if (name.empty()) return nullptr;
    Entry& e = entry(name);
    return e.image.texture ? &e.image : nullptr;
}

std::uint64_t TextureCache::stamp(const std::string& name) {
    return name.empty() ? 0 : entry(name).stamp;
}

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
    SDL_Surface* copy = decode(e.path);
    if (!copy) return e.image.texture;
    for (int y = 0; y < copy->h; ++y) {
        applyColorFilter(filter, static_cast<std::uint8_t*>(copy->pixels) + y * copy->pitch,
                         static_cast<std::size_t>(copy->w));
    }
    SDL_Texture* tex =
        copy->w == e.image.width && copy->h == e.image.height ? upload(renderer_, copy) : nullptr;
    SDL_FreeSurface(copy);
    if (!tex) return e.image.texture;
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

void TextureCache::trim() {
    if (bytes_ <= budget_) return;
    std::vector<std::pair<std::uint64_t, const std::string*>> byAge;
    for (const auto& [name, e] : entries_) {
        if (e.image.texture && e.lastUsed < frame_) byAge.emplace_back(e.lastUsed, &name);
    }
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [age, name] : byAge) {
        if (bytes_ <= budget_) break;
        auto it = entries_.find(*name);
        release(it->second);
        entries_.erase(it);
    }
}

}  // namespace eng
