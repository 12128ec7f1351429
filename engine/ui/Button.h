// A button: an image for each of its normal, pressed and disabled states, an optional title
// text, and a small zoom while pressed. Touch-enabled from the start. Without a pressed
// image the normal one zooms; without a disabled image the normal one is shown grey.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {

// Keeps four parallel arrays for the button's images, their names, load flags and source types,
// where index 0 is normal, 1 pressed and 2 disabled; the getters read those slots directly. The
// base widget reports press changes through the three onPressStateChanged overrides, and sizes
// come from the normal image. A copy starts as an empty button from createCloneInstance and gets
// its state in copySpecialProperties.
class Button : public Widget {
  public:
    static std::shared_ptr<Button> create();
    // One `type` covers all the names given. To mix image files and sprite frames, load the states
    // one by one, since each state keeps its own type.
    static std::shared_ptr<Button> create(const std::string& normal,
                                          const std::string& pressed = {},
                                          const std::string& disabled = {},
                                          TextureResType type = TextureResType::LOCAL);
    Button();
    std::string_view getDescription() const override { return "Button"; }

    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return files_[0]; }
    const std::string& getPressedFile() const { return files_[1]; }
    const std::string& getDisabledFile() const { return files_[2]; }

    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);

    // While pressed the button's image grows by this much (0.1: to 110 %).
    void setPressedActionEnabled(bool on) { pressedAction_ = on; }
    bool isPressedActionEnabled() const { return pressedAction_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& font);
    std::string getTitleFontName() const;
    // The title, made on first use.
    Label* getTitleRenderer();
    // Makes the title when there is none yet, like the call it forwards to. Code that just wants
    // to read the text should use getTitleText, which is const and so cannot create a label.
    Label* getTitleLabel() { return getTitleRenderer(); }

    // These three return borrowed pointers: the button's array owns the sprites.
    Scale9Sprite* getRendererNormal() const { return renderers_[0].get(); }
    Scale9Sprite* getRendererClicked() const { return renderers_[1].get(); }
    Scale9Sprite* getRendererDisabled() const { return renderers_[2].get(); }
    // The image shown now.
    Node* getVirtualRenderer() override;
    // Stays the size of the normal image, even while getVirtualRenderer returns that of another
    // state.
    Size getVirtualRendererSize() const override { return getNormalSize(); }

  protected:
    std::shared_ptr<Widget> createCloneInstance() const override { return create(); }
    void copySpecialProperties(const Widget& from) override;
    void onSizeChanged() override;
    Size getNormalSize() const override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

  private:
    // `state` indexes the four arrays directly, so it must be 0, 1 or 2.
    void loadState(int state, const std::string& file, TextureResType type);
    void show(int state);
    void zoomTo(Node& renderer, float scale);
    void makeRenderers();

    Scale9SpritePtr renderers_[3];
    std::string files_[3];
    // Kept beside the names because a name alone does not prove that its image was found.
    bool loaded_[3] = {false, false, false};
    TextureResType resTypes_[3] = {TextureResType::LOCAL, TextureResType::LOCAL,
                                   TextureResType::LOCAL};
    // Null until a title is first needed, so the const title getters have to cope with a button
    // that has none.
    LabelPtr title_;
    bool scale9_ = false;
    bool pressedAction_ = false;
    float zoomScale_ = 0.1f;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace eng
