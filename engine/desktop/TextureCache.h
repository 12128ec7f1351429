// Image files as textures, decoded when a frame first draws them, through the search list.
// A file that can't be read is remembered as missing and looked for again after a while
// (downloaded art arrives while the game runs). Filtered copies (colour matrices, the grey
// program) are made on the CPU from the file and kept per image, the few last ones.
//
// What the kept images take is held to a budget: past it, at the end of a frame, the images
// no frame has drawn for the longest time are released (never one the frame drew), and
// decoded again when they are needed again.
#pragma once

#include <cstdint>
#include <functional>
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
    // What the image of a file holds now: the same value until it is decoded again (after
    // it was released, or a missing file turned up), a new one then. Decodes it if needed.
    std::uint64_t stamp(const std::string& name);
    // The image through a filter; the plain texture when the copy can't be made.
    SDL_Texture* filtered(const std::string& name, const ColorFilter& filter);

    // Counts frames, so that missing files are looked for again now and then.
    void nextFrame() { ++frame_; }
    // Releases, least recently drawn first, what is past the budget and was not drawn
    // since nextFrame().
    void trim();
    void clear();
    std::size_t size() const { return entries_.size(); }

    // Bytes of pixels the kept images and their filtered copies take.
    std::size_t bytes() const { return bytes_; }
    // Of those, the bytes of the images drawn since nextFrame(), which no budget releases.
    std::size_t drawnBytes() const;
    void setBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t budget() const { return budget_; }

    // Frames between two looks for a missing file.
    static constexpr std::uint64_t kMissingRetryFrames = 120;
    // Filtered copies kept per image.
    static constexpr std::size_t kMaxVariants = 6;
    static constexpr std::size_t kDefaultBudget = 24u << 20;

    // Called with every texture just before it is destroyed.
    void setDestroyHook(std::function<void(SDL_Texture*)> hook) { destroying_ = std::move(hook); }

  private:
    struct Variant {
        ColorFilter filter;
        SDL_Texture* texture;
        std::uint64_t lastUsed;
    };
    struct Entry {
        Image image;
        std::string path;           // the file it was read from
        std::uint64_t retryAt = 0;  // for a missing file
        std::uint64_t stamp = 0;
        std::uint64_t lastUsed = 0;
        std::vector<Variant> variants;
    };

    Entry& entry(const std::string& name);
    void load(const std::string& name, Entry& e);
    void release(Entry& e);
    void destroy(SDL_Texture* texture);
    std::size_t bytesOf(const Entry& e) const;

    SDL_Renderer* renderer_;
    std::function<void(SDL_Texture*)> destroying_;
    std::unordered_map<std::string, Entry> entries_;
    std::uint64_t frame_ = 0;
    std::uint64_t stamps_ = 0;
    std::size_t bytes_ = 0;
    std::size_t budget_ = kDefaultBudget;
};

}  // namespace eng
