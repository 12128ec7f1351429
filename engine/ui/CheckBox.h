// A check box: a background image, a check mark over it while selected, and disabled
// variants. A tap toggles it and sends SELECTED or UNSELECTED.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {

// Adds a selection flag and five sprites to the touch handling of Widget. The press-state
// overrides all lead to one private refresh, which reads the current flags instead of being told
// what changed, so those flags must be up to date before it runs. The size comes from the
// background image.
class CheckBox : public Widget {
  public:
    // Sent to listeners as plain integers, so the values matter as well as the names.
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };

    static std::shared_ptr<CheckBox> create();
    static std::shared_ptr<CheckBox> create(const std::string& background, const std::string& cross,
                                            TextureResType type = TextureResType::LOCAL);
    CheckBox();
    std::string_view getDescription() const override { return "CheckBox"; }

    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& file,
                               TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& file,
                               TextureResType type = TextureResType::LOCAL);

    // Changes the picture but sends no event; SELECTED and UNSELECTED come from taps alone.
    void setSelected(bool on);
    bool isSelected() const { return selected_; }
    // True even with no listener attached, since a tap changes the box by itself.
    bool hasEventListener() const override { return true; }

    // The plain background, even while a pressed or disabled variant is shown in its place.
    Node* getVirtualRenderer() override { return images_[0].get(); }

  protected:
    std::shared_ptr<Widget> createCloneInstance() const override { return create(); }
    void copySpecialProperties(const Widget& from) override;
    void onSizeChanged() override;
    Size getNormalSize() const override;
    void onPressStateChangedToNormal() override { refresh(); }
    void onPressStateChangedToPressed() override { refresh(); }
    void onPressStateChangedToDisabled() override { refresh(); }
    void releaseUpEvent() override;

  private:
    void load(int index, const std::string& file, TextureResType type);
    void refresh();

    // background, background selected, cross, background disabled, cross disabled
    SpritePtr images_[5];
    // A slot that is false stays hidden, whatever the state of the box.
    bool loaded_[5] = {};
    bool selected_ = false;
};

using CheckBoxPtr = std::shared_ptr<CheckBox>;

}  // namespace eng
