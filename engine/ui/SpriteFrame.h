// Pieces of a sprite sheet. A sheet is our own JSON file beside its image:
//   { "texture": "sheet.png",      (beside the sheet, or a name found on the search list)
//     "frames": { "icon_gold.png": { "rect": [x, y, w, h],    pixels as stored, top-left origin
//                                    "rotated": false,        stored turned 90 degrees
//                                    "offset": [0, 0],        trim offset of the centre
//                                    "sourceSize": [w, h] } } }  size before trimming
// A sheet named "x/y.plist" is read from "x/y.json".
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/ui/Texture.h"

namespace eng {

class SpriteFrame {
  public:
    static std::shared_ptr<SpriteFrame> create(TexturePtr texture, const Rect& rect,
                                               bool rotated = false, Vec2 offset = {},
                                               Size originalSize = {});

    const TexturePtr& getTexture() const { return texture_; }
    // The frame's pixels in its texture (top-left origin).
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    // The frame's size before trimming.
    Size getOriginalSize() const { return originalSize_; }
    std::shared_ptr<SpriteFrame> clone() const;

  private:
    TexturePtr texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();

    // Loads every frame of a sheet; false when the sheet is missing or malformed.
    bool addSpriteFramesWithFile(const std::string& sheet);
    bool isSpriteFramesWithFileLoaded(const std::string& sheet) const;
    void addSpriteFrame(const SpriteFramePtr& frame, const std::string& name);
    // The frame of that name, or null.
    SpriteFramePtr getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& sheet);
    // Drops the frames no sprite holds any more.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    // The JSON file a sheet name is read from.
    static std::string sheetFile(const std::string& sheet);

  private:
    std::unordered_map<std::string, SpriteFramePtr> frames_;
    std::unordered_map<std::string, std::vector<std::string>> sheets_;  // sheet -> frame names
};

}  // namespace eng
