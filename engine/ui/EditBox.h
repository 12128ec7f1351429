// A one-line (or multi-line) text entry box. A tap opens the keyboard; on the desktop the
// host's text-entry stand-in types into the box that is being edited (EditBox::getEditing),
// through insertText, deleteBackward and closeKeyboard. The handler hears "began",
// "changed", "ended" and "return". Password boxes show a dot per character.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {

class EditBox : public Widget {
  public:
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS,
        LOWERCASE_ALL_CHARACTERS
    };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };
    using Handler = std::function<void(const std::string& event, EditBox& box)>;
    // Told when the keyboard of a box opens (true) or closes (false).
    using KeyboardHook = std::function<void(EditBox& box, bool open)>;

    static std::shared_ptr<EditBox> create(const Size& size, const std::string& background = {},
                                           TextureResType type = TextureResType::LOCAL);
    EditBox();
    ~EditBox() override;
    std::string_view getDescription() const override { return "EditBox"; }

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setFont(const std::string& font, float size);
    void setFontName(const std::string& font);
    void setFontSize(float size);
    void setFontColor(const Color4B& color);
    const Color4B& getFontColor() const { return fontColor_; }
    void setPlaceholderFont(const std::string& font, float size);
    void setPlaceholderFontColor(const Color4B& color);
    // 0 or less: no limit. Counted in characters.
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setInputMode(InputMode m) { inputMode_ = m; }
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag f);
    InputFlag getInputFlag() const { return inputFlag_; }
    void setReturnType(KeyboardReturnType t) { returnType_ = t; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    void setTextHorizontalAlignment(TextHAlignment a);
    void setHandler(Handler h) { handler_ = std::move(h); }
    Scale9Sprite* getBackground() const { return background_.get(); }
    Label* getTextLabel() const { return label_.get(); }

    // ---- the keyboard
    void openKeyboard();
    // Ends the editing; with `returned` the return key ended it.
    void closeKeyboard(bool returned = false);
    bool isEditing() const { return getEditing() == this; }
    // Typed text (UTF-8), cut to the length limit.
    void insertText(const std::string& text);
    void deleteBackward();
    static EditBox* getEditing();
    static void setKeyboardHook(KeyboardHook hook);

  protected:
    std::shared_ptr<Widget> createCloneInstance() const override {
        return std::make_shared<EditBox>();
    }
    void copySpecialProperties(const Widget& from) override;
    void onSizeChanged() override;
    void releaseUpEvent() override;

  private:
    void refresh();
    void emit(const char* event);

    Scale9SpritePtr background_;
    LabelPtr label_;
    std::string text_;
    std::string placeholder_;
    Color4B fontColor_{255, 255, 255, 255};
    Color4B placeholderColor_{166, 166, 166, 255};
    std::string font_;
    float fontSize_ = 20.f;
    std::string placeholderFont_;
    float placeholderFontSize_ = 20.f;
    int maxLength_ = -1;
    InputMode inputMode_ = InputMode::SINGLE_LINE;
    InputFlag inputFlag_ = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    Handler handler_;
};

using EditBoxPtr = std::shared_ptr<EditBox>;

}  // namespace eng
