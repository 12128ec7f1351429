// Images by file name. A texture knows where its file is and how many pixels it has (read
// from the PNG or JPEG header; the host decodes the pixels itself when it draws). A name
// without a file still gives a texture, marked missing, so that screens work before their
// art exists: the host draws a placeholder of the node's size in its place.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/Geometry.h"

namespace eng {

class Texture {
  public:
    Texture(std::string name, std::string path, std::optional<Size> pixels)
        : name_(std::move(name)), path_(std::move(path)), pixels_(pixels) {}

    // The name it was asked for ("common/icons.png").
    const std::string& getName() const { return name_; }
    // The file found through the search list, or the name when there is none.
    const std::string& getPath() const { return path_; }
    // Pixels of the image; 0 x 0 when the file is missing or not an image we can read.
    Size getContentSizeInPixels() const { return pixels_.value_or(Size{}); }
    bool isMissing() const { return !pixels_.has_value(); }

  private:
    std::string name_;
    std::string path_;
    std::optional<Size> pixels_;
};

using TexturePtr = std::shared_ptr<Texture>;

// The width and height written in a PNG or JPEG header; nothing for anything else.
std::optional<Size> probeImageSize(std::string_view bytes);

// The engine's cache of textures by file name.
class TextureRegistry {
  public:
    static TextureRegistry& getInstance();

    // The texture of the file, loaded on first use. Null only for an empty name.
    TexturePtr addImage(const std::string& name);
    TexturePtr getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    // Drops every texture that no node holds any more.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t count() const { return textures_.size(); }

  private:
    std::unordered_map<std::string, TexturePtr> textures_;
};

}  // namespace eng
