// Text fields of the layouts replaced at run time by native edit boxes, which bring up the
// phone's keyboard. `temptToEditBox` puts a visible edit box in the field's place;
// `temptToEditBox1` hides the edit box (it stays touchable) and draws the text itself with a
// rich-text label clipped to the field: its own placeholder colours, a blinking caret, the
// end of a long line kept in view and the last line of a multi-line text kept in view.
//
// While a drawn box is being edited, one transparent backdrop per running scene (its child
// "editShelterLay") swallows the taps beside the keyboard.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/tools/PopupAnimation.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace fw::tools {

inline constexpr const char* kEditShelterName = "editShelterLay";

struct EditBoxRecord {
    std::shared_ptr<eng::TextField> textField;  // required
    std::string iconfile;                       // the edit box's background
    std::optional<eng::EditBox::InputFlag> inputFlag;
    std::optional<eng::EditBox::InputMode> inputMode;  // single line when absent
    std::optional<bool> bind;                          // only false installs no handler
    std::optional<eng::Color3B> holderColor;           // (0xE5, 0xE5, 0xE5)
    std::optional<eng::Color3B> fontColor;             // the field's colour
    int holderOpacity = 125;
    bool bCenter = false;  // single-line fields only
};

// The drawn text of a replaced edit box. Screens may change fontColor: the next redraw uses it.
struct ConText {
    std::shared_ptr<RichTextFormat> label;
    std::string placeHolder;
    eng::Color3B holderColor;
    std::uint8_t holderOpacity = 125;
    eng::Color3B fontColor;
    std::shared_ptr<eng::Text> cursor;
    std::weak_ptr<ShelterLayer> lay;
    eng::Vec2 origin;  // the label's rest position
};

// What a replacement keeps on its edit box (the named value "editBoxEx").
struct EditBoxExtras {
    bool bound = false;                // the replacement's handler is installed
    eng::EditBox::Handler handler;     // the screen's, called before the replacement's own
    std::shared_ptr<ConText> conText;  // temptToEditBox1 only
    bool editing = false;              // between "began" and "ended" or "return"
    bool multiLine = false;
    eng::Size size;  // the field's
    float fontSize = 0;
};

// A visible edit box in the field's place (in the field's parent), with the field's size,
// place, anchor, length limit, placeholder, font and colour.
eng::EditBoxPtr temptToEditBox(const std::shared_ptr<eng::TextField>& field,
                               const std::string& iconfile = {},
                               std::optional<eng::EditBox::InputFlag> inputFlag = {},
                               std::optional<eng::EditBox::InputMode> inputMode = {},
                               bool bind = true);
// The drawn replacement; null when the record has no text field.
eng::EditBoxPtr temptToEditBox1(const EditBoxRecord& record);

// The replacement's values of a box; null for a box no replacement made.
EditBoxExtras* editBoxExtras(eng::EditBox& box);
// Stores the screen's handler, which then hears every event of the box before the
// replacement's own handling; false (and nothing stored) when the box was made without
// binding.
bool bindEditBoxHandler(eng::EditBox& box, eng::EditBox::Handler handler);
// Sets the text and redraws the drawn label (an empty text shows the placeholder).
void setTextEx(eng::EditBox& box, const std::string& text);

}  // namespace fw::tools
