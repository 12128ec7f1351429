/*
 * Keeps textures by name and learns their pixel sizes from the first bytes of PNG or JPEG data,
 * without decoding the image. addImage looks in the map first, then resolves the path, reads the
 * file, probes it and stores the result. Sprite frames share the textures through counted
 * pointers.
 */
#include "engine/ui/Texture.h"

#include <cstdint>

#include "engine/base/FileUtils.h"

namespace eng {

namespace {

// Reads the high byte first: 00 00 01 00 gives 256. Each byte passes through an unsigned type, or
// values from 0x80 up could be sign-extended. The caller checks that four bytes are there.
std::uint32_t be32(std::string_view b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) |
           (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

std::uint32_t be16(std::string_view b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 8) | std::uint32_t(std::uint8_t(b[at + 1]));
}

std::optional<Size> pngSize(std::string_view b) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (b.size() < 24 || b.substr(0, 8) != kSignature || b.substr(12, 4) != "IHDR") return {};
    // The 24 bytes required above end exactly after the height, so both reads stay in bounds.
    std::uint32_t w = be32(b, 16), h = be32(b, 20);
    if (w == 0 || h == 0) return {};
    return Size{float(w), float(h)};
}

bool isStartOfFrame(std::uint8_t marker) {
    // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks from segment to segment until a frame header gives the size. A segment at 2 with length 16
// puts the next at 20, as the length leaves out the two marker bytes.
std::optional<Size> jpegSize(std::string_view b) {
    if (b.size() < 4 || std::uint8_t(b[0]) != 0xFF || std::uint8_t(b[1]) != 0xD8) return {};
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (std::uint8_t(b[at]) != 0xFF) return {};
        std::uint8_t marker = std::uint8_t(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            // Moves by one byte only, since the second 0xFF may itself begin the marker.
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;  // markers without a length
            continue;
        }
        std::uint32_t length = be16(b, at + 2);
        // The length includes its own two bytes, so a smaller value is malformed.
        if (length < 2) return {};
        if (isStartOfFrame(marker)) {
            // Length, precision, height, width.
            if (at + 9 > b.size()) return {};
            // The last byte read is at + 8, which the check on at + 9 covers.
            std::uint32_t h = be16(b, at + 5), w = be16(b, at + 7);
            if (w == 0 || h == 0) return {};
            return Size{float(w), float(h)};
        }
        at += 2 + length;
    }
    return {};
}

}  // namespace

std::optional<Size> probeImageSize(std::string_view bytes) {
    if (auto s = pngSize(bytes)) return s;
    return jpegSize(bytes);
}

TextureRegistry& TextureRegistry::getInstance() {
    static TextureRegistry cache;
    return cache;
}

TexturePtr TextureRegistry::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    // The key is the name as given, so two spellings of one path make two entries.
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    auto& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(name);
    std::optional<Size> pixels;
    if (!path.empty()) {
        if (auto bytes = files.getStringFromFile(path)) pixels = probeImageSize(*bytes);
    }
    // A missing or unrecognised file still yields a texture, with no pixel size, and it is stored
    // like the others.
    auto texture = std::make_shared<Texture>(name, path.empty() ? name : path, pixels);
    textures_[name] = texture;
    return texture;
}

TexturePtr TextureRegistry::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureRegistry::removeTextureForKey(const std::string& name) {
    // Holders keep their texture; the next addImage of that name reads the file again.
    textures_.erase(name);
}

void TextureRegistry::removeUnusedTextures() {
    // A cached sprite frame also counts as an owner, so unused frames must be dropped first for
    // their textures to go.
    std::erase_if(textures_, [](const auto& kv) { return kv.second.use_count() == 1; });
}

void TextureRegistry::removeAllTextures() {
    textures_.clear();
}

}  // namespace eng
