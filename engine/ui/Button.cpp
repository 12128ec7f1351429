/*
 * Shows a push button as one of three stacked sprites, for the normal, pressed and disabled
 * states, with an optional label above them. The constructor builds the sprites up front, so the
 * methods use them without null checks, while getTitleRenderer makes the label on first use.
 * Loading a texture fills one slot and notes the result in loaded_, which the press-state handlers
 * consult to pick a sprite or fall back to the normal one. Size changes go through onSizeChanged,
 * which stretches the sprites and centres all parts.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Actions.h"
#include "engine/ui/ImageView.h"

namespace eng {

namespace {
// These index renderers_, files_, resTypes_ and loaded_ alike, so the order must stay the same in
// all four.
constexpr int kNormal = 0, kPressed = 1, kDisabled = 2;
// Marks the zoom action so that zoomTo can find and stop a running one.
constexpr int kZoomActionTag = 0x5A00;
constexpr float kZoomSeconds = 0.05f;
}  // namespace

std::shared_ptr<Button> Button::create() {
    return std::make_shared<Button>();
}

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled, TextureResType type) {
    auto b = create();
    b->loadTextures(normal, pressed, disabled, type);
    return b;
}

Button::Button() {
    makeRenderers();
    setTouchEnabled(true);
}

void Button::makeRenderers() {
    for (int i = 0; i < 3; ++i) {
        renderers_[i] = Scale9Sprite::create();
        renderers_[i]->setScale9Enabled(false);
        renderers_[i]->setAnchorPoint({0.5f, 0.5f});
        renderers_[i]->setVisible(i == kNormal);
        // Depth -2 keeps the sprites behind the title, which is added at -1.
        addProtectedChild(renderers_[i], -2);
    }
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    loadState(kNormal, file, type);
    // Only the normal image decides the button's size; the pressed and disabled ones are fitted to
    // it.
    updateContentSizeFromRenderer();
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    loadState(kPressed, file, type);
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    loadState(kDisabled, file, type);
}

void Button::loadState(int state, const std::string& file, TextureResType type) {
    files_[state] = file;
    resTypes_[state] = type;
    loaded_[state] = loadSpriteImage(*renderers_[state], file, type);
    renderers_[state]->setScale9Enabled(scale9_);
    // Fits the new image to the current size, which loading a pressed or disabled texture doesn't
    // change.
    onSizeChanged();
}

void Button::setScale9Enabled(bool on) {
    scale9_ = on;
    for (auto& r : renderers_) r->setScale9Enabled(on);
    // A stretchable button keeps the size it is given. Switching scale-9 off again doesn't restore
    // ignoreSize_.
    if (on) ignoreSize_ = false;
    updateContentSizeFromRenderer();
}

void Button::setCapInsets(const Rect& insets) {
    for (auto& r : renderers_) r->setCapInsets(insets);
}

// Without a normal image the size comes from customSize_ if its width is set, otherwise from the
// title, and is zero when there is no title either.
Size Button::getNormalSize() const {
    Size title = title_ ? title_->getContentSize() : Size{};
    if (!loaded_[kNormal]) return customSize_.width > 0 ? customSize_ : title;
    return imageNaturalSize(*renderers_[kNormal], customSize_);
}

void Button::onSizeChanged() {
    const Size& s = getContentSize();
    for (auto& r : renderers_) {
        // The parts have centred anchors, so half the size centres them: a 200 by 80 button puts
        // them at (100, 40).
        r->setPosition(s.width / 2, s.height / 2);
        r->setContentSize(s);
    }
    if (title_) title_->setPosition(s.width / 2, s.height / 2);
}

// Disabled wins over pressed, and a state without an image of its own yields the normal sprite, as
// in the press-state handlers.
Node* Button::getVirtualRenderer() {
    if (!bright_ && loaded_[kDisabled]) return renderers_[kDisabled].get();
    if (highlighted_ && loaded_[kPressed]) return renderers_[kPressed].get();
    return renderers_[kNormal].get();
}

void Button::show(int state) {
    for (int i = 0; i < 3; ++i) renderers_[i]->setVisible(i == state);
}

void Button::zoomTo(Node& renderer, float scale) {
    // Two zooms on one node would both drive its scale, so the earlier one is stopped first.
    renderer.stopActionByTag(kZoomActionTag);
    auto zoom = ScaleTo::create(kZoomSeconds, scale);
    zoom->setTag(kZoomActionTag);
    renderer.runAction(zoom);
}

void Button::onPressStateChangedToNormal() {
    show(kNormal);
    renderers_[kNormal]->setState(Scale9Sprite::State::Normal);
    // All three are reset, since the pressed or the normal sprite may have been the one enlarged.
    for (auto& r : renderers_) {
        if (pressedAction_)
            zoomTo(*r, 1.f);
        else
            r->setScale(1.f);
    }
    if (title_ && pressedAction_) zoomTo(*title_, 1.f);
}

void Button::onPressStateChangedToPressed() {
    renderers_[kNormal]->setState(Scale9Sprite::State::Normal);
    // With zoomScale_ at 0.1, the shown sprite and title grow to 1.1 when pressedAction_ is on.
    // When it is off, only a button without a pressed image grows, at once, as its sole sign of
    // being pressed.
    const int shown = loaded_[kPressed] ? kPressed : kNormal;
    show(shown);
    if (pressedAction_) {
        zoomTo(*renderers_[shown], 1.f + zoomScale_);
        if (title_) zoomTo(*title_, 1.f + zoomScale_);
    } else if (!loaded_[kPressed]) {
        renderers_[kNormal]->setScale(1.f + zoomScale_);
    }
}

void Button::onPressStateChangedToDisabled() {
    if (loaded_[kDisabled]) {
        show(kDisabled);
    } else {
        show(kNormal);
        // Greys the normal sprite in place of a disabled image; the other two handlers set its
        // state back to Normal.
        renderers_[kNormal]->setState(Scale9Sprite::State::Gray);
    }
    for (auto& r : renderers_) r->setScale(1.f);
}

// Creates the label on demand. The title getters test title_ instead of calling this, so reading a
// property adds no child; their fallback size of 14 matches the one used here.
Label* Button::getTitleRenderer() {
    if (!title_) {
        title_ = Label::createWithSystemFont("", "", 14.f);
        title_->setAnchorPoint({0.5f, 0.5f});
        title_->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
        addProtectedChild(title_, -1);
        onSizeChanged();
    }
    return title_.get();
}

void Button::setTitleText(const std::string& text) {
    getTitleRenderer()->setString(text);
}
std::string Button::getTitleText() const {
    return title_ ? title_->getString() : std::string();
}

void Button::setTitleColor(const Color3B& color) {
    getTitleRenderer()->setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const {
    if (!title_) return Color3B::white();
    const Color4B& c = title_->getTextColor();
    return {c.r, c.g, c.b};
}

void Button::setTitleFontSize(float size) {
    getTitleRenderer()->setFontSize(size);
}
float Button::getTitleFontSize() const {
    return title_ ? title_->getFontSize() : 14.f;
}

void Button::setTitleFontName(const std::string& font) {
    Label* t = getTitleRenderer();
    // A name ending in .ttf or .otf is taken as a font file. That config includes a size, so the
    // current one is passed along to keep it.
    if (font.ends_with(".ttf") || font.ends_with(".otf"))
        t->setTTFConfig({font, t->getFontSize()});
    else
        t->setSystemFontName(font);
}

std::string Button::getTitleFontName() const {
    return title_ ? title_->getFontName() : std::string();
}

void Button::copySpecialProperties(const Widget& from) {
    // The cast is unchecked, so the source must be a Button.
    const auto& b = static_cast<const Button&>(from);
    scale9_ = b.scale9_;
    pressedAction_ = b.pressedAction_;
    zoomScale_ = b.zoomScale_;
    for (int i = 0; i < 3; ++i) {
        // The constructor already added a sprite for this slot. It has to be removed before the
        // pointer is overwritten, or it would stay on as a child beside the clone.
        removeProtectedChild(renderers_[i].get());
        renderers_[i] = std::static_pointer_cast<Scale9Sprite>(b.renderers_[i]->clone());
        addProtectedChild(renderers_[i], -2);
        files_[i] = b.files_[i];
        loaded_[i] = b.loaded_[i];
        resTypes_[i] = b.resTypes_[i];
    }
    if (b.title_) {
        title_ = std::static_pointer_cast<Label>(b.title_->clone());
        addProtectedChild(title_, -1);
    }
}

}  // namespace eng
