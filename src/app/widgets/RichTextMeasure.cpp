/*
 * Walks UTF-8 text by lead bytes and measures it by building throwaway labels, so a string can be
 * cut to a width before it is laid out. getStrFixToWidth ties the helpers together: utfstrlen
 * gives the starting count, getString cuts each candidate and getTextWidth measures it. The font
 * setting at the top is shared, so changing it alters later measurements that name no font file.
 */
#include "app/widgets/RichTextMeasure.h"

#include <cmath>

#include "engine/ui/Label.h"

namespace fw::richtext {

namespace {

std::string& fontSetting() {
    static std::string font;
    return font;
}

bool continues(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

}  // namespace

std::size_t charLength(unsigned char lead) {
    if (lead >= 0xFC) return 6;
    if (lead >= 0xF8) return 5;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

std::size_t utfstrlen(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size(); at += charLength(text[at])) ++n;
    return n;
}

std::string truncateUTF8String(std::string_view text, std::size_t start, std::size_t n) {
    if (start == 0) start = 1;
    // With "a" and a two-byte character (3 bytes) and n = 2, the byte at index 2 continues the
    // character, so n drops to 1 and only "a" is left.
    n = std::min(n, text.size());
    while (n > 0 && n < text.size() && continues(text[n])) --n;
    if (n < start) return {};
    return std::string(text.substr(start - 1, n - start + 1));
}

Prefix getString(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < count && at < text.size(); ++i) at += charLength(text[at]);
    // A character cut short at the end makes the walk step past the text: a lone 0xE4 moves it to
    // 3, which is pulled back to 1.
    at = std::min(at, text.size());
    return {std::string(text.substr(0, at)), at};
}

Measured getTextWidth(std::string_view text, float fontSize, const std::string& fontFile) {
    const std::string& font = fontFile.empty() ? gameFont() : fontFile;
    std::string s(text);
    auto label = font.empty() ? eng::Label::createWithSystemFont(s, "", fontSize)
                              : eng::Label::createWithTTF(s, font, fontSize);
    return {label->getContentSize().width, utfstrlen(text)};
}

Prefix getStrFixToWidth(std::string_view text, float width, float fontSize) {
    const std::size_t total = utfstrlen(text);
    const float step = fontSize > 0 ? fontSize : 1.f;
    std::size_t c = total;
    while (true) {
        Prefix p = getString(text, c);
        float measured = getTextWidth(p.text, fontSize).width;
        if (measured <= width) {
            // Rounding down in the jump below can drop one character too many, so the next longer
            // prefix gets a try.
            if (c < total) {
                Prefix more = getString(text, c + 1);
                if (getTextWidth(more.text, fontSize).width <= width) return more;
            }
            return p;
        }
        if (c == 0) return {};
        // Takes every surplus character as one font size wide: 20 characters measuring 300 for a
        // width of 200 at size 20 jump to 15.
        double next = std::floor(static_cast<double>(c) - (measured - width) / step);
        // A NaN or a value that does not shrink falls back to one character less, so the loop
        // always ends.
        c = std::isfinite(next) && next < static_cast<double>(c)
                ? static_cast<std::size_t>(std::max(0.0, next))
                : c - 1;
    }
}

float getFontWidth(std::string_view text, float fontSize) {
    double n = static_cast<double>(utfstrlen(text));
    double b = static_cast<double>(text.size());
    // A three-byte character adds two extra bytes and so counts as one wide one. Two ASCII letters
    // and one such character give n = 3, b = 5, z = 1, hence ceil(1.16) + 1 = 3 font sizes.
    double z = (b - n) / 2;
    return static_cast<float>(fontSize * (std::ceil(0.58 * (n - z)) + z));
}

const std::string& gameFont() {
    return fontSetting();
}

void setGameFont(std::string fontFile) {
    fontSetting() = std::move(fontFile);
}

}  // namespace fw::richtext
