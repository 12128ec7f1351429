// The layout panel: a widget that holds others, with an optional background (a colour, a
// two-colour gradient or an image, nine-sliced when asked), clipping of its children to its
// rectangle, and a way of arranging them: as placed, in a column, or in a row.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/LayerColor.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {

class Layout : public Widget {
  public:
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL };

    static std::shared_ptr<Layout> create();
    Layout();
    std::string_view getDescription() const override { return "Layout"; }

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundColor() const { return color_; }
    void setBackGroundColorOpacity(std::uint8_t opacity);
    std::uint8_t getBackGroundColorOpacity() const { return colorOpacity_; }
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void setBackGroundImageScale9Enabled(bool on);
    void setBackGroundImageCapInsets(const Rect& insets);
    void removeBackGroundImage();
    Scale9Sprite* getBackGroundImage() const { return backImage_.get(); }

    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }
    bool clipsChildren() const override { return clipping_; }

    // How children are arranged; VERTICAL stacks them from the top, HORIZONTAL from the left.
    void setLayoutType(Type type);
    Type getLayoutType() const { return type_; }
    // Arranges the children now.
    virtual void doLayout();
    void requestDoLayout() { doLayout(); }

    void visit(RenderQueue& queue, const AffineTransform& parentToWorld) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    bool hasContent() const override { return colorType_ != BackGroundColorType::NONE; }

  protected:
    std::shared_ptr<Widget> createCloneInstance() const override { return create(); }
    void copySpecialProperties(const Widget& from) override;
    void onSizeChanged() override;

    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B color_{0, 0, 0};
    Color3B gradientStart_{255, 255, 255};
    Color3B gradientEnd_{0, 0, 0};
    std::uint8_t colorOpacity_ = 255;
    Scale9SpritePtr backImage_;
    bool backImageScale9_ = false;
    bool clipping_ = false;
    Type type_ = Type::ABSOLUTE;
};

using LayoutPtr = std::shared_ptr<Layout>;

}  // namespace eng
