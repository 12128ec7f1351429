/*
 * Keeps ready-scaled copies of textures so that repeated draws at one size reuse one texture. A
 * request looks through the copies held for that texture; on a miss it renders the source part
 * into a new target texture and stores it with the current frame number. That number and the
 * running byte total are the shared state: requests refresh the one and raise the other, and the
 * per-frame ageing step reads both to choose what to destroy. The ageing step has to run once per
 * frame, and a texture has to be forgotten before it is destroyed, since its pointer is the key.
 */
#include "engine/desktop/ScaledCopies.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace eng {

namespace {

// Four bytes for each ARGB8888 pixel. The sides are widened before multiplying so that the product
// does not overflow an int.
std::size_t bytesOf(int w, int h) {
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

}  // namespace

ScaledCopies::~ScaledCopies() {
    for (auto& [texture, copies] : copies_) {
        for (auto& c : copies) SDL_DestroyTexture(c.texture);
    }
}

// The index must be valid. The size is read before the erase, as the byte total can't be corrected
// afterwards; later copies move down by one.
void ScaledCopies::drop(std::vector<Copy>& copies, std::size_t i) {
    bytes_ -= bytesOf(copies[i].width, copies[i].height);
    SDL_DestroyTexture(copies[i].texture);
    copies.erase(copies.begin() + static_cast<std::ptrdiff_t>(i));
}

SDL_Texture* ScaledCopies::get(SDL_Texture* texture, const Source& source, int width, int height) {
    std::vector<Copy>& copies = copies_[texture];
    for (auto& c : copies) {
        if (c.width == width && c.height == height && c.source == source) {
            c.lastUsed = frame_;
            return c.texture;
        }
    }
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) return nullptr;
    // The texture's pixels as they are, scaled: no blending, no tint.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    // The texture's own blend mode and tints are saved here and put back below, since other draws
    // use the same texture.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(texture, &mode);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetRenderTarget(renderer_, copy);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Rect src{source.x, source.y, source.w, source.h};
    const int flip =
        (source.flipX ? SDL_FLIP_HORIZONTAL : 0) | (source.flipY ? SDL_FLIP_VERTICAL : 0);
    const bool ok = SDL_RenderCopyEx(renderer_, texture, &src, nullptr, 0, nullptr,
                                     static_cast<SDL_RendererFlip>(flip)) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    if (!ok) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    // A few sizes of each part of the texture (the parts of a nine-slice frame each have
    // their own).
    std::size_t sizes = 0, oldest = copies.size();
    // Finds the least recently used copy of this same part. With twelve sizes of it held, a
    // thirteenth replaces that one; other parts of the texture are not counted.
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (!(copies[i].source == source)) continue;
        ++sizes;
        if (oldest == copies.size() || copies[i].lastUsed < copies[oldest].lastUsed) oldest = i;
    }
    if (sizes >= kSizesPerPart) drop(copies, oldest);
    copies.push_back({source, width, height, copy, frame_});
    bytes_ += bytesOf(width, height);
    return copy;
}

void ScaledCopies::forget(SDL_Texture* texture) {
    auto it = copies_.find(texture);
    if (it == copies_.end()) return;
    while (!it->second.empty()) drop(it->second, it->second.size() - 1);
    copies_.erase(it);
}

void ScaledCopies::nextFrame() {
    ++frame_;
    if (frame_ % 60 != 0 && bytes_ <= kMaxBytes) return;
    // Unused for long; then, past the limit, the least recently drawn (not the last frame's).
    const std::uint64_t stale = frame_ > kKeepFrames ? frame_ - kKeepFrames : 0;
    std::vector<std::uint64_t> ages;
    for (auto& [texture, copies] : copies_) {
        // Runs backwards because dropping shifts the later entries down.
        for (std::size_t i = copies.size(); i-- > 0;) {
            if (copies[i].lastUsed < stale) {
                drop(copies, i);
            } else {
                ages.push_back(copies[i].lastUsed);
            }
        }
    }
    std::erase_if(copies_, [](const auto& kv) { return kv.second.empty(); });
    if (bytes_ <= kMaxBytes || ages.empty()) return;
    std::sort(ages.begin(), ages.end());
    // For ages 5, 9, 9, 20 at frame 21 the middle age is 9, so the cut is 10 and three copies go.
    // If all were 20, the cut stays at 20 and none go, even over the limit.
    const std::uint64_t cut = std::min(ages[ages.size() / 2] + 1, frame_ - 1);
    for (auto& [texture, copies] : copies_) {
        for (std::size_t i = copies.size(); i-- > 0;) {
            if (copies[i].lastUsed < cut) drop(copies, i);
        }
    }
    std::erase_if(copies_, [](const auto& kv) { return kv.second.empty(); });
}

}  // namespace eng
