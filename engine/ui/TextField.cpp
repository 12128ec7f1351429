/*
 * Shows one of three things in a single label: the placeholder, a mask or the text itself. Setters
 * store their value or pass it to the label, then call refresh, which chooses the string and
 * colour anew and fits the widget. The real text is kept apart from the label, since the label may
 * be showing something else.
 */
#include "engine/ui/TextField.h"

namespace eng {

std::shared_ptr<TextField> TextField::create() {
    return std::make_shared<TextField>();
}

std::shared_ptr<TextField> TextField::create(const std::string& placeholder,
                                             const std::string& font, float fontSize) {
    auto f = create();
    // The size goes first because setFontName reads it back from the label for font files.
    f->setFontSize(fontSize);
    f->setFontName(font);
    f->setPlaceHolder(placeholder);
    return f;
}

TextField::TextField() {
    label_ = Label::createWithSystemFont("", "", 20.f);
    label_->setAnchorPoint({0.5f, 0.5f});
    addProtectedChild(label_, -1);
    setTouchEnabled(true);
    refresh();
}

void TextField::setString(const std::string& text) {
    text_ = text;
    refresh();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    placeholderColor_ = color;
    refresh();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    refresh();
}

void TextField::setFontName(const std::string& font) {
    if (font.ends_with(".ttf") || font.ends_with(".otf"))
        label_->setTTFConfig({font, label_->getFontSize()});
    else
        label_->setSystemFontName(font);
    refresh();
}

void TextField::setFontSize(float size) {
    label_->setFontSize(size);
    refresh();
}

void TextField::setPasswordEnabled(bool on) {
    password_ = on;
    refresh();
}

void TextField::setPasswordStyleText(const std::string& style) {
    // An empty style would make a typed password look like an empty field, so it falls back to
    // "*".
    passwordStyle_ = style.empty() ? "*" : style;
    refresh();
}

void TextField::setTextAreaSize(const Size& size) {
    label_->setDimensions(size.width, size.height);
    refresh();
}

// The empty case comes first, so a placeholder stays readable in password mode.
void TextField::refresh() {
    if (text_.empty()) {
        label_->setString(placeholder_);
        label_->setTextColor(placeholderColor_);
    } else if (password_) {
        std::string masked;
        // Repeats the style per character, not per byte: three characters with the style "-*" show
        // "-*-*-*".
        for (std::size_t i = 0; i < Label::characterCount(text_); ++i) masked += passwordStyle_;
        label_->setString(masked);
        label_->setTextColor(textColor_);
    } else {
        label_->setString(text_);
        label_->setTextColor(textColor_);
    }
    // Must follow the label changes, as the size is taken from what the label now holds.
    updateContentSizeFromRenderer();
    onSizeChanged();
}

void TextField::onSizeChanged() {
    const Size& s = getContentSize();
    label_->setPosition(s.width / 2, s.height / 2);
}

// The source must be a TextField. Fields are copied directly and refresh is not run, so what is
// shown comes from the cloned label.
void TextField::copySpecialProperties(const Widget& from) {
    const auto& f = static_cast<const TextField&>(from);
    removeProtectedChild(label_.get());
    label_ = std::static_pointer_cast<Label>(f.label_->clone());
    addProtectedChild(label_, -1);
    text_ = f.text_;
    placeholder_ = f.placeholder_;
    placeholderColor_ = f.placeholderColor_;
    textColor_ = f.textColor_;
    maxLengthEnabled_ = f.maxLengthEnabled_;
    maxLength_ = f.maxLength_;
    password_ = f.password_;
    passwordStyle_ = f.passwordStyle_;
}

}  // namespace eng
