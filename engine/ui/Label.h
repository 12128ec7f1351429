// A text: a TrueType font file, a system font name or a bitmap font, with size, colour,
// outline, shadow, a width limit with line breaking (Chinese text breaks anywhere, other
// text at spaces unless told otherwise), alignment inside its box, and a content size
// measured through the installed FontMetrics, so the headless host and the desktop lay the
// same text out the same way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };
enum class LabelEffect { OUTLINE, SHADOW, BOLD, UNDERLINE, ALL };

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 20.f;
};

class Label : public Node {
  public:
    enum class Type { TTF, SYSTEM, BMFONT };

    static std::shared_ptr<Label> create();
    static std::shared_ptr<Label> createWithTTF(const std::string& text,
                                                const std::string& fontFile, float fontSize,
                                                const Size& dimensions = {},
                                                TextHAlignment h = TextHAlignment::LEFT,
                                                TextVAlignment v = TextVAlignment::TOP);
    static std::shared_ptr<Label> createWithTTF(const TTFConfig& config, const std::string& text,
                                                TextHAlignment h = TextHAlignment::LEFT,
                                                float maxLineWidth = 0);
    static std::shared_ptr<Label> createWithSystemFont(const std::string& text,
                                                       const std::string& font, float fontSize,
                                                       const Size& dimensions = {},
                                                       TextHAlignment h = TextHAlignment::LEFT,
                                                       TextVAlignment v = TextVAlignment::TOP);
    static std::shared_ptr<Label> createWithBMFont(const std::string& fntFile,
                                                   const std::string& text,
                                                   TextHAlignment h = TextHAlignment::LEFT,
                                                   float maxLineWidth = 0);

    Label() { setAnchorPoint({0.5f, 0.5f}); }
    std::string_view getDescription() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Characters (not bytes) of the text.
    std::size_t getStringLength() const { return characterCount(text_); }
    // Characters of a UTF-8 text (a broken sequence counts as one).
    static std::size_t characterCount(const std::string& text);

    Type getLabelType() const { return type_; }
    void setTTFConfig(const TTFConfig& config);
    TTFConfig getTTFConfig() const { return {font_, fontSize_}; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return font_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    void setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return font_; }
    // The font (file or name) and size whatever the type.
    const std::string& getFontName() const { return font_; }
    float getFontSize() const { return fontSize_; }
    void setFontSize(float size);

    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    void enableOutline(const Color4B& color, int size = -1);
    void enableShadow(const Color4B& color = {0, 0, 0, 128}, const Size& offset = {2, -2},
                      int blur = 0);
    void enableBold() { bold_ = true; }
    void enableUnderline() { underline_ = true; }
    void disableEffect(LabelEffect effect = LabelEffect::ALL);
    float getOutlineSize() const { return outlineSize_; }
    const Color4B& getOutlineColor() const { return outlineColor_; }
    bool isShadowEnabled() const { return shadow_; }
    Size getShadowOffset() const { return shadowOffset_; }
    const Color4B& getShadowColor() const { return shadowColor_; }

    // Lines longer than this wrap (0: no limit).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // A fixed box; a 0 component follows the text. Its width also limits the lines.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setLineBreakWithoutSpace(bool on);
    void setLineHeight(float height);
    float getLineHeight() const;
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return lineSpacing_; }
    void setAlignment(TextHAlignment h) { hAlign_ = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        hAlign_ = h;
        vAlign_ = v;
    }
    void setHorizontalAlignment(TextHAlignment h) { hAlign_ = h; }
    void setVerticalAlignment(TextVAlignment v) { vAlign_ = v; }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    // The laid-out lines.
    const std::vector<std::string>& getLines() const { return lines_; }
    int getStringNumLines() const { return static_cast<int>(lines_.size()); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    bool hasContent() const override { return !text_.empty(); }
    NodePtr clone() const override;

    // Splits a text into lines no wider than `maxWidth` (0: only at line feeds).
    static std::vector<std::string> breakLines(const std::string& text, const std::string& font,
                                               float size, float maxWidth, bool breakWithoutSpace);

  private:
    void relayout();

    Type type_ = Type::SYSTEM;
    std::string text_;
    std::string font_;
    float fontSize_ = 20.f;
    Color4B textColor_{255, 255, 255, 255};
    float outlineSize_ = 0.f;
    Color4B outlineColor_{0, 0, 0, 255};
    bool shadow_ = false;
    Size shadowOffset_;
    Color4B shadowColor_;
    bool bold_ = false;
    bool underline_ = false;
    float maxLineWidth_ = 0.f;
    Size dimensions_;
    bool breakWithoutSpace_ = false;
    float lineHeight_ = 0.f;  // 0: the font's
    float lineSpacing_ = 0.f;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    std::vector<std::string> lines_;
    std::vector<float> lineWidths_;
};

using LabelPtr = std::shared_ptr<Label>;

}  // namespace eng
