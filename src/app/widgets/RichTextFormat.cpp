/*
 * Lays out marked-up text, images and links as child nodes, line by line, within a maximum width.
 * setData clears the old content, parses the markup and passes each item to layoutItem, which ends
 * in addLine for text or placeItem for pictures. Both work at one cursor, offsetX_ and offsetY_,
 * where y starts at 0 and goes negative as lines are added, so the order of the items is the order
 * on screen. With a maximum height the content sits in a scroll view, whose inner container grows
 * as the cursor steps down. The node's own anchor stays at zero, and updatePos works out the
 * wanted anchor from the size of the content.
 */
#include "app/widgets/RichTextFormat.h"

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/tools/BadWords.h"
#include "app/update/GlobalHelpers.h"
#include "app/widgets/RichTextMeasure.h"
#include "engine/base/Log.h"
#include "engine/platform/NativeBridge.h"
#include "engine/scene/Director.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

using richtext::E_ItemType;

namespace {

constexpr eng::Color3B kLinkBlue{0, 0, 255};
constexpr float kUnderlineWidth = 1.f;

// Absent, NaN, infinite, zero and negative values all give the fallback.
float positiveOr(std::optional<float> v, float fallback) {
    return v && std::isfinite(*v) && *v > 0 ? *v : fallback;
}

float screenWidth() {
    return eng::Director::getInstance()->getVisibleSize().width;
}

// Whether the text has more than `limit` characters, counting no further than needed.
bool moreCharsThan(std::string_view text, double limit) {
    std::size_t n = 0;
    // Steps by the length of each character's first byte, so a multi-byte character counts once.
    for (std::size_t at = 0; at < text.size(); at += richtext::charLength(text[at])) {
        if (static_cast<double>(++n) > limit) return true;
    }
    return false;
}

// The most characters a line can take at a size: floor(2 * width / size), at least one.
std::size_t lineCapacity(float maxWidth, float size) {
    // Allows half the font size per character: width 300 at size 24 gives 600 / 24 = 25. A
    // quotient that is not finite or is below 1 gives 1, so a line can always take something, and
    // the upper bound keeps the cast in range.
    double cap = std::floor(2.0 * maxWidth / size);
    if (!std::isfinite(cap) || cap < 1) return 1;
    return cap > 1e9 ? static_cast<std::size_t>(1e9) : static_cast<std::size_t>(cap);
}

// A link's event is known by its name only; the bus checks it against its declaration.
void emitLinkEvent(const std::string& event) {
    bus::raise(event, {});
}

void openLinkAddress(const std::string& address) {
    // The address comes from the markup, so it is checked before it is handed to the platform.
    if (!eng::NativeBridge::isWebAddress(address)) {
        eng::logWarn("rich text: not a web address, not opened: " + address);
        return;
    }
    eng::NativeBridge::get().openUrl(address);
}

}  // namespace

std::shared_ptr<RichTextFormat> RichTextFormat::create(const Config& config) {
    return std::make_shared<RichTextFormat>(config);
}

std::shared_ptr<RichTextFormat> RichTextFormat::create(float fontSize,
                                                       std::optional<float> maxWidth,
                                                       std::optional<float> maxHeight,
                                                       std::optional<float> lineHeight,
                                                       std::optional<float> sectionHeight,
                                                       std::optional<eng::Color3B> defaultColor) {
    return create(Config{fontSize, maxWidth, maxHeight, lineHeight, sectionHeight, defaultColor});
}

// Unusable settings are dropped here: a line height that is not finite counts as unset, and a
// missing or NaN width becomes the screen's. A maximum height of 0 means no scroll view, which
// later code tests through scrollView_.
RichTextFormat::RichTextFormat(const Config& config)
    : fontSize_(config.fontSize),
      defaultColor_(config.defaultColor.value_or(eng::Color3B::white())),
      lineHeight_(config.lineHeight && std::isfinite(*config.lineHeight) ? config.lineHeight
                                                                         : std::nullopt),
      sectionHeight_(config.sectionHeight),
      maxWidth_(config.maxWidth && !std::isnan(*config.maxWidth) ? *config.maxWidth
                                                                 : screenWidth()),
      maxHeight_(positiveOr(config.maxHeight, 0.f)) {
    // Calls the base class directly, because this class's own setAnchorPoint just records the
    // wanted anchor.
    Node::setAnchorPoint({0.f, 0.f});
    setCascadeOpacityEnabled(true);
    root_ = eng::Node::create();
    // Opacity has to cascade at every level between this node and the labels, or fading the whole
    // text would stop on the way.
    root_->setCascadeOpacityEnabled(true);
    if (maxHeight_ > 0) {
        scrollView_ = eng::ScrollView::create();
        scrollView_->setDirection(eng::ScrollView::Direction::VERTICAL);
        scrollView_->setAnchorPoint({0.f, 0.f});
        scrollView_->setContentSize({maxWidth_, maxHeight_});
        scrollView_->setCascadeOpacityEnabled(true);
        // Content hangs down from this node's origin, so the viewport covers y from -maxHeight_ to
        // 0.
        scrollView_->setPosition(0.f, -maxHeight_);
        scrollView_->addChild(root_);
        addChild(scrollView_);
        resetScroll();
    } else {
        addChild(root_);
    }
}

RichTextFormat::~RichTextFormat() = default;

// ---- content

void RichTextFormat::setData(const std::string& markup) {
    clear();
    resetScroll();
    // Kept so that setLineHeight can lay the same markup out again.
    value_ = markup;
    for (const auto& item : richtext::parseData(richtext::decodeBrackets(markup))) {
        layoutItem(item);
    }
    // Must follow the layout, since the position depends on the final width and height.
    updatePos();
}

void RichTextFormat::clear() {
    root_->removeAllChildren();
    offsetX_ = 0.f;
    offsetY_ = 0.f;
    width_ = 0.f;
}

void RichTextFormat::addNode(const eng::NodePtr& node, bool autoScale) {
    if (!node) return;
    eng::Size size = node->getContentSize();
    // A node without height cannot be scaled to the line, as the division below would be by zero.
    if (size.height == 0) return;
    // With a line height of 30, a node of 60 by 40 gets scale 0.75 and takes 45 of the line.
    float scale = autoScale ? getLineHeight() / size.height : 1.f;
    node->setScale(scale);
    placeItem(node, size.width * scale);
}

void RichTextFormat::newLine() {
    stepDown(getLineHeight());
}

// ---- settings

void RichTextFormat::setFont(std::string fontFile) {
    richtext::setGameFont(std::move(fontFile));
}

const std::string& RichTextFormat::getFont() {
    return richtext::gameFont();
}

void RichTextFormat::setDefaultColor(std::optional<eng::Color3B> color) {
    defaultColor_ = color.value_or(eng::Color3B::white());
}

void RichTextFormat::setLineHeight(float height) {
    lineHeight_ = height;
    // A new layout starts with clear, so nodes put in through addNode are removed and have to be
    // added again.
    setData(value_);
}

float RichTextFormat::getSectionHeight() const {
    return positiveOr(sectionHeight_, getLineHeight());
}

void RichTextFormat::setMaxWidth(float width) {
    // Content already laid out keeps its line breaks; the new width counts from the next item
    // placed.
    if (!std::isnan(width)) maxWidth_ = width;
}

void RichTextFormat::enableOutline(eng::Color4B color, float size) {
    // Read when a label is created, so existing labels do not change.
    outline_ = std::make_pair(color, size);
}

// ---- size and position

float RichTextFormat::getH() const {
    // A cursor still at the start means that nothing has been placed. Otherwise the line in
    // progress counts in full: after two steps of 30 the height is 60 + 30 = 90.
    if (offsetX_ == 0 && offsetY_ == 0) return 0.f;
    return -offsetY_ + getLineHeight();
}

void RichTextFormat::setAnchorPoint(eng::Vec2 anchor) {
    anchor_ = anchor;
    updatePos();
}

void RichTextFormat::setPosition(eng::Vec2 position) {
    pos_ = position;
    updatePos();
}

void RichTextFormat::updatePos() {
    float height = scrollView_ ? maxHeight_ : getH();
    // Places the top left corner. For position (100, 100), anchor (0.5, 0.5), width 200 and height
    // 90 the node goes to (0, 145). A scrolling text uses the viewport's height, not the
    // content's.
    Node::setPosition(pos_.x - anchor_.x * width_, pos_.y + (1 - anchor_.y) * height);
}

// ---- layout

void RichTextFormat::layoutItem(const richtext::Item& item) {
    // Used for normal and coloured text. A link's content is left as written, since it may be the
    // very address to open.
    auto filtered = [&](const std::string& text) {
        return convertBadWords_ && !text.empty() ? tools::changeContainBadWords(text) : text;
    };
    switch (item.type) {
        case E_ItemType::NormalText: {
            addMsg(filtered(item.content), Run{defaultColor_, fontSize_});
            break;
        }
        case E_ItemType::ColorText: {
            auto c = richtext::parseTextColor(item.attributes, defaultColor_, fontSize_);
            addMsg(filtered(item.content), Run{c.color, c.fontSize});
            break;
        }
        case E_ItemType::AutoImage:
        case E_ItemType::BaseInpng:
            // The last argument is what separates the two kinds: an AutoImage is fitted to the
            // line height, a BaseInpng keeps its own size.
            addImage(item.content, richtext::parseImageScale(item.attributes),
                     item.type == E_ItemType::AutoImage);
            break;
        case E_ItemType::LinkText:
            addMsg(item.content, linkRun(item));
            break;
        case E_ItemType::LineText: {
            auto lc = richtext::parseLineColor(item.attributes);
            addMsg(item.content, Run{lc.textColor, lc.fontSize.value_or(fontSize_), lc.outlineColor,
                                     lc.outlineWidth});
            break;
        }
    }
}

RichTextFormat::Run RichTextFormat::linkRun(const richtext::Item& item) const {
    auto pragmas = richtext::parseLinkPragmas(item.attributes);
    const bool web = richtext::looksLikeWebAddress(item.content);
    Run run;
    run.link = true;
    // A colour in the markup comes first, then blue for a web address, then the default colour.
    run.color = pragmas.color.value_or(web ? kLinkBlue : defaultColor_);
    run.fontSize = pragmas.fontSize && *pragmas.fontSize > 0 ? static_cast<float>(*pragmas.fontSize)
                                                             : fontSize_;
    // A named event takes precedence over the address: a link with both raises the event and does
    // not open the page. If the event is not allowed, the link gets no click action at all.
    if (pragmas.eventName) {
        std::string event = *pragmas.eventName;
        if (richtext::isLinkEvent(event)) {
            run.click = [event] { emitLinkEvent(event); };
        } else {
            eng::logWarn("rich text: link event not allowed: " + event);
        }
    } else if (web) {
        // Copied because the click can come long after the parsed item has gone.
        std::string address = item.content;
        run.click = [address] { openLinkAddress(address); };
    }
    return run;
}

void RichTextFormat::addMsg(const std::string& text, const Run& run) {
    const auto pieces = *split(text, "\n");
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The first piece continues the current line; each line break in the text then starts a
        // section, whose step may differ from a line's.
        if (i > 0) newSection();
        addLine(pieces[i], run);
    }
}

// Fills the current line from the cursor on and wraps until the text is used up. Each round either
// places some characters or moves to an empty line, where at least one is placed, so the loop
// ends.
void RichTextFormat::addLine(std::string_view text, const Run& run) {
    const float size = run.fontSize;
    const std::size_t capacity = lineCapacity(maxWidth_, size);
    std::string_view rest = text;
    while (true) {
        // A run that could not fit even at half its size per character is not measured.
        bool tooWide = moreCharsThan(rest, 2.0 * maxWidth_ / size);
        if (!tooWide && richtext::getTextWidth(rest, size).width + offsetX_ <= maxWidth_) {
            appendText(std::string(rest), run);
            return;
        }
        // Cutting to the line's capacity first keeps the measuring short for long texts: at
        // capacity 25, a text of 60 characters is measured 25 at most at a time.
        richtext::Prefix cut = richtext::getString(rest, capacity);
        richtext::Prefix fit = richtext::getStrFixToWidth(cut.text, maxWidth_ - offsetX_, size);
        // A line takes at least one character, however wide.
        if (fit.bytes == 0 && offsetX_ == 0) fit = richtext::getString(cut.text, 1);
        appendText(fit.text, run);
        // Advances by bytes, not characters, so a multi-byte character is not split.
        rest.remove_prefix(fit.bytes);
        if (rest.empty()) return;
        newLine();
        ++row_;
    }
}

std::shared_ptr<eng::Label> RichTextFormat::createLabel(const std::string& text,
                                                        const Run& run) const {
    const std::string& font = richtext::gameFont();
    // Without a game font the label falls back to the system font.
    auto label = font.empty() ? eng::Label::createWithSystemFont(text, "", run.fontSize)
                              : eng::Label::createWithTTF(text, font, run.fontSize);
    label->setTextColor(eng::Color4B(run.color, 255));
    if (outline_) label->enableOutline(outline_->first, static_cast<int>(outline_->second));
    // Applied after the general outline so that the run's own one wins; it needs both a colour and
    // a width.
    if (run.outlineColor && run.outlineWidth) {
        label->enableOutline(*run.outlineColor, static_cast<int>(*run.outlineWidth));
    }
    label->setCascadeOpacityEnabled(true);
    return label;
}

void RichTextFormat::appendText(const std::string& text, const Run& run) {
    if (text.empty()) return;
    auto label = createLabel(text, run);
    const eng::Size size = label->getContentSize();
    // The position is that of the label's centre, hence half its width and half the line height.
    label->setPosition(offsetX_ + size.width / 2, offsetY_ - getLineHeight() / 2);
    if (run.link) {
        auto underline = eng::DrawNode::create();
        underline->drawLine({0.f, 0.f}, {size.width, 0.f}, eng::Color4B(run.color, 255),
                            kUnderlineWidth);
        // The underline and the touch area are children of the label, so they move with it and go
        // when clear removes it.
        label->addChild(underline);
        auto area = eng::Widget::create();
        area->setAnchorPoint({0.f, 0.f});
        area->setContentSize(size);
        area->setTouchEnabled(true);
        // A link without an action still gets its underline and touch area.
        if (run.click) {
            area->addClickEventListener([click = run.click](eng::Node*) { click(); });
        }
        label->addChild(area);
    }
    root_->addChild(label);
    offsetX_ += size.width;
    width_ = std::min(width_ + size.width, maxWidth_);
}

void RichTextFormat::addImage(const std::string& name, std::optional<double> scale,
                              bool lineHeightImage) {
    if (name.empty()) return;
    // The name comes from the markup, so it is checked before any sprite is made from it.
    if (!richtext::isResourceImageName(name)) {
        eng::logWarn("rich text: not a packaged image, not shown: " + name);
        return;
    }
    auto sprite = eng::Sprite::create(name);
    const eng::Size size = sprite->getContentSize();
    const bool loaded = sprite->getTexture() && !sprite->getTexture()->isMissing();
    float s = 1.f;
    if (lineHeightImage) {
        // A picture that did not load has no real height to fit to the line, so it is left out. A
        // BaseInpng in the same state is still placed.
        if (!loaded || size.height == 0) return;
        s = getLineHeight() / size.height;
    }
    // A scale in the markup replaces the one computed from the line height.
    if (scale) s = static_cast<float>(*scale);
    sprite->setScale(s);
    sprite->setCascadeOpacityEnabled(true);
    placeItem(sprite, size.width * s);
}

// Images and nodes are never split: one that does not fit the rest of the line goes to the
// next, also from an empty line.
void RichTextFormat::placeItem(const eng::NodePtr& node, float scaledWidth) {
    // On a line of 300 with the cursor at 250, an image 80 wide would end at 330, so it starts the
    // next line at 0.
    if (scaledWidth + offsetX_ > maxWidth_) {
        newLine();
        ++row_;
    }
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(offsetX_ + scaledWidth / 2, offsetY_ - getLineHeight() / 2);
    root_->addChild(node);
    offsetX_ += scaledWidth;
    width_ = std::min(width_ + scaledWidth, maxWidth_);
}

void RichTextFormat::newSection() {
    stepDown(getSectionHeight());
}

// The one place where the cursor goes down; lines and sections differ only in the step. It also
// lets the scroll area grow, so a new kind of break should go through here.
void RichTextFormat::stepDown(float step) {
    offsetX_ = 0.f;
    offsetY_ -= step;
    // Content that still fits leaves the inner container at the viewport's size, as resetScroll
    // set it.
    if (!scrollView_ || getH() <= maxHeight_) return;
    // The content grows downwards; its top stays at the top of the viewport.
    scrollView_->setInnerContainerSize({maxWidth_, getH()});
    // The root has to rise as the container grows: for a viewport of 200 and content of 230 it
    // moves to y = 230, the container's new top.
    root_->setPositionY(scrollView_->getInnerContainerSize().height);
}

void RichTextFormat::resetScroll() {
    if (!scrollView_) return;
    // Undoes the growth caused by earlier, longer content, which would otherwise leave empty space
    // to scroll through.
    scrollView_->setInnerContainerSize({maxWidth_, maxHeight_});
    root_->setPosition(0.f, maxHeight_);
    // New content is shown from its beginning, wherever the old one was scrolled to.
    scrollView_->jumpToTop();
}

}  // namespace fw
