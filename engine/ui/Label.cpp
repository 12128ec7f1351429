/*
 * Breaks a text into measured lines and draws them with their colour, outline and shadow. Setters
 * such as setString and setFontSize store a value and call relayout, which breaks the text,
 * records one width per line and sets the content size. draw only places those stored lines, so
 * lines_ and lineWidths_ must come from the same relayout. Breaking goes from valid UTF-8 to
 * paragraphs, then to units that fill each line greedily, with widths from FontMetrics.
 */
#include "engine/ui/Label.h"

#include <utf8.h>

#include <algorithm>

#include "engine/scene/FontMetrics.h"
#include "engine/scene/Renderer.h"

namespace eng {

namespace {

// Tolerance for rounding in summed float widths: units adding up to 100.005 still fit a limit of
// 100 instead of wrapping.
constexpr float kWidthSlack = 0.01f;

// The smallest piece the line filler moves as a whole. Blanks are marked because they may be
// dropped at a break.
struct Unit {
    std::string text;
    bool space = false;
    bool word = false;  // a run of Latin characters that breaks only at its ends
};

// Repairs broken byte sequences first, because the unchecked iteration in splitUnits and
// characterCount does not test its input and could run past the end on a truncated character.
std::string validUtf8(const std::string& text) {
    std::string out;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(out));
    return out;
}

// Needs valid UTF-8. "ab cd" gives "ab", " ", "cd"; with breakWithoutSpace it gives five units of
// one character each.
std::vector<Unit> splitUnits(const std::string& paragraph, bool breakWithoutSpace) {
    std::vector<Unit> units;
    auto it = paragraph.begin();
    while (it != paragraph.end()) {
        auto start = it;
        std::uint32_t cp = utf8::unchecked::next(it);
        std::string ch(start, it);
        bool space = cp == ' ' || cp == '\t';
        // ASCII digits and punctuation join words too; a code point from 0x80 up is a unit of its
        // own, so a line may break on either side of it.
        bool latin = !space && cp < 0x80 && !breakWithoutSpace;
        if (latin && !units.empty() && units.back().word) {
            units.back().text += ch;
            continue;
        }
        units.push_back({std::move(ch), space, latin});
    }
    return units;
}

void trimTrailingSpaces(std::string& line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
}

// Greedy filling of one paragraph; every line gets at least one character.
void breakParagraph(const std::string& paragraph, const std::string& font, float size,
                    float maxWidth, bool breakWithoutSpace, std::vector<std::string>& out) {
    FontMetrics& metrics = FontMetrics::get();
    // Without a limit the paragraph stays one line, trailing spaces included.
    if (maxWidth <= 0) {
        out.push_back(paragraph);
        return;
    }
    std::string line;
    float lineWidth = 0.f;
    // Ends the current line. The clear is needed because a moved-from string has no specified
    // content.
    auto flush = [&] {
        trimTrailingSpaces(line);
        out.push_back(std::move(line));
        line.clear();
        lineWidth = 0.f;
    };
    auto place = [&](const std::string& text, float width) {
        line += text;
        lineWidth += width;
    };
    for (const Unit& u : splitUnits(paragraph, breakWithoutSpace)) {
        float w = metrics.lineWidth(u.text, font, size);
        if (lineWidth + w <= maxWidth + kWidthSlack) {
            // A blank that would open a continuation line is dropped. On the paragraph's first
            // line out is still empty, so indentation is kept.
            if (!(u.space && line.empty() && !out.empty())) place(u.text, w);
            continue;
        }
        // A blank that does not fit becomes the break itself and is not carried over.
        if (u.space) {
            if (!line.empty()) flush();
            continue;
        }
        // With a limit of 100 and 70 used, a word of 50 moves to a new line whole. A word of 130
        // fits on no line, so it skips this branch and its characters first fill the 30 left here.
        if (!line.empty() && !(u.word && w > maxWidth)) {
            flush();
            place(u.text, w);
            continue;
        }
        // A word wider than a whole line goes character by character.
        for (const Unit& c : splitUnits(u.text, true)) {
            float cw = metrics.lineWidth(c.text, font, size);
            // The empty-line test lets a character wider than the limit stand alone instead of
            // producing an empty line before it.
            if (!line.empty() && lineWidth + cw > maxWidth + kWidthSlack) flush();
            place(c.text, cw);
        }
    }
    // An empty paragraph still yields one empty line, so blank lines in the text keep their
    // height.
    if (!line.empty() || out.empty() || paragraph.empty()) flush();
}

}  // namespace

std::vector<std::string> Label::breakLines(const std::string& text, const std::string& font,
                                           float size, float maxWidth, bool breakWithoutSpace) {
    std::vector<std::string> lines;
    // An empty text has no lines at all, while a lone line feed gives two empty ones.
    if (text.empty()) return lines;
    std::string valid = validUtf8(text);
    std::size_t start = 0;
    while (true) {
        std::size_t nl = valid.find('\n', start);
        std::string paragraph = valid.substr(start, nl == std::string::npos ? nl : nl - start);
        // Drops the carriage return of a CR LF ending so that it is neither measured nor drawn.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        // Each paragraph needs a fresh vector: breakParagraph takes an empty one to mean the first
        // line, and passing lines would strip the indentation of later paragraphs.
        std::vector<std::string> part;
        breakParagraph(paragraph, font, size, maxWidth, breakWithoutSpace, part);
        lines.insert(lines.end(), part.begin(), part.end());
        if (nl == std::string::npos) break;
        // After a final line feed start equals the length, which substr accepts; the empty rest
        // becomes a last empty line.
        start = nl + 1;
    }
    return lines;
}

std::shared_ptr<Label> Label::create() {
    return std::make_shared<Label>();
}

// Writes the fields directly and lets setString do the single layout once they are all in place.
std::shared_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float fontSize, const Size& dimensions,
                                            TextHAlignment h, TextVAlignment v) {
    auto l = create();
    l->type_ = Type::TTF;
    l->font_ = fontFile;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = h;
    l->vAlign_ = v;
    l->setString(text);
    return l;
}

std::shared_ptr<Label> Label::createWithTTF(const TTFConfig& config, const std::string& text,
                                            TextHAlignment h, float maxLineWidth) {
    auto l = createWithTTF(text, config.fontFilePath, config.fontSize, {}, h);
    l->setMaxLineWidth(maxLineWidth);
    return l;
}

std::shared_ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& font,
                                                   float fontSize, const Size& dimensions,
                                                   TextHAlignment h, TextVAlignment v) {
    auto l = createWithTTF(text, font, fontSize, dimensions, h, v);
    // The type can change after the layout because relayout does not read it.
    l->type_ = Type::SYSTEM;
    return l;
}

std::shared_ptr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                                               TextHAlignment h, float maxLineWidth) {
    // The .fnt path goes into font_ like any other font, with a fixed size of 24 that setFontSize
    // can change.
    auto l = createWithTTF(text, fntFile, 24.f, {}, h);
    l->type_ = Type::BMFONT;
    l->setMaxLineWidth(maxLineWidth);
    return l;
}

void Label::setString(const std::string& text) {
    text_ = text;
    relayout();
}

std::size_t Label::characterCount(const std::string& text) {
    std::string valid = validUtf8(text);
    return static_cast<std::size_t>(utf8::unchecked::distance(valid.begin(), valid.end()));
}

void Label::setTTFConfig(const TTFConfig& config) {
    type_ = Type::TTF;
    font_ = config.fontFilePath;
    fontSize_ = config.fontSize;
    relayout();
}

void Label::setSystemFontName(const std::string& font) {
    type_ = Type::SYSTEM;
    font_ = font;
    relayout();
}

void Label::setSystemFontSize(float size) {
    setFontSize(size);
}

void Label::setBMFontFilePath(const std::string& fntFile) {
    type_ = Type::BMFONT;
    font_ = fntFile;
    relayout();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    relayout();
}

void Label::enableOutline(const Color4B& color, int size) {
    outlineColor_ = color;
    // Negative sizes count as no outline. The layout is redone because the outline widens the
    // content size on both sides.
    outlineSize_ = static_cast<float>(std::max(size, 0));
    relayout();
}

// Needs no relayout, since the shadow is not part of the measured size. The blur is ignored.
void Label::enableShadow(const Color4B& color, const Size& offset, int /*blur*/) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

void Label::disableEffect(LabelEffect effect) {
    bool all = effect == LabelEffect::ALL;
    if (all || effect == LabelEffect::OUTLINE) outlineSize_ = 0.f;
    if (all || effect == LabelEffect::SHADOW) shadow_ = false;
    if (all || effect == LabelEffect::BOLD) bold_ = false;
    if (all || effect == LabelEffect::UNDERLINE) underline_ = false;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    // Zero means no limit. A positive width in dimensions_ takes precedence over this one.
    maxLineWidth_ = std::max(0.f, width);
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = {std::max(0.f, width), std::max(0.f, height)};
    relayout();
}

void Label::setLineBreakWithoutSpace(bool on) {
    breakWithoutSpace_ = on;
    relayout();
}

void Label::setLineHeight(float height) {
    lineHeight_ = std::max(0.f, height);
    relayout();
}

float Label::getLineHeight() const {
    // The font's own height is asked for on each call, so it follows later changes of font or
    // size.
    return lineHeight_ > 0 ? lineHeight_ : FontMetrics::get().lineHeight(font_, fontSize_);
}

void Label::setLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    relayout();
}

// Rebuilds the state derived from the text and font: lines_, lineWidths_ and the content size.
// Anything that changes one of its inputs has to call it, or draw works with stale lines.
void Label::relayout() {
    float limit = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    lines_ = breakLines(text_, font_, fontSize_, limit, breakWithoutSpace_);
    lineWidths_.clear();
    float widest = 0.f;
    for (const auto& line : lines_) {
        float w = FontMetrics::get().lineWidth(line, font_, fontSize_);
        lineWidths_.push_back(w);
        widest = std::max(widest, w);
    }
    const float n = static_cast<float>(lines_.size());
    // Spacing lies only between lines: three lines of 20 with a spacing of 5 take 70, and an
    // outline of 2 makes the content 74 high.
    const float textHeight = n > 0 ? n * getLineHeight() + (n - 1) * lineSpacing_ : 0.f;
    Size size{widest + 2 * outlineSize_, n > 0 ? textHeight + 2 * outlineSize_ : 0.f};
    // A fixed component replaces the measured one, each axis on its own.
    if (dimensions_.width > 0) size.width = dimensions_.width;
    if (dimensions_.height > 0) size.height = dimensions_.height;
    setContentSize(size);
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (lines_.empty()) return;
    const Size& box = getContentSize();
    const float lineH = getLineHeight();
    const float n = static_cast<float>(lines_.size());
    const float textHeight = n * lineH + (n - 1) * lineSpacing_;
    // Upper edge of the text block, with y growing upwards. For CENTER, a box of 100 and a text of
    // 40 give 70, leaving 30 above and below.
    float top = box.height - outlineSize_;
    if (vAlign_ == TextVAlignment::CENTER) top = (box.height + textHeight) / 2;
    if (vAlign_ == TextVAlignment::BOTTOM) top = textHeight + outlineSize_;

    const Color3B& tint = getDisplayedColor();
    const float alpha = getDisplayedOpacity() / 255.f;
    // The node's colour tints only the text; outline and shadow keep their own colour. The
    // displayed opacity scales the alpha of all three.
    auto shade = [&](const Color4B& c, bool tinted) {
        Color4B out = c;
        if (tinted) {
            out.r = static_cast<std::uint8_t>(c.r * tint.r / 255);
            out.g = static_cast<std::uint8_t>(c.g * tint.g / 255);
            out.b = static_cast<std::uint8_t>(c.b * tint.b / 255);
        }
        out.a = static_cast<std::uint8_t>(c.a * alpha);
        return out;
    };
    TextDraw d;
    d.font = font_;
    d.fontSize = fontSize_;
    d.color = shade(textColor_, true);
    d.outlineSize = outlineSize_;
    d.outlineColor = shade(outlineColor_, false);
    d.shadow = shadow_;
    d.shadowOffset = {shadowOffset_.width, shadowOffset_.height};
    d.shadowColor = shade(shadowColor_, false);
    d.bold = bold_;
    d.underline = underline_;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        float x = outlineSize_;
        // Room left beside this line. A box of 100, an outline of 2 and a line of 60 leave 36, so
        // x is 2 for LEFT, 20 for CENTER and 38 for RIGHT.
        float free = box.width - 2 * outlineSize_ - lineWidths_[i];
        if (hAlign_ == TextHAlignment::CENTER) x += free / 2;
        if (hAlign_ == TextHAlignment::RIGHT) x += free;
        d.text = lines_[i];
        d.origin = {x, top - static_cast<float>(i) * (lineH + lineSpacing_)};
        renderer.drawText(d, nodeToWorld);
    }
}

NodePtr Label::clone() const {
    auto l = create();
    copyPropertiesTo(*l);
    l->type_ = type_;
    l->text_ = text_;
    l->font_ = font_;
    l->fontSize_ = fontSize_;
    l->textColor_ = textColor_;
    l->outlineSize_ = outlineSize_;
    l->outlineColor_ = outlineColor_;
    l->shadow_ = shadow_;
    l->shadowOffset_ = shadowOffset_;
    l->shadowColor_ = shadowColor_;
    l->bold_ = bold_;
    l->underline_ = underline_;
    l->maxLineWidth_ = maxLineWidth_;
    l->dimensions_ = dimensions_;
    l->breakWithoutSpace_ = breakWithoutSpace_;
    l->lineHeight_ = lineHeight_;
    l->lineSpacing_ = lineSpacing_;
    l->hAlign_ = hAlign_;
    l->vAlign_ = vAlign_;
    // Lines and widths are not copied but rebuilt, which must wait until the fields above are set.
    l->relayout();
    return l;
}

}  // namespace eng
