// An image button whose look follows its state through a colour filter instead of separate
// pictures: the picture as it is when idle, a polaroid tone while pressed (with a slight zoom),
// a sepia tone while disabled.
//
// The button lives on an image widget: made fresh from a picture, or on an image widget of a
// layout, which then stays the very same widget (its picture, size, position, parent, children,
// name and click listener are kept; pointers to it stay valid). The widget owns its button, and
// a button handle keeps its widget alive; LightButton::of(widget) finds the button again. Clicks
// go to the widget's usual click listener.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/widgets/ColorMatrix.h"
#include "engine/ui/ImageView.h"

namespace fw {

class LightButton : public std::enable_shared_from_this<LightButton> {
  public:
    using Mode = eng::Widget::TextureResType;
    using TouchEventType = eng::Widget::TouchEventType;
    using TouchCallback = eng::Widget::ccWidgetTouchCallback;
    enum class State { Normal, Pressed, Disabled };

    // A new touch-enabled image widget showing the picture (a file, or a frame of a loaded
    // sheet with Mode::PLIST).
    static std::shared_ptr<LightButton> create(const std::string& image, Mode mode = Mode::LOCAL,
                                               float zoomScale = 0.f);
    // The widget made a button in place; a widget that already is one gives its button.
    static std::shared_ptr<LightButton> create(const eng::ImageViewPtr& widget,
                                               float zoomScale = 0.f);
    // The button of a widget, or null (a clone of a button's widget is not a button).
    static std::shared_ptr<LightButton> of(const eng::Node& widget);
    // The filter of a state, shared by every button.
    static ColorMatrix& filterOf(State state);

    // The image widget; null once it has gone.
    eng::ImageViewPtr getWidget() const { return widget_.lock(); }

    // The screen's touch handler: called after the button's own handling of every touch.
    LightButton& addTouchEventListener(TouchCallback callback);
    // The widget's click listener.
    LightButton& addClickEventListener(eng::Widget::ccWidgetClickCallback callback);
    // Enables or disables the widget at once; the filter follows on the button's next update
    // while it runs in a scene.
    void setEnabled(bool on);
    bool isEnabled() const;
    // A new picture (a zoom scale given replaces the stored one); with a size both the
    // renderer and the widget take it, otherwise the widget sizes itself as usual.
    LightButton& loadTexture(const std::string& image, Mode mode = Mode::LOCAL,
                             std::optional<eng::Size> size = std::nullopt,
                             std::optional<float> zoomScale = std::nullopt);
    float getZoomScale() const { return zoomScale_; }
    LightButton& setZoomScale(std::optional<float> scale);
    // The state whose filter was applied last.
    State getState() const { return shown_; }

    // ---- the renderer
    eng::Scale9Sprite* getSprite() const;
    // The renderer back to its plain look, then the state filter again.
    void resetRender();
    eng::BlendFunc getBlendFunc() const;
    void setBlendFunc(eng::BlendFunc f);

    // Applies the filter of the state (each flag defaults to the widget's own).
    void applyFilter(std::optional<bool> enabled = std::nullopt,
                     std::optional<bool> lit = std::nullopt);

    explicit LightButton(const eng::ImageViewPtr& widget, float zoomScale);

  private:
    static constexpr const char* kProp = "lightButton";

    void attach(eng::ImageView& widget);
    void onTouch(eng::Node* sender, TouchEventType type);

    std::weak_ptr<eng::ImageView> widget_;
    float zoomScale_ = 0.f;
    TouchCallback touchCallback_;
    State shown_ = State::Normal;
};

using LightButtonPtr = std::shared_ptr<LightButton>;

}  // namespace fw
