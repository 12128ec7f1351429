// Text helpers of the rich-text label, usable without a label. Texts are UTF-8 byte strings;
// a character's length is read from its first byte alone (below 0xC0 one byte, from 0xC0
// two, 0xE0 three, 0xF0 four, 0xF8 five, 0xFC six), so any bytes can be walked, and a
// character cut short at the end counts as one. Byte positions count from 1.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fw::richtext {

// The byte length of the character whose first byte is `lead`.
std::size_t charLength(unsigned char lead);
// The number of characters.
std::size_t utfstrlen(std::string_view text);
// The bytes from `start` to `n`, with `n` first moved back while the byte after it
// continues a character, so that no character is cut.
std::string truncateUTF8String(std::string_view text, std::size_t start, std::size_t n);

struct Prefix {
    std::string text;
    std::size_t bytes = 0;
    bool operator==(const Prefix&) const = default;
};
// The first `count` characters and their byte length (the whole text when it has fewer).
Prefix getString(std::string_view text, std::size_t count);

struct Measured {
    float width = 0.f;
    std::size_t chars = 0;
};
// The width of the text laid out in a label with that font file (else the shared rich-text
// font, else the system font) at that size, and its character count.
Measured getTextWidth(std::string_view text, float fontSize, const std::string& fontFile = {});
// The longest prefix of the text that fits the width, found by measuring from the whole text
// downwards; the empty prefix when not even one character fits.
Prefix getStrFixToWidth(std::string_view text, float width, float fontSize);
// A quick estimate that treats every multi-byte character as wide and others as 0.58 of the
// font size.
float getFontWidth(std::string_view text, float fontSize);

// The font every rich-text label draws with: a font file, or empty for the system font.
// One setting for all labels, for the rest of the run.
const std::string& gameFont();
void setGameFont(std::string fontFile);

}  // namespace fw::richtext
