/*
 * Turns an image widget into a button by choosing one of three shared colour filters from the
 * widget's enabled and highlighted flags. Creation ties a button to its widget once and installs a
 * touch listener; touches, enabling and new pictures then all lead to applyFilter(), which gives
 * the renderer the filter's program state. The button refers to its widget weakly, so methods
 * fetch it anew and do nothing, or return a default, once it has gone.
 */
#include "app/widgets/LightButton.h"

#include "app/widgets/NodeCompanion.h"
#include "engine/scene/Actions.h"

namespace fw {

ColorMatrix& LightButton::filterOf(State state) {
    // Built once, on first use, and returned by mutable reference: editing one changes the look of
    // all buttons in that state, because they share its program state.
    static ColorMatrix normal;
    static ColorMatrix pressed = ColorMatrix::polaroid(1);
    static ColorMatrix disabled = ColorMatrix::sepia(1);
    switch (state) {
        case State::Pressed:
            return pressed;
        case State::Disabled:
            return disabled;
        case State::Normal:
            break;
    }
    return normal;
}

LightButton::LightButton(const eng::ImageViewPtr& widget, float zoomScale)
    : widget_(widget), zoomScale_(zoomScale) {}

std::shared_ptr<LightButton> LightButton::create(const std::string& image, Mode mode,
                                                 float zoomScale) {
    auto widget = eng::ImageView::create(image, mode);
    widget->setTouchEnabled(true);
    return create(widget, zoomScale);
}

std::shared_ptr<LightButton> LightButton::create(const eng::ImageViewPtr& widget, float zoomScale) {
    if (!widget) return nullptr;
    // An existing button only takes the new zoom scale. Attaching again would install a second
    // touch listener.
    if (auto existing = of(*widget)) {
        existing->setZoomScale(zoomScale);
        return existing;
    }
    auto button = std::make_shared<LightButton>(widget, zoomScale);
    auto handle = attachCompanion(widget, kProp, button);
    // attach() needs weak_from_this(), which works only once a shared_ptr owns the button, so it
    // cannot run in the constructor.
    button->attach(*widget);
    return handle;
}

std::shared_ptr<LightButton> LightButton::of(const eng::Node& widget) {
    return companionOf<LightButton>(widget, kProp, &LightButton::getWidget);
}

void LightButton::attach(eng::ImageView& widget) {
    std::weak_ptr<LightButton> weak = weak_from_this();
    // The weak capture keeps the listener from holding the button alive; a touch after the button
    // has gone does nothing.
    widget.addTouchEventListener([weak](eng::Node* sender, TouchEventType type) {
        if (auto self = weak.lock()) self->onTouch(sender, type);
    });
    applyFilter();
}

void LightButton::onTouch(eng::Node* sender, TouchEventType type) {
    auto widget = getWidget();
    if (!widget) return;
    // A beginning touch counts as lit without asking the widget, and a move follows its highlight.
    // Other events end the pressed look whatever the widget reports.
    bool lit =
        type == TouchEventType::BEGAN || (type == TouchEventType::MOVED && widget->isHighlighted());
    applyFilter(std::nullopt, lit);
    // A zoom scale of 0.1 shows the pressed button at 1.1, then returns it to 1.
    widget->setScale(lit ? 1.f + zoomScale_ : 1.f);
    if (touchCallback_) touchCallback_(sender, type);
}

LightButton& LightButton::addTouchEventListener(TouchCallback callback) {
    touchCallback_ = std::move(callback);
    return *this;
}

LightButton& LightButton::addClickEventListener(eng::Widget::ccWidgetClickCallback callback) {
    if (auto widget = getWidget()) widget->addClickEventListener(std::move(callback));
    return *this;
}

void LightButton::setEnabled(bool on) {
    auto widget = getWidget();
    if (!widget) return;
    widget->setEnabled(on);
    std::weak_ptr<LightButton> weak = weak_from_this();
    // applyFilter() reads the flags when the action runs, so after disabling and enabling again
    // before the update, both actions see an enabled widget.
    widget->runAction(eng::CallFunc::create([weak] {
        if (auto self = weak.lock()) self->applyFilter();
    }));
}

bool LightButton::isEnabled() const {
    auto widget = getWidget();
    return widget && widget->isEnabled();
}

LightButton& LightButton::loadTexture(const std::string& image, Mode mode,
                                      std::optional<eng::Size> size,
                                      std::optional<float> zoomScale) {
    auto widget = getWidget();
    if (!widget) return *this;
    widget->loadTexture(image, mode);
    if (zoomScale) zoomScale_ = *zoomScale;
    // Runs after loading because applyFilter() skips a renderer without a texture.
    applyFilter();
    if (size) {
        widget->getRenderer()->setContentSize(*size);
        // Automatic sizing must be off for the given size to hold.
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(*size);
    }
    return *this;
}

LightButton& LightButton::setZoomScale(std::optional<float> scale) {
    // No value means no zoom. The widget's current scale stays until the next touch.
    zoomScale_ = scale.value_or(0.f);
    return *this;
}

eng::Scale9Sprite* LightButton::getSprite() const {
    auto widget = getWidget();
    // The raw pointer does not keep the widget alive; use it only while something else does.
    return widget ? widget->getRenderer() : nullptr;
}

void LightButton::resetRender() {
    if (auto* sprite = getSprite()) sprite->setState(eng::Scale9Sprite::State::Normal);
    applyFilter();
}

eng::BlendFunc LightButton::getBlendFunc() const {
    auto* sprite = getSprite();
    return sprite ? sprite->getBlendFunc() : eng::BlendFunc{};
}

void LightButton::setBlendFunc(eng::BlendFunc f) {
    if (auto* sprite = getSprite()) sprite->setBlendFunc(f);
}

void LightButton::applyFilter(std::optional<bool> enabled, std::optional<bool> lit) {
    auto widget = getWidget();
    eng::Scale9Sprite* sprite = getSprite();
    if (!widget || !sprite || !sprite->getTexture()) return;
    // Disabled wins over pressed, so a lit touch on a disabled widget still gets the sepia tone.
    State state = !enabled.value_or(widget->isEnabled())  ? State::Disabled
                  : lit.value_or(widget->isHighlighted()) ? State::Pressed
                                                          : State::Normal;
    // Recorded even when the filter has no program, so getState() reports the chosen state.
    shown_ = state;
    // Without its pixel program the filter has no state, and the sprite keeps its own.
    if (auto program = filterOf(state).shader()) sprite->setProgramState(program);
}

}  // namespace fw
