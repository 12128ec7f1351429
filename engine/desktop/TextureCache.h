// Image files as textures, decoded when a frame first draws them, through the search list.
// A file that can't be read is remembered as missing and looked for again after a while
// (downloaded art arrives while the game runs). Filtered copies (colour matrices, the grey
// program) are made on the CPU from the file and kept per image, the few last ones.
//
// What the kept images take is held to a budget: past it, at the end of a frame, the images
// no frame has drawn for the longest time are released (never one the frame drew), and
// decoded again when they are needed again.
//
// Images may be decoded smaller than their files, at the scale the window shows the design
// at (the software renderer then copies them pixel for pixel instead of keeping a scaled
// copy beside each). An image keeps its file's size for the parts drawn of it; one drawn in
// a part whose edges fall between the pixels of the smaller copy (a frame of a sheet whose
// neighbours would bleed into it), or drawn larger than the smaller copy shows well (a small
// picture stretched), is decoded whole from then on.
//
// An image is decoded when it is first drawn or measured (image()), not when a frame names
// it (stamp()): one that is never seen (wholly under an opaque picture) is never decoded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/desktop/ColorFilter.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

// How a frame draws an image: the part (file pixels; empty for the whole) and the output
// pixels it covers, or, unsized, the output pixels per file pixel.
struct ImageUse {
    Rect part;
    Size drawn;  // zero: not known
    bool sized = true;
    bool operator==(const ImageUse&) const = default;
};

class TextureCache {
  public:
    struct Image {
        SDL_Texture* texture = nullptr;
        int width = 0;  // of the file: parts of the image are given in these pixels
        int height = 0;
        int pixelWidth = 0;  // of the texture
        int pixelHeight = 0;
        bool opaque = false;  // the file has no transparency
    };

    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The image of a file, decoded if it was not yet; nullptr when it is missing or
    // unreadable.
    const Image* image(const std::string& name);
    // The image if it is decoded; nullptr when not (yet).
    const Image* loaded(const std::string& name) const;
    // What the image of a file holds now, to draw `part` of it (file pixels; empty for the
    // whole): the same value until it is decoded again (after it was released, a missing
    // file turned up, or the part needs it whole), a new one then.
    std::uint64_t stamp(const std::string& name, const ImageUse& use = {});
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

    // The scale images are decoded at (at most 1; near 1 counts as 1). A new one lets every
    // image go, to be decoded at it when it is next drawn.
    void setDecodeScale(float scale);
    float decodeScale() const { return scale_; }
    // Below this much, images are decoded smaller.
    static constexpr float kLeastShrink = 0.9f;

    // Uses remembered for an image not yet decoded.
    static constexpr std::size_t kMaxPendingUses = 32;
    // How far past its own pixels the smaller copy may be stretched.
    static constexpr float kMaxStretch = 1.25f;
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
        bool whole = false;          // decoded at the file's size whatever the scale
        bool tried = false;          // decoded, or found missing
        std::vector<ImageUse> uses;  // asked for before the first decode
        std::vector<Variant> variants;
    };

    Entry& entry(const std::string& name);
    void load(const std::string& name, Entry& e);
    SDL_Surface* decodeFor(const Entry& e) const;
    static bool fitsPixels(const Image& img, const ImageUse& use);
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
    float scale_ = 1.f;
};

}  // namespace eng
