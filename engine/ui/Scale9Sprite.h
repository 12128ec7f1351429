// A sprite drawn in nine slices: the corners keep their size, the edges stretch along one
// direction and the middle in both, so a small image makes boxes of any size. The cap
// insets are the middle rectangle in the image's pixels (top-left origin); an empty one
// means the middle third. With slicing off it stretches like a sprite.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Sprite.h"

namespace eng {

class Scale9Sprite : public Sprite {
  public:
    enum class State { Normal, Gray };

    static std::shared_ptr<Scale9Sprite> create();
    static std::shared_ptr<Scale9Sprite> create(const std::string& file,
                                                const Rect& capInsets = {});
    static std::shared_ptr<Scale9Sprite> createWithSpriteFrame(const SpriteFramePtr& frame,
                                                               const Rect& capInsets = {});
    // Null when the cache has no frame of that name.
    static std::shared_ptr<Scale9Sprite> createWithSpriteFrameName(const std::string& name,
                                                                   const Rect& capInsets = {});

    std::string_view getDescription() const override { return "Scale9Sprite"; }

    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }
    void setScale9Enabled(bool on) { sliced_ = on; }
    bool isScale9Enabled() const { return sliced_; }
    // The size drawn (the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    // The image's own size.
    Size getOriginalSize() const { return untrimmed_; }

    // Gray draws with the grey program.
    void setState(State s);
    State getState() const { return state_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    NodePtr clone() const override;

  private:
    Rect effectiveInsets() const;

    Rect capInsets_;
    bool sliced_ = true;
    State state_ = State::Normal;
};

using Scale9SpritePtr = std::shared_ptr<Scale9Sprite>;

}  // namespace eng
