// Textures scaled once to the size they are drawn at. SDL's software renderer samples a
// scaled copy from where its clip rectangle cuts it, so an image drawn in two parts under
// two clips would not be the image drawn whole; a copy of the drawn size is copied pixel
// for pixel instead, and that is the same under any clip. A copy is kept while it is
// drawn, and a few sizes of each part of a texture (an image that grows and shrinks goes
// through its sizes again).
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class ScaledCopies {
  public:
    struct Source {
        int x = 0, y = 0, w = 0, h = 0;  // pixels of the texture
        bool flipX = false, flipY = false;
        bool operator==(const Source&) const = default;
    };

    explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // `source` of `texture` scaled to `width` × `height` pixels; null when it can't be made.
    // Leaves the renderer's target unset: the caller sets its own again.
    SDL_Texture* get(SDL_Texture* texture, const Source& source, int width, int height);
    // Drops the copies of a texture about to be destroyed.
    void forget(SDL_Texture* texture);
    // Ages the copies; those not drawn for a while, or the oldest past the limit, go.
    void nextFrame();
    std::size_t bytes() const { return bytes_; }

    static constexpr std::size_t kSizesPerPart = 12;
    static constexpr std::uint64_t kKeepFrames = 600;
    static constexpr std::size_t kMaxBytes = 24u << 20;

  private:
    struct Copy {
        Source source;
        int width, height;
        SDL_Texture* texture;
        std::uint64_t lastUsed;
    };
    void drop(std::vector<Copy>& copies, std::size_t i);

    SDL_Renderer* renderer_;
    std::unordered_map<SDL_Texture*, std::vector<Copy>> copies_;
    std::uint64_t frame_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace eng
