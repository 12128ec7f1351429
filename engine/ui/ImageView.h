// An image as a widget: its look is a nine-slice sprite that follows the widget's size
// (sliced when nine-slicing is on, stretched otherwise). Not touch-enabled by default.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {

class ImageView : public Widget {
  public:
    static std::shared_ptr<ImageView> create();
    static std::shared_ptr<ImageView> create(const std::string& file,
                                             TextureResType type = TextureResType::LOCAL);
    ImageView();
    std::string_view getDescription() const override { return "ImageView"; }

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return file_; }
    TextureResType getTextureResType() const { return resType_; }
    void setTextureRect(const Rect& rect);
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return renderer_->getCapInsets(); }

    Node* getVirtualRenderer() override { return renderer_.get(); }
    Scale9Sprite* getRenderer() const { return renderer_.get(); }
    Size getVirtualRendererSize() const override { return getNormalSize(); }

  protected:
    std::shared_ptr<Widget> createCloneInstance() const override { return create(); }
    void copySpecialProperties(const Widget& from) override;
    void onSizeChanged() override;
    Size getNormalSize() const override;

  private:
    Scale9SpritePtr renderer_;
    std::string file_;
    TextureResType resType_ = TextureResType::LOCAL;
    bool scale9_ = false;
};

using ImageViewPtr = std::shared_ptr<ImageView>;

// The natural size of a widget's image: the image's own, or for a missing image the size
// the widget was given (or the placeholder size).
Size imageNaturalSize(const Sprite& sprite, const Size& given);
// Loads a file or a sheet frame into a sprite; false when a frame of that name is unknown.
bool loadSpriteImage(Sprite& sprite, const std::string& file, Widget::TextureResType type);

}  // namespace eng
