/*
 * Wraps a label as a widget. Setters that can change the measured size pass their value to the
 * label and then call sync, which takes the widget's size from it and centres it again. In text
 * area mode the flow is reversed: onSizeChanged pushes the widget's size into the label.
 */
#include "engine/ui/Text.h"

namespace eng {

namespace {
bool isFontFile(const std::string& font) {
    return font.ends_with(".ttf") || font.ends_with(".otf") || font.ends_with(".ttc");
}
}  // namespace

std::shared_ptr<Text> Text::create() {
    return std::make_shared<Text>();
}

std::shared_ptr<Text> Text::create(const std::string& text, const std::string& font,
                                   float fontSize) {
    auto t = create();
    // Set before the font name, because a font file is configured with the label's current size.
    t->label_->setFontSize(fontSize);
    t->setFontName(font);
    t->setString(text);
    return t;
}

Text::Text() {
    // The label must exist from construction on, as the other methods use it without a check.
    label_ = Label::createWithSystemFont("", "", 20.f);
    label_->setAnchorPoint({0.5f, 0.5f});
    addProtectedChild(label_, -1);
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    sync();
}

void Text::setFontName(const std::string& font) {
    if (isFontFile(font))
        label_->setTTFConfig({font, label_->getFontSize()});
    else
        label_->setSystemFontName(font);
    sync();
}

void Text::setFontSize(float size) {
    label_->setFontSize(size);
    sync();
}

void Text::setTextAreaSize(const Size& size) {
    label_->setDimensions(size.width, size.height);
    sync();
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    if (!ignore && customSize_.width > 0)
        label_->setDimensions(customSize_.width, customSize_.height);
    // Zero dimensions lift the limit, so the text takes its own size.
    if (ignore) label_->setDimensions(0, 0);
    Widget::ignoreContentAdaptWithSize(ignore);
}

void Text::sync() {
    updateContentSizeFromRenderer();
    onSizeChanged();
}

void Text::onSizeChanged() {
    const Size& s = getContentSize();
    // Equal dimensions are not set again, which spares the label a needless change.
    if (!ignoreSize_ && !(label_->getDimensions() == s)) label_->setDimensions(s.width, s.height);
    label_->setPosition(s.width / 2, s.height / 2);
}

// The source must be a Text, since the cast is unchecked. The old label is detached before its
// pointer is replaced.
void Text::copySpecialProperties(const Widget& from) {
    const auto& t = static_cast<const Text&>(from);
    removeProtectedChild(label_.get());
    label_ = std::static_pointer_cast<Label>(t.label_->clone());
    addProtectedChild(label_, -1);
}

std::shared_ptr<TextBMFont> TextBMFont::create() {
    return std::make_shared<TextBMFont>();
}

std::shared_ptr<TextBMFont> TextBMFont::create(const std::string& text,
                                               const std::string& fntFile) {
    auto t = create();
    t->setFntFile(fntFile);
    t->setString(text);
    return t;
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    label_->setBMFontFilePath(fntFile);
    sync();
}

void setText(Node* node, const std::string& text) {
    // Also matches TextBMFont, which derives from Text; a TextField matches neither branch and
    // keeps its string.
    if (auto* t = dynamic_cast<Text*>(node)) {
        t->setString(text);
    } else if (auto* l = dynamic_cast<Label*>(node)) {
        l->setString(text);
    }
}

}  // namespace eng
