// A textured rectangle: a whole image, a rectangle of it, or a frame of a sprite sheet,
// flipped and drawn with a shader program stand-in. A sprite whose image is missing keeps a
// placeholder size (or the size given to it) so the host can draw its placeholder.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/ui/Program.h"
#include "engine/ui/SpriteFrame.h"
#include "engine/ui/Texture.h"

namespace eng {

struct BlendFunc {
    enum class Mode { AlphaPremultiplied, AlphaNonPremultiplied, Additive, Disable };
    Mode mode = Mode::AlphaPremultiplied;
    constexpr bool operator==(const BlendFunc&) const = default;

    static constexpr BlendFunc alphaPremultiplied() { return {Mode::AlphaPremultiplied}; }
    static constexpr BlendFunc alphaNonPremultiplied() { return {Mode::AlphaNonPremultiplied}; }
    static constexpr BlendFunc additive() { return {Mode::Additive}; }
    static constexpr BlendFunc disable() { return {Mode::Disable}; }
};

class Sprite : public Node {
  public:
    // The size a sprite of a missing image takes until it is given one.
    static constexpr Size kPlaceholderSize{64.f, 64.f};

    static std::shared_ptr<Sprite> create();
    static std::shared_ptr<Sprite> create(const std::string& file);
    static std::shared_ptr<Sprite> create(const std::string& file, const Rect& rect);
    static std::shared_ptr<Sprite> createWithTexture(const TexturePtr& texture);
    static std::shared_ptr<Sprite> createWithSpriteFrame(const SpriteFramePtr& frame);
    // Null when the cache has no frame of that name.
    static std::shared_ptr<Sprite> createWithSpriteFrameName(const std::string& name);

    Sprite() { setAnchorPoint({0.5f, 0.5f}); }
    std::string_view getDescription() const override { return "Sprite"; }

    // Shows the whole image of the file.
    void setTexture(const std::string& file);
    void setTexture(const TexturePtr& texture);
    const TexturePtr& getTexture() const { return texture_; }
    // The part of the texture shown, in pixels (top-left origin); sets the content size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    void setSpriteFrame(const SpriteFramePtr& frame);
    // False when the cache has no frame of that name.
    bool setSpriteFrame(const std::string& name);
    // A frame describing what the sprite shows now.
    SpriteFramePtr getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFramePtr& frame) const;

    void setFlippedX(bool on) { flipX_ = on; }
    void setFlippedY(bool on) { flipY_ = on; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // The program state to draw with; null draws with the default program.
    void setProgramState(ProgramStatePtr state) { programState_ = std::move(state); }
    const ProgramStatePtr& getProgramState() const { return programState_; }
    void setBlendFunc(BlendFunc f) { blend_ = f; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    bool hasContent() const override { return texture_ != nullptr; }
    NodePtr clone() const override;

  protected:
    void copySpriteTo(Sprite& to) const;
    // The image drawing of the whole sprite (or of a part of it, for nine slices).
    ImageDraw makeDraw() const;
    std::string programName() const;

    TexturePtr texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 frameOffset_;
    Size untrimmed_;
    bool flipX_ = false;
    bool flipY_ = false;
    ProgramStatePtr programState_;
    BlendFunc blend_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace eng
