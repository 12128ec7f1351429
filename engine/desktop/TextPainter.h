// Lines of text as textures: white glyphs (or their outline) that draws tint. A texture
// is kept while it is used and dropped some seconds after its last use, or earlier when
// the kept ones grow too large.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/desktop/FontCache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class TextPainter {
  public:
    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0;  // pixels
        int height = 0;
        std::uint64_t lastUsed = 0;
    };

    TextPainter(SDL_Renderer* renderer, FontCache& fonts);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // The line drawn at a pixel size; with an outline, the outline alone. nullptr for an
    // empty line or when no font can draw it.
    const Line* line(std::string_view text, const std::string& font, int px, int style,
                     int outline);

    // Ages the kept lines; call once per frame.
    void nextFrame();
    std::size_t size() const { return lines_.size(); }

    static constexpr std::uint64_t kKeepFrames = 300;
    static constexpr std::size_t kMaxBytes = 96u << 20;

    // Called with every texture just before it is destroyed.
    void setDestroyHook(std::function<void(SDL_Texture*)> hook) { destroying_ = std::move(hook); }

  private:
    void evict(std::uint64_t olderThan);
    void destroy(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    std::function<void(SDL_Texture*)> destroying_;
    FontCache& fonts_;
    std::unordered_map<std::string, Line> lines_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace eng
