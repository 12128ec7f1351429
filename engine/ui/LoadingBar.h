// A progress bar: its image shown from the left (or the right) up to the percentage.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {

// Widget that shows its image in proportion to a percentage kept between 0 and 100. Callers set
// the image, percentage and direction in any order, since each setter refreshes the sprite from
// the stored values.
class LoadingBar : public Widget {
  public:
    enum class Direction { LEFT, RIGHT };

    static std::shared_ptr<LoadingBar> create();
    static std::shared_ptr<LoadingBar> create(const std::string& file, float percent = 0.f);
    LoadingBar();
    std::string_view getDescription() const override { return "LoadingBar"; }

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return file_; }
    // 0 to 100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction d);
    Direction getDirection() const { return direction_; }
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets) { renderer_->setCapInsets(insets); }

    // The bar keeps ownership, and copySpecialProperties replaces the sprite, so the pointer
    // should not be stored.
    Node* getVirtualRenderer() override { return renderer_.get(); }
    Size getVirtualRendererSize() const override { return getNormalSize(); }

  protected:
    std::shared_ptr<Widget> createCloneInstance() const override { return create(); }
    void copySpecialProperties(const Widget& from) override;
    void onSizeChanged() override;
    Size getNormalSize() const override;

  private:
    void updateBar();

    // Created in the constructor, which lets the methods use it without a null check.
    Scale9SpritePtr renderer_;
    std::string file_;
    // Image area at 100%, the base from which each cut is computed.
    Rect fullRect_;
    // A bar from the plain create() starts full, while the one taking a file starts at 0 by
    // default.
    float percent_ = 100.f;
    Direction direction_ = Direction::LEFT;
    bool scale9_ = false;
};

using LoadingBarPtr = std::shared_ptr<LoadingBar>;

}  // namespace eng
