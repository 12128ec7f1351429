/*
 * Renders each distinct line once and keeps its texture in a map, stamped with the frame of its
 * last request. nextFrame() advances that clock and evicts by age or by total bytes, so a pointer
 * from line() must not be held across it. Whatever adds or evicts a line adjusts the byte total
 * with it.
 */
#include "engine/desktop/TextPainter.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace eng {

namespace {

std::size_t bytesOf(const TextPainter::Line& l) {
    return static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height) * 4;
}

}  // namespace

TextPainter::TextPainter(SDL_Renderer* renderer, FontCache& fonts)
    : renderer_(renderer), fonts_(fonts) {}

TextPainter::~TextPainter() {
    for (auto& [key, l] : lines_) destroy(l.texture);
}

void TextPainter::destroy(SDL_Texture* texture) {
    if (destroying_) destroying_(texture);
    SDL_DestroyTexture(texture);
}

const TextPainter::Line* TextPainter::line(std::string_view text, const std::string& font, int px,
                                           int style, int outline) {
    if (text.empty() || px <= 0) return nullptr;
    // The key holds all that shapes the pixels; colour is absent because it is applied when
    // drawing.
    std::string key = font;
    key += '\x1f';
    key += std::to_string(px) + '/' + std::to_string(style) + '/' + std::to_string(outline);
    key += '\x1f';
    key += text;
    auto it = lines_.find(key);
    if (it != lines_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    SDL_Surface* s = fonts_.render(text, font, px, style, outline);
    if (!s) return nullptr;
    Line l;
    l.texture = SDL_CreateTextureFromSurface(renderer_, s);
    l.width = s->w;
    l.height = s->h;
    l.lastUsed = frame_;
    SDL_FreeSurface(s);
    if (!l.texture) return nullptr;
    SDL_SetTextureBlendMode(l.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(l.texture, SDL_ScaleModeLinear);
    bytes_ += bytesOf(l);
    // Map elements stay in place when others are added, so earlier pointers remain good.
    return &lines_.emplace(std::move(key), l).first->second;
}

void TextPainter::nextFrame() {
    ++frame_;
    // The second test keeps the unsigned subtraction from wrapping: at frame 60, 60 - 300 would
    // become huge and evict everything.
    if (frame_ % 60 == 0 && frame_ > kKeepFrames) evict(frame_ - kKeepFrames);
    if (bytes_ > kMaxBytes) {
        // Drop the older half of what is kept.
        std::vector<std::uint64_t> ages;
        ages.reserve(lines_.size());
        for (const auto& [key, l] : lines_) ages.push_back(l.lastUsed);
        auto mid = ages.begin() + static_cast<std::ptrdiff_t>(ages.size() / 2);
        std::nth_element(ages.begin(), mid, ages.end());
        // The +1 takes the middle age along, so something goes even when all ages are equal.
        evict(std::min(*mid + 1, frame_));
    }
}

void TextPainter::evict(std::uint64_t olderThan) {
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (it->second.lastUsed < olderThan) {
            bytes_ -= bytesOf(it->second);
            destroy(it->second.texture);
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
