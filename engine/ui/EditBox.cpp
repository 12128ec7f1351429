/*
 * Edits a UTF-8 string and shows it, or a placeholder, in one label over a stretched background.
 * Setters that affect the look store their value and call refresh, which rebuilds the label. At
 * most one box is edited at a time, tracked by a weak pointer shared by all boxes; the hook and
 * the handler are told as editing starts and stops. Text is made valid UTF-8 on entry, which the
 * later unchecked stepping relies on.
 */
#include "engine/ui/EditBox.h"

#include <utf8.h>

#include "engine/base/ErrorTrap.h"
#include "engine/ui/ImageView.h"

namespace eng {

namespace {

// Weak, so being edited does not keep a box alive; a destroyed box simply reads as none.
std::weak_ptr<Node>& editing() {
    static std::weak_ptr<Node> box;
    return box;
}

EditBox::KeyboardHook& keyboardHook() {
    static EditBox::KeyboardHook hook;
    return hook;
}

// Replaces each broken sequence with the Unicode replacement character instead of refusing the
// text.
std::string validUtf8(const std::string& text) {
    std::string out;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(out));
    return out;
}

}  // namespace

std::shared_ptr<EditBox> EditBox::create(const Size& size, const std::string& background,
                                         TextureResType type) {
    auto b = std::make_shared<EditBox>();
    if (!background.empty()) loadSpriteImage(*b->background_, background, type);
    b->setContentSize(size);
    return b;
}

EditBox::EditBox() {
    ignoreSize_ = false;
    background_ = Scale9Sprite::create();
    background_->setAnchorPoint({0.5f, 0.5f});
    addProtectedChild(background_, -2);
    label_ = Label::createWithSystemFont("", "", fontSize_);
    label_->setAnchorPoint({0.f, 0.5f});
    label_->setAlignment(TextHAlignment::LEFT, TextVAlignment::CENTER);
    addProtectedChild(label_, -1);
    setTouchEnabled(true);
    refresh();
}

EditBox::~EditBox() {
    // By the time a destructor runs, weak pointers to the object have expired. An expired pointer
    // is thus cleared, while another box being edited is left alone.
    if (editing().expired()) editing().reset();
}

EditBox* EditBox::getEditing() {
    return dynamic_cast<EditBox*>(editing().lock().get());
}

void EditBox::setKeyboardHook(KeyboardHook hook) {
    keyboardHook() = std::move(hook);
}

// Cleans the text but does not apply the length limit, and sends no "changed".
void EditBox::setText(const std::string& text) {
    text_ = validUtf8(text);
    refresh();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void EditBox::setFont(const std::string& font, float size) {
    font_ = font;
    fontSize_ = size;
    refresh();
}

void EditBox::setFontName(const std::string& font) {
    setFont(font, fontSize_);
}
void EditBox::setFontSize(float size) {
    setFont(font_, size);
}

void EditBox::setFontColor(const Color4B& color) {
    fontColor_ = color;
    refresh();
}

void EditBox::setPlaceholderFont(const std::string& font, float size) {
    placeholderFont_ = font;
    placeholderFontSize_ = size;
    refresh();
}

void EditBox::setPlaceholderFontColor(const Color4B& color) {
    placeholderColor_ = color;
    refresh();
}

void EditBox::setInputFlag(InputFlag f) {
    inputFlag_ = f;
    refresh();
}

void EditBox::setTextHorizontalAlignment(TextHAlignment a) {
    label_->setHorizontalAlignment(a);
    refresh();
}

void EditBox::refresh() {
    const bool empty = text_.empty();
    std::string shown = text_;
    if (!empty && inputFlag_ == InputFlag::PASSWORD) {
        shown.clear();
        // Counts characters, not bytes: "né" is three bytes but shows two dots.
        for (std::size_t i = 0; i < Label::characterCount(text_); ++i)
            shown += "\xE2\x97\x8F";  // ●
    }
    // A placeholder without a font name of its own takes both the font and the size of the text.
    const std::string& font = empty && !placeholderFont_.empty() ? placeholderFont_ : font_;
    float size = empty && !placeholderFont_.empty() ? placeholderFontSize_ : fontSize_;
    if (font.ends_with(".ttf") || font.ends_with(".otf"))
        label_->setTTFConfig({font, size});
    else {
        label_->setSystemFontName(font);
        label_->setFontSize(size);
    }
    label_->setTextColor(empty ? placeholderColor_ : fontColor_);
    label_->setString(empty ? placeholder_ : shown);
    onSizeChanged();
}

void EditBox::onSizeChanged() {
    const Size& s = getContentSize();
    background_->setPosition(s.width / 2, s.height / 2);
    background_->setContentSize(s);
    label_->setDimensions(s.width, 0);
    // The label's anchor is its left middle, so this puts it at the left edge, centred in height.
    label_->setPosition(0, s.height / 2);
}

void EditBox::releaseUpEvent() {
    auto keep = weak_from_this().lock();
    Widget::releaseUpEvent();
    openKeyboard();
}

void EditBox::emit(const char* event) {
    if (!handler_) return;
    // The handler may release the box, which must outlive the call because it is passed by
    // reference.
    auto keep = weak_from_this().lock();
    guarded("edit box", [&] { handler_(event, *this); });
}

void EditBox::openKeyboard() {
    if (isEditing()) return;
    // The other box closes first, so its "ended" is heard before this one's "began".
    if (EditBox* other = getEditing()) other->closeKeyboard();
    // Set before "began", so the handler already finds isEditing true. The box must be owned by a
    // shared pointer, or there is nothing to record here.
    editing() = weak_from_this();
    emit("began");
    if (keyboardHook()) guarded("keyboard", [&] { keyboardHook()(*this, true); });
}

void EditBox::closeKeyboard(bool returned) {
    if (!isEditing()) return;
    // Cleared before anyone is told, so a hook or handler that calls closeKeyboard again returns
    // at the check above and nothing is sent twice.
    editing().reset();
    if (keyboardHook()) guarded("keyboard", [&] { keyboardHook()(*this, false); });
    emit("ended");
    if (returned) emit("return");
}

void EditBox::insertText(const std::string& text) {
    std::string add = validUtf8(text);
    // Strips line breaks in these two modes; the others keep them. Text made of breaks alone ends
    // up empty and sends no "changed".
    if (inputMode_ == InputMode::SINGLE_LINE || inputMode_ == InputMode::NUMERIC) {
        std::erase(add, '\n');
        std::erase(add, '\r');
    }
    if (add.empty()) return;
    if (maxLength_ > 0) {
        // Signed because setText can exceed the limit: a limit of 5 with 7 characters present
        // gives -2, and nothing is added.
        auto room = static_cast<std::ptrdiff_t>(maxLength_) -
                    static_cast<std::ptrdiff_t>(Label::characterCount(text_));
        if (room <= 0) return;
        auto it = add.begin();
        // Steps over whole characters so that none is cut in half: with room for 2, "aéb" is cut
        // after its third byte and "aé" remains.
        for (std::ptrdiff_t i = 0; i < room && it != add.end(); ++i) utf8::unchecked::next(it);
        add.erase(it, add.end());
    }
    text_ += add;
    refresh();
    emit("changed");
}

void EditBox::deleteBackward() {
    if (text_.empty()) return;
    auto end = text_.end();
    // Moves back to the start of the last code point, so a character of several bytes goes in one
    // piece. Needs non-empty text, hence the check above.
    utf8::unchecked::prior(end);
    text_.erase(end, text_.end());
    refresh();
    emit("changed");
}

void EditBox::copySpecialProperties(const Widget& from) {
    const auto& b = static_cast<const EditBox&>(from);
    // The background is swapped for a clone, while the label is kept and filled again by the
    // refresh at the end.
    removeProtectedChild(background_.get());
    background_ = std::static_pointer_cast<Scale9Sprite>(b.background_->clone());
    addProtectedChild(background_, -2);
    text_ = b.text_;
    placeholder_ = b.placeholder_;
    fontColor_ = b.fontColor_;
    placeholderColor_ = b.placeholderColor_;
    font_ = b.font_;
    fontSize_ = b.fontSize_;
    placeholderFont_ = b.placeholderFont_;
    placeholderFontSize_ = b.placeholderFontSize_;
    maxLength_ = b.maxLength_;
    inputMode_ = b.inputMode_;
    inputFlag_ = b.inputFlag_;
    returnType_ = b.returnType_;
    refresh();
}

}  // namespace eng
