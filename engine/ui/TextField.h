// A text field as a layout describes it: text, placeholder, font, colours, length limit and
// password mode. Screens read it as the template of an edit box (which does the typing);
// on its own it only shows its text, or its placeholder while empty.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

namespace eng {

// Keeps a field's settings together with the label that displays them. The text, placeholder,
// colours and password settings live in members from which refresh derives the label's content,
// while font, size, alignment and area are held by the label alone. Code that adds a displayed
// setting has to call refresh after changing it.
class TextField : public Widget {
  public:
    enum class EventType {
        ATTACH_WITH_IME = 0,
        DETACH_WITH_IME = 1,
        INSERT_TEXT = 2,
        DELETE_BACKWARD = 3
    };

    static std::shared_ptr<TextField> create();
    static std::shared_ptr<TextField> create(const std::string& placeholder,
                                             const std::string& font, float fontSize);
    TextField();
    std::string_view getDescription() const override { return "TextField"; }

    void setString(const std::string& text);
    // Returns the real text, even while the label shows a mask or the placeholder.
    const std::string& getString() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color4B& color);
    const Color4B& getPlaceHolderColor() const { return placeholderColor_; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return label_->getFontName(); }
    void setFontSize(float size);
    float getFontSize() const { return label_->getFontSize(); }
    // The limit is only stored for whoever reads it; setString takes text of any length.
    void setMaxLengthEnabled(bool on) { maxLengthEnabled_ = on; }
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool on);
    bool isPasswordEnabled() const { return password_; }
    void setPasswordStyleText(const std::string& style);
    // Goes straight to the label without a refresh, as neither the string nor its colour depends
    // on it.
    void setTextHorizontalAlignment(TextHAlignment a) { label_->setHorizontalAlignment(a); }
    void setTextVerticalAlignment(TextVAlignment a) { label_->setVerticalAlignment(a); }
    void setTextAreaSize(const Size& size);
    bool hasEventListener() const override { return true; }

    // The field keeps ownership, and copying from another field replaces the label, so this
    // pointer should not be kept across that.
    Node* getVirtualRenderer() override { return label_.get(); }

  protected:
    std::shared_ptr<Widget> createCloneInstance() const override { return create(); }
    void copySpecialProperties(const Widget& from) override;
    void onSizeChanged() override;
    // Measures what is shown at the moment, which may be the placeholder or the mask.
    Size getNormalSize() const override { return label_->getContentSize(); }

  private:
    void refresh();

    LabelPtr label_;
    std::string text_;
    std::string placeholder_;
    Color4B placeholderColor_{166, 166, 166, 255};
    Color4B textColor_{255, 255, 255, 255};
    bool maxLengthEnabled_ = false;
    int maxLength_ = 10;
    bool password_ = false;
    // Never empty, because the setter replaces an empty style.
    std::string passwordStyle_ = "*";
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace eng
