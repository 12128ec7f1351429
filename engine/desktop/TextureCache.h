// Image files as textures, loaded once through the search list. A file that can't be
// read is remembered as missing and looked for again after a while (downloaded art
// arrives while the game runs). Filtered copies (colour matrices, the grey program) are
// made on the CPU and kept per image, the few last ones.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/desktop/ColorFilter.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class TextureCache {
  public:
    struct Image {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The image of a file; nullptr when it is missing or unreadable.
    const Image* image(const std::string& name);
    // The image through a filter; the plain texture when the copy can't be made.
    SDL_Texture* filtered(const std::string& name, const ColorFilter& filter);

    // Counts frames, so that missing files are looked for again now and then.
    void nextFrame() { ++frame_; }
    void clear();
    std::size_t size() const { return entries_.size(); }

    // Frames between two looks for a missing file.
    static constexpr std::uint64_t kMissingRetryFrames = 120;
    // Filtered copies kept per image.
    static constexpr std::size_t kMaxVariants = 6;

  private:
    struct Variant {
        ColorFilter filter;
        SDL_Texture* texture;
        std::uint64_t lastUsed;
    };
    struct Entry {
        Image image;
        SDL_Surface* pixels = nullptr;  // RGBA copy for the filters
        std::uint64_t retryAt = 0;      // for a missing file
        std::vector<Variant> variants;
    };

    void load(const std::string& name, Entry& e);
    void release(Entry& e);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace eng
