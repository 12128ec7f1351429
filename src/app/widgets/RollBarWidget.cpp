/*
 * Builds a marquee bar around a RollWidget strip and keeps the strip supplied with lines. The roll
 * model picks the build: one line inside the layout's own text area, or a clipped panel of lines
 * whose items dressItem puts over background copies. The strip reports its state to onStripState,
 * which asks the callback for lines when they run low; the answer travels through
 * setRollBarMessage back to the strip. An image set with setType affects only messages handed over
 * afterwards.
 */
#include "app/widgets/RollBarWidget.h"

#include <algorithm>
#include <cctype>

#include "app/tools/HeadIcon.h"
#include "engine/base/ErrorTrap.h"
#include "engine/scene/Director.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutLoader.h"

namespace fw {

namespace {

constexpr const char* kLayout = "viewRes/marqueeNode.csb";
constexpr const char* kLayout7 = "viewRes/marqueeNode7.csb";
constexpr const char* kItemCopy = "barCopy";
constexpr int kOwnLayoutKind = 7;
const eng::Color4B kOutline{115, 11, 0, 255};

bool hasText(const std::string& s) {
    // The character is taken as unsigned because isspace is undefined for negative values, which
    // UTF-8 bytes can be where char is signed.
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return !std::isspace(c); });
}

}  // namespace

std::shared_ptr<RollBarWidget> RollBarWidget::create(Options options) {
    auto bar = std::make_shared<RollBarWidget>();
    bar->options_ = std::move(options);
    if (bar->options_.rollModel == 1)
        bar->buildMulti();
    else
        bar->buildSingle();
    return bar;
}

RollBarWidget::Parts RollBarWidget::initView(const Options& options) const {
    // Kind 7 falls back to the common layout when its own file does not exist.
    const bool own = options.uiType == kOwnLayoutKind && eng::LayoutLoader::exists(kLayout7);
    Parts parts;
    try {
        parts.root = eng::LayoutLoader::createNode(own ? kLayout7 : kLayout);
    } catch (const eng::LayoutError& e) {
        eng::reportError("marquee", e.what());
        // The empty result has a null root, so callers test the pointers before they use them.
        return {};
    }
    parts.background = dynamic_cast<eng::ImageView*>(parts.root->findDescendant("Image_254"));
    if (!parts.background) return parts;
    parts.textArea = parts.background->getChildByName("Panel_1");
    parts.head = parts.background->getChildByName("head");
    if (auto* mask = dynamic_cast<eng::ImageView*>(parts.background->getChildByName("headmask"))) {
        // Only the mask's picture is wanted, for clipping the avatar later; the node itself must
        // not show.
        mask->setVisible(false);
        parts.maskPath = mask->getTextureFile();
    }
    return parts;
}

void RollBarWidget::buildSingle() {
    Parts parts = initView(options_);
    // Without these parts the bar stays empty and strip_ stays null, which is why later code tests
    // strip_ first.
    if (!parts.root || !parts.background || !parts.textArea) return;
    addChild(parts.root);
    const eng::Size bg = parts.background->getContentSize();
    const eng::Vec2 anchor = parts.background->getAnchorPoint();
    // Cancels the background's anchor: at 0.5 nothing moves, while anchor 0 with a width of 600
    // shifts the root by -300.
    parts.root->setPosition(bg.width * (anchor.x - 0.5f), bg.height * (anchor.y - 0.5f));
    if (auto* area = dynamic_cast<eng::Layout*>(parts.textArea)) area->setClippingEnabled(true);
    const eng::Size size = parts.textArea->getContentSize();
    // The font size follows the panel: a text area 36 high gives size 30.
    strip_ = RollWidget::create(size.height - 6, options_.sysModel, size);
    strip_->setPosition(0, size.height / 2);
    parts.textArea->addChild(strip_);
    strip_->rollStateHandler([this](int state) { onStripState(state); });
}

void RollBarWidget::buildMulti() {
    // Loaded only for the background's size; the copies that show are made in dressItem. If
    // loading fails, the height comes from the gaps alone.
    Parts parts = initView(options_);
    const eng::Size bg = parts.background ? parts.background->getContentSize() : eng::Size{};
    const int n = std::max(options_.lineCount, 1);
    float gap = options_.lineOffsetH.value_or(kDefaultLineGap);
    // Three lines of 40 with a gap of 16 make 120 + 32 = 152, and the visible panel adds a gap
    // above and below, 184.
    const float h = bg.height * static_cast<float>(n) + gap * static_cast<float>(n - 1);
    const float screenWidth = eng::Director::getInstance()->getVisibleSize().width;
    eng::Size stripSize{screenWidth, h};
    eng::Size visible{screenWidth, h + 2 * gap};
    if (options_.showSize) {
        eng::Size show = *options_.showSize;
        if (show.height <= 0) show.height = h;
        // The scale never drops below 1. A wanted height of 304 over 152 gives 2, which also
        // doubles the gap; a wanted height of 100 keeps 1 and the panel clips the rest.
        scale_ = h > 0 ? std::max(show.height / h, 1.f) : 1.f;
        gap *= scale_;
        visible = show;
        stripSize = {show.width, h * scale_};
    }
    auto panel = eng::Layout::create();
    panel->setClippingEnabled(true);
    panel->setContentSize(visible);
    panel->setPosition(-visible.width / 2, -visible.height / 2);
    addChild(panel);
    strip_ = RollWidget::create(kMultiLineFontSize, options_.sysModel, stripSize,
                                RollWidget::MultiLine{n, gap});
    strip_->setPosition(0, visible.height / 2);
    panel->addChild(strip_);
    strip_->rollStateHandler([this](int state) { onStripState(state); });
    // Must come before the strip takes its first message, because an item's label receives the
    // outline only when it is created.
    strip_->enableOutline(kOutline, 1);
    strip_->showItemHandler(
        [this](eng::Node& item, float width, const std::optional<std::string>& avatar) {
            return dressItem(item, width, avatar);
        });
}

float RollBarWidget::dressItem(eng::Node& item, float width,
                               const std::optional<std::string>& avatar) {
    item.setScale(scale_);
    // The strip reuses its items, so the copy is kept on the item as a property and the layout is
    // loaded once per item.
    Parts* copy = item.prop<Parts>(kItemCopy);
    if (!copy) {
        Parts made = initView(options_);
        // Without a usable layout the text still scrolls, with its scaled width and no background.
        // Nothing is stored, so the next use tries again.
        if (!made.root || !made.background || !made.textArea) return width * scale_;
        item.addChild(made.root, -1);
        // The original width is remembered because the background is resized for every message;
        // growing from the current width would add up.
        made.background->setProp("baseWidth", made.background->getContentSize().width);
        item.setProp(kItemCopy, made);
        copy = item.prop<Parts>(kItemCopy);
    }
    const float baseWidth = copy->background->propOr<float>("baseWidth", 0);
    const eng::Size bg = copy->background->getContentSize();
    // The background grows or shrinks by as much as the text differs from the text area: 400 wide
    // with an area of 300 becomes 600 for a text of 500, and 300 for a text of 200.
    const float bgWidth =
        std::max(baseWidth + (width - copy->textArea->getContentSize().width), 0.f);
    copy->background->setContentSize({bgWidth, bg.height});
    // The left edge of the copy's text area, halfway up, lies on the item's origin.
    copy->root->setPosition(0, 0);
    const eng::Size area = copy->textArea->getContentSize();
    const eng::Vec2 edge =
        copy->root->convertToNodeSpace(copy->textArea->convertToWorldSpace({0, area.height / 2}));
    copy->root->setPosition(-edge.x, -edge.y);
    if (copy->head) {
        // A reused item shows no avatar of an earlier message.
        copy->head->setVisible(avatar.has_value());
        if (avatar)
            tools::cacheClippingHeadIcon(copy->head->self(), *avatar, copy->maskPath,
                                         copy->maskPath);
    }
    // The strip uses this width to decide when the item has left and when the next may follow.
    return (bgWidth + kItemExtraWidth) * scale_;
}

void RollBarWidget::onStripState(int state) {
    if (state == RollWidget::kRunning) {
        showView(true);
        return;
    }
    // The callback may answer at once through setRollBarMessage, so dryness is read only after
    // this call.
    refill();
    // Hidden only when the refill brought nothing to show.
    const bool dry = !strip_ || strip_->isDry();
    showView(!(options_.bAutoHide && state == RollWidget::kDry && dry));
}

void RollBarWidget::onEnterTransitionDidFinish() {
    eng::Node::onEnterTransitionDidFinish();
    // Entering counts as running dry: this makes the first request for lines and, with bAutoHide,
    // hides a bar that got none.
    onStripState(RollWidget::kDry);
}

void RollBarWidget::refill() {
    if (options_.callback) options_.callback(options_.sysModel);
}

void RollBarWidget::setRollBarMessage(const eng::Json& lines, const std::string& key) {
    lines_ = lines;
    // Only this copy is decorated; lines_ keeps the messages as they came. With key "content" and
    // image "a.png", "hi" becomes "<image>a.png</image>hi".
    eng::Json list = lines;
    if (type_ == 1 && hasText(key) && list.is_array()) {
        for (eng::Json& m : list) {
            if (!m.is_object() || !m.contains(key) || !m[key].is_string()) continue;
            m[key] = "<image>" + typeImage_ + "</image>" + m[key].get<std::string>();
        }
    }
    if (strip_) strip_->setMsg(list);
}

void RollBarWidget::setType(std::optional<int> type, std::string param) {
    // A type other than 1 keeps the remembered image but stops its use, since setRollBarMessage
    // tests for type 1.
    type_ = type;
    if (!type)
        typeImage_.clear();
    else if (*type == 1)
        typeImage_ = std::move(param);
}

void RollBarWidget::showView(bool show) {
    if (isVisible() != show) setVisible(show);
}

}  // namespace fw
