// The rich-text label: a text in the markup of RichTextMarkup.h (colour runs, images, links,
// outlined runs) laid out line by line from the label's top-left corner downwards, wrapping
// at a maximum width by the measured width of the text. Lines break between any two
// characters; every line takes at least one character or image, however narrow the width.
//
// The label keeps its own position and anchor: the anchor is taken against the laid-out
// text, so (0, 0) puts the text's bottom-left corner at the position and (0.5, 0.5) centres
// the text on it. Use the label's own setPosition / setAnchorPoint for that.
//
// Put texts from outside into markup through escape(); links only emit the events of
// richtext::linkEvents() or open well-formed web addresses, and images come from the package.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/widgets/RichTextMarkup.h"
#include "engine/scene/Node.h"

namespace eng {
class ScrollView;
class Label;
}  // namespace eng

namespace fw {

class RichTextFormat : public eng::Node {
  public:
    // A field left out takes its default: maxWidth the screen's width, maxHeight 0 (no
    // scrolling, no height limit), lineHeight the font size, sectionHeight the line height,
    // defaultColor white.
    struct Config {
        float fontSize = 20.f;
        std::optional<float> maxWidth;
        std::optional<float> maxHeight;
        std::optional<float> lineHeight;
        std::optional<float> sectionHeight;
        std::optional<eng::Color3B> defaultColor;
    };

    static std::shared_ptr<RichTextFormat> create(const Config& config);
    static std::shared_ptr<RichTextFormat> create(
        float fontSize, std::optional<float> maxWidth = std::nullopt,
        std::optional<float> maxHeight = std::nullopt,
        std::optional<float> lineHeight = std::nullopt,
        std::optional<float> sectionHeight = std::nullopt,
        std::optional<eng::Color3B> defaultColor = std::nullopt);

    explicit RichTextFormat(const Config& config);
    ~RichTextFormat() override;
    std::string_view getDescription() const override { return "RichTextFormat"; }

    // A text as it shows when put into markup (see richtext::escape).
    static std::string escape(std::string_view plain) { return richtext::escape(plain); }

    // ---- content
    // Replaces the content with the markup laid out, and places the label.
    void setData(const std::string& markup);
    const std::string& getData() const { return value_; }
    // Removes every item and goes back to the top-left corner (the line count stays).
    void clear();
    // Appends a node like an image (autoScale: scaled to the line height); a node of zero
    // height is ignored.
    void addNode(const eng::NodePtr& node, bool autoScale);
    // Goes on at the start of the next line.
    void newLine();

    // ---- settings (for the next layout, except setLineHeight)
    // The font file of every rich-text label (empty: the system font).
    static void setFont(std::string fontFile);
    static const std::string& getFont();
    void setDefaultColor(std::optional<eng::Color3B> color = std::nullopt);
    eng::Color3B getDefaultColor() const { return defaultColor_; }
    void setFontSize(float size) { fontSize_ = size; }
    float getFontSize() const { return fontSize_; }
    // Lays the stored text out again at once.
    void setLineHeight(float height);
    float getLineHeight() const { return lineHeight_.value_or(fontSize_); }
    float getSectionHeight() const;
    void setMaxWidth(float width);
    float getMaxWidth() const { return maxWidth_; }
    float getMaxHeight() const { return maxHeight_; }
    // Every text piece laid out afterwards gets this outline.
    void enableOutline(eng::Color4B color, float size);
    // Untagged and colour runs pass through the bad-word filter before layout.
    void setConvertBadWords(bool on) { convertBadWords_ = on; }

    // ---- size and position
    // The laid-out width: the widths of every item since the last clear, capped at maxWidth.
    float getRaleW() const { return width_; }
    // The laid-out height (0 for nothing laid out).
    float getH() const;
    // Lines: 1 plus the wraps since creation (line feeds do not count).
    int getRowNum() const { return row_; }
    // Where the next item would go: x on the current line and the line's top, from the
    // label's top-left corner.
    eng::Vec2 getLastLinePos() const { return {offsetX_, offsetY_}; }
    void setAnchorPoint(eng::Vec2 anchor);
    eng::Vec2 getAnchorPoint() const { return anchor_; }
    void setPosition(eng::Vec2 position);
    void setPosition(float x, float y) { setPosition(eng::Vec2{x, y}); }
    void setPositionX(float x) { setPosition({x, pos_.y}); }
    void setPositionY(float y) { setPosition({pos_.x, y}); }
    eng::Vec2 getPosition() const { return pos_; }
    float getPositionX() const { return pos_.x; }
    float getPositionY() const { return pos_.y; }

    // The node holding every laid-out item.
    eng::Node* getRoot() const { return root_.get(); }
    // The scroll view of a label with a maximum height; null otherwise.
    eng::ScrollView* getScrollView() const { return scrollView_.get(); }

  private:
    struct Run {
        eng::Color3B color;
        float fontSize = 0.f;
        std::optional<eng::Color4B> outlineColor;
        std::optional<float> outlineWidth;
        std::function<void()> click;  // links only
        bool link = false;
    };

    void layoutItem(const richtext::Item& item);
    void addMsg(const std::string& text, const Run& run);
    void addLine(std::string_view text, const Run& run);
    void appendText(const std::string& text, const Run& run);
    void addImage(const std::string& name, std::optional<double> scale, bool lineHeightImage);
    void placeItem(const eng::NodePtr& node, float scaledWidth);
    void newSection();
    void stepDown(float step);
    void resetScroll();
    void updatePos();
    std::shared_ptr<eng::Label> createLabel(const std::string& text, const Run& run) const;
    Run linkRun(const richtext::Item& item) const;

    eng::NodePtr root_;
    std::shared_ptr<eng::ScrollView> scrollView_;
    float fontSize_;
    eng::Color3B defaultColor_ = eng::Color3B::white();
    std::optional<float> lineHeight_;
    std::optional<float> sectionHeight_;
    float maxWidth_;
    float maxHeight_;
    float offsetX_ = 0.f;
    float offsetY_ = 0.f;
    float width_ = 0.f;
    int row_ = 1;
    std::string value_;
    eng::Vec2 pos_;
    eng::Vec2 anchor_;
    std::optional<std::pair<eng::Color4B, float>> outline_;
    bool convertBadWords_ = false;
};

using RichTextFormatPtr = std::shared_ptr<RichTextFormat>;

}  // namespace fw
