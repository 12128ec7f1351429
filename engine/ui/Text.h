// A text as a widget, drawn by a label. Its size follows the text unless it was given a
// text area (ignoreContentAdaptWithSize(false)), which then limits and aligns the lines.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

namespace eng {

class Text : public Widget {
  public:
    static std::shared_ptr<Text> create();
    static std::shared_ptr<Text> create(const std::string& text, const std::string& font,
                                        float fontSize);
    Text();
    std::string_view getDescription() const override { return "Text"; }

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    std::size_t getStringLength() const { return label_->getStringLength(); }
    // A font file (".ttf", ".otf") or a system font name.
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return label_->getFontName(); }
    void setFontSize(float size);
    float getFontSize() const { return label_->getFontSize(); }
    void setTextColor(const Color4B& color) { label_->setTextColor(color); }
    const Color4B& getTextColor() const { return label_->getTextColor(); }
    void setTextHorizontalAlignment(TextHAlignment a) { label_->setHorizontalAlignment(a); }
    void setTextVerticalAlignment(TextVAlignment a) { label_->setVerticalAlignment(a); }
    TextHAlignment getTextHorizontalAlignment() const { return label_->getHorizontalAlignment(); }
    TextVAlignment getTextVerticalAlignment() const { return label_->getVerticalAlignment(); }
    void setTextAreaSize(const Size& size);
    Size getTextAreaSize() const { return label_->getDimensions(); }
    void enableOutline(const Color4B& color, int size = 1) {
        label_->enableOutline(color, size);
        sync();
    }
    void enableShadow(const Color4B& color = {0, 0, 0, 128}, const Size& offset = {2, -2},
                      int blur = 0) {
        label_->enableShadow(color, offset, blur);
    }
    void disableEffect(LabelEffect effect = LabelEffect::ALL) {
        label_->disableEffect(effect);
        sync();
    }
    // The size the text takes on its own.
    Size getAutoRenderSize() const { return label_->getContentSize(); }

    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override { return label_.get(); }
    Label* getLabel() const { return label_.get(); }
    Size getVirtualRendererSize() const override { return label_->getContentSize(); }

  protected:
    std::shared_ptr<Widget> createCloneInstance() const override { return create(); }
    void copySpecialProperties(const Widget& from) override;
    void onSizeChanged() override;
    Size getNormalSize() const override { return label_->getContentSize(); }
    // Re-fits the widget after the text changed.
    void sync();

    LabelPtr label_;
};

using TextPtr = std::shared_ptr<Text>;

// A text in a bitmap font (a ".fnt" file).
class TextBMFont : public Text {
  public:
    static std::shared_ptr<TextBMFont> create();
    static std::shared_ptr<TextBMFont> create(const std::string& text, const std::string& fntFile);
    std::string_view getDescription() const override { return "TextBMFont"; }

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return label_->getBMFontFilePath(); }

  protected:
    std::shared_ptr<Widget> createCloneInstance() const override { return create(); }
};

// The string of a text widget or a label; any other node (or none) is left as it is.
void setText(Node* node, const std::string& text);

}  // namespace eng
