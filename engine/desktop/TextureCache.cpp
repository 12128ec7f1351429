#include "engine/desktop/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    for (auto& [name, e] : entries_) release(e);
    entries_.clear();
}

void TextureCache::release(Entry& e) {
    for (auto& v : e.variants) SDL_DestroyTexture(v.texture);
    e.variants.clear();
    if (e.image.texture) SDL_DestroyTexture(e.image.texture);
    if (e.pixels) SDL_FreeSurface(e.pixels);
    e.image = {};
    e.pixels = nullptr;
}

void TextureCache::load(const std::string& name, Entry& e) {
    e.retryAt = frame_ + kMissingRetryFrames;
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) return;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        logWarn("image: cannot read " + path + ": " + IMG_GetError());
        return;
    }
    e.pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!e.pixels) return;
    e.image.texture = SDL_CreateTextureFromSurface(renderer_, e.pixels);
    if (!e.image.texture) {
        SDL_FreeSurface(e.pixels);
        e.pixels = nullptr;
        return;
    }
    SDL_SetTextureBlendMode(e.image.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.image.texture, SDL_ScaleModeLinear);
    e.image.width = e.pixels->w;
    e.image.height = e.pixels->h;
}

const TextureCache::Image* TextureCache::image(const std::string& name) {
    if (name.empty()) return nullptr;
    auto [it, fresh] = entries_.try_emplace(name);
    Entry& e = it->second;
    if (fresh || (!e.image.texture && frame_ >= e.retryAt)) load(name, e);
    return e.image.texture ? &e.image : nullptr;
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
    SDL_Surface* copy = SDL_DuplicateSurface(e.pixels);
    if (!copy) return e.image.texture;
    for (int y = 0; y < copy->h; ++y) {
        applyColorFilter(filter, static_cast<std::uint8_t*>(copy->pixels) + y * copy->pitch,
                         static_cast<std::size_t>(copy->w));
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, copy);
    SDL_FreeSurface(copy);
    if (!tex) return e.image.texture;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    if (e.variants.size() >= kMaxVariants) {
        auto oldest = std::min_element(
            e.variants.begin(), e.variants.end(),
            [](const Variant& a, const Variant& b) { return a.lastUsed < b.lastUsed; });
        SDL_DestroyTexture(oldest->texture);
        e.variants.erase(oldest);
    }
    e.variants.push_back({filter, tex, frame_});
    return tex;
}

}  // namespace eng
