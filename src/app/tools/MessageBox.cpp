/*
 * Builds a dialog around a text whose measured height decides the kind of panel. showBox packs the
 * options into the arguments that onCreate reads back, then places the box and announces it on the
 * bus. onCreate measures the text, builds a plain or a scrolling panel to fit, and puts the text
 * in. The rich-text box shares this whole path and replaces only the steps that make and place the
 * text and the flag that allows an advert.
 */
#include "app/tools/MessageBox.h"

#include <algorithm>

#include "G.h"
#include "app/manager/AdsTools.h"
#include "app/tools/ToolEvents.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

constexpr eng::Color4B kTextColor{0, 0, 0, 255};
constexpr int kAdvertOdds = 100;
constexpr float kRichLineGap = 5.f;

bool fontExists() {
    return eng::FileUtils::getInstance().isFileExist(MessageBox::kFont);
}

}  // namespace

float MessageBox::maxVisibleHeight() {
    static const float height =
        eng::Director::getInstance()->getVisibleSize().height - kScreenMargin;
    return height;
}

MessageBox::MessageBox(std::string name, std::string path)
    : DialogBox(std::move(name), std::move(path)) {}

void MessageBox::onCreate(const EventArgs& args) {
    const auto* given = args.get<Options>(0);
    const Options o = given ? *given : Options{};
    text_ = o.text;
    const float width = o.panelWidth.value_or(kPanelWidth);
    const float fontSize = o.fontSize.value_or(kFontSize);
    // The text is laid out before the dialog is built, because its height decides between the
    // plain and the scrolling panel. Only the height is used; the panel keeps the width asked for.
    Laid laid = layText(o, width, fontSize);
    textNode_ = laid.node;

    const eng::Size panel{width, std::max(laid.size.height, kMinPanelHeight)};
    // On a screen 1280 high the limit is 780: a text of 900 scrolls, with 780 showing, and a text
    // of 120 gets a plain panel of the minimum 200.
    const bool scrolls = panel.height > maxVisibleHeight();
    build(o.title, scrolls ? kScroll : kPanel, o.style.value_or(BtnOkay));
    float visible = panel.height;
    if (auto* scroll = dynamic_cast<eng::ScrollView*>(getInnerPanel()); scroll && scrolls) {
        scroll->setInnerContainerSize(panel);
        visible = maxVisibleHeight();
    }
    setInnerSize(width, visible);
    if (eng::Layout* inner = getInnerPanel()) {
        // The centre is that of the full panel, not of the visible part: in a scrolling panel of
        // 900 the text sits at 450. The jump to the top then brings its first lines into view.
        centre(*textNode_, {panel.width / 2, panel.height / 2});
        inner->addChild(textNode_);
        if (auto* scroll = dynamic_cast<eng::ScrollView*>(inner)) scroll->jumpToTop();
    }
    requestAdvert();
}

MessageBox::Laid MessageBox::layText(const Options& o, float width, float fontSize) {
    auto label = fontExists() ? eng::Label::createWithTTF(o.text, kFont, fontSize)
                              : eng::Label::createWithSystemFont(o.text, "", fontSize);
    label->setTextColor(kTextColor);
    // Lets a line break inside a run without spaces, as Chinese text needs.
    label->setLineBreakWithoutSpace(true);
    label->setMaxLineWidth(width);
    eng::Size size = label->getContentSize();
    if (size.width > width) {
        // A height of 0 leaves the height free to grow with the wrapped lines, so the size has to
        // be read again.
        label->setDimensions(width, 0);
        size = label->getContentSize();
    }
    return {label, size};
}

void MessageBox::centre(eng::Node& text, eng::Vec2 at) {
    text.setAnchorPoint({0.5f, 0.5f});
    text.setPosition(at);
}

void MessageBox::requestAdvert() {
    const tools::AdMarks& marks = tools::adMarks();
    // One advert mark already set is enough to skip the request, and isShowNative then stays as it
    // was.
    if (!advertFlag() || marks.nativeAdsTime || marks.bannerAdsTime || marks.isHaveInnerAds) return;
    tools::playNativeAds(kAdvertOdds);
    isShowNative = true;
}

// As the template's body is in this source file, only the two show functions below can instantiate
// it; a box class elsewhere needs its own way in.
template <class Box>
std::shared_ptr<Box> MessageBox::showBox(Callback callback, eng::Node* parent, Options options) {
    eng::Director* director = eng::Director::getInstance();
    eng::Node* host = parent ? parent : director->getRunningScene();
    if (!host) return nullptr;
    auto box = ViewBase::make<Box>(kViewName, Box::kPath, EventArgs::of(std::move(options)));
    box->callback = std::move(callback);
    if (parent) {
        box->setPosition(0, 0);
        parent->addChild(box, kParentDepth);
    } else {
        const eng::Size screen = director->getVisibleSize();
        // The visible area need not begin at (0, 0), so its origin is added. On a 720 by 1280
        // screen with origin (0, 0) the box lands at (360, 720).
        box->setPosition(director->getVisibleOrigin() +
                         eng::Vec2{screen.width / 2, screen.height / 2 + kRaise});
        host->addChild(box, kSceneDepth);
    }
    bus::notify(kHideInfo);
    return box;
}

std::shared_ptr<MessageBox> MessageBox::show(Callback callback, eng::Node* parent,
                                             const std::string& text, const Title& title,
                                             std::optional<int> style,
                                             std::optional<float> fontSize,
                                             std::optional<float> panelWidth) {
    return showBox<MessageBox>(std::move(callback), parent,
                               Options{text, title, style, fontSize, panelWidth});
}

// ---- the rich-text box

std::shared_ptr<MessageBoxEx> MessageBoxEx::show(Callback callback, eng::Node* parent,
                                                 const std::string& markup, const Title& title,
                                                 std::optional<int> style,
                                                 std::optional<float> fontSize,
                                                 std::optional<float> panelWidth) {
    return showBox<MessageBoxEx>(std::move(callback), parent,
                                 Options{markup, title, style, fontSize, panelWidth});
}

MessageBox::Laid MessageBoxEx::layText(const Options& o, float width, float fontSize) {
    auto rich = RichTextFormat::create(fontSize, width, 0.f, fontSize + kRichLineGap, std::nullopt,
                                       eng::Color3B{0, 0, 0});
    rich->setAnchorPoint({0.5f, 0.5f});
    // The font is set on the class, not on this text, and before setData, so that it is in place
    // when the markup is handed over. The size is read only after that.
    if (fontExists()) RichTextFormat::setFont(kFont);
    rich->setData(o.text);
    return {rich, {rich->getRaleW(), rich->getH()}};
}

void MessageBoxEx::centre(eng::Node& text, eng::Vec2 at) {
    // The cast holds because this class's layText is what makes the node, and it has already set
    // the anchor to the middle.
    static_cast<RichTextFormat&>(text).setPosition(at);
}

}  // namespace fw
