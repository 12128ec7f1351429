/*
 * Builds a tip on top of a loaded layout: onCreate reads the parameters, then sets up the style
 * node, the text bubble, an optional touch-catching layer and an optional raised node. The steps
 * run in that order because the bubble hangs under the style node found first, and a refused mode
 * must stop before any node is raised. Closing requests from the OK button and from the layer meet
 * in removeSelf, which informs the callback and gives the raised node back before the view leaves
 * its parent. The touch callbacks hold the view weakly, so one that outlives it does nothing.
 */
#include "app/lobby/GuideTipsView.h"

#include <stdexcept>

#include "app/language/TextFill.h"
#include "app/lobby/LobbyTools.h"
#include "app/tools/NodeHelpers.h"
#include "app/tools/NodeTools.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/SpriteFrame.h"
#include "engine/ui/Widget.h"

namespace fw {

namespace {

const RegisterView<GuideTipsView> registration(GuideTipsView::kPath);

constexpr const char* kFont = "fonts/ziti.ttf";
constexpr const char* kRichName = "tipRichText";
// Out of 255, so the gray layer is about 78% opaque.
constexpr std::uint8_t kGrayOpacity = 200;

// The static local makes the load run once per process; its result is remembered, so a failed
// first load is not tried again.
bool sheetLoaded() {
    static const bool loaded =
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(GuideTipsView::kSheet);
    return loaded;
}

// A caller may pass a typed Params, taken whole, or a JSON record. The record can carry only the
// type, mode, text and touch flag, so the callback and the light node stay empty with it. Anything
// that is no object gives the defaults: type 1, mode NONE.
GuideTipsView::Params paramsOf(const EventArgs& args) {
    if (const auto* p = args.get<GuideTipsView::Params>(0)) return *p;
    GuideTipsView::Params p;
    const Json j = args.json(0);
    if (!j.is_object()) return p;
    p.type = static_cast<int>(eng::json::getNumber(j, "type", p.type));
    p.mode = static_cast<int>(eng::json::getNumber(j, "mode", p.mode));
    if (j.contains("des")) p.des = j["des"];
    // The type is checked first because reading another JSON type as bool would throw; such a
    // value leaves the flag false.
    if (j.contains("lightNodeTouchEvent") && j["lightNodeTouchEvent"].is_boolean())
        p.lightNodeTouchEvent = j["lightNodeTouchEvent"].get<bool>();
    return p;
}

void loadButtonImage(eng::Button& button, int state, const std::string& image) {
    using Res = eng::Widget::TextureResType;
    // An empty name is never looked up in the frame cache and goes on as a file name.
    const bool frame =
        !image.empty() && eng::SpriteFrameCache::getInstance().getSpriteFrameByName(image);
    const Res res = frame ? Res::PLIST : Res::LOCAL;
    if (state == 0) {
        button.loadTextureNormal(image, res);
    } else {
        button.loadTexturePressed(image, res);
    }
}

}  // namespace

// True for modes 1 and 2. Modes 3 and 4 close through the layer, and mode 0 has neither layer nor
// OK, so its owner has to call removeSelf.
bool GuideTipsView::closesByOk(int mode) {
    return mode == BLOCK || mode == BLOCK_AND_GRAY;
}

GuideTipsView::GuideTipsView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    sheetLoaded();
}

void GuideTipsView::onCreate(const EventArgs& args) {
    // Comes first because each of the four builders reads params_.
    params_ = paramsOf(args);
    buildStyle();
    buildText();
    buildBlocker();  // refuses an unknown mode: no layer and no light node then
    buildLightNode();
}

void GuideTipsView::buildStyle() {
    eng::Node* ui = getResourceNode();
    style_ = ui ? ui->getChildByName("Node_style") : nullptr;
    if (!style_) return;
    for (const char* hidden : {"Image_tip", "Text_des"}) {
        if (auto* n = style_->getChildByName(hidden)) n->setVisible(false);
    }
    ok_ = style_->getChildByName("Button_ok");
    if (auto* ok = dynamic_cast<eng::Button*>(ok_)) {
        // A tip that blocks the screen and that no tap closes is closed by its OK; every
        // other tip keeps it hidden.
        ok->setVisible(closesByOk(params_.mode));
        // The button sits below this view, so a shared pointer in its listener would form a cycle
        // and keep the view alive. The call passes no touch, so the light node is not hit-tested
        // and the tip closes.
        std::weak_ptr<eng::Node> weak = weak_from_this();
        ok->addClickEventListener([weak](eng::Node*) {
            if (auto self = weak.lock()) static_cast<GuideTipsView&>(*self).removeSelf();
        });
    }
}

void GuideTipsView::buildText() {
    // A number goes in as a double and %d cuts it: 12.7 reads "12元宝". A text is escaped first
    // because the finished sentence is set as markup, then stands where %d was unless it reads as
    // a number.
    if (params_.type == kRewardType) {
        const Json& des = params_.des;
        TextValue amount =
            des.is_number()
                ? TextValue(des.get<double>())
                : TextValue(RichTextFormat::escape(des.is_string() ? des.get<std::string>() : ""));
        text_ = fillPlaceholders(kRewardSentence, {amount});
    } else {
        // Other types take the text as ready markup, unescaped; a number or any other JSON type
        // gives an empty text.
        text_ = params_.des.is_string() ? params_.des.get<std::string>() : std::string();
    }
    // text_ is already set here, so text() answers even when the layout has no style node.
    if (!style_) return;
    eng::Node* bubble = style_->getChildByName("FileNode_1");
    eng::Node* holder = bubble ? bubble->getChildByName("Node_2") : nullptr;
    if (holder) {
        holder->setVisible(true);
        eng::Vec2 at;
        if (auto* t2 = holder->getChildByName("Text_2")) {
            at = t2->getPosition();
            t2->setVisible(false);
        }
        if (auto* t1 = bubble->getChildByName("Text_1")) t1->setVisible(false);
        // The font is set on the class, not on the label, so it has to come before create.
        RichTextFormat::setFont(kFont);
        const float width = params_.type == kRewardType ? 490.f : 580.f;
        auto label = RichTextFormat::create(32, width, std::nullopt, 40.f, std::nullopt,
                                            eng::Color3B::black());
        label->setName(kRichName);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setData(text_);
        label->setPosition(at);
        holder->addChild(label);
    }
    style_->setVisible(true);
    lobby::playThenLoop(bubble, "animation0", "animation1");
}

// Mode 0 leaves the screen beneath usable. Of the others, 2 and 4 darken, 3 and 4 close on touch,
// and 1 only swallows touches under a fully transparent layer.
void GuideTipsView::buildBlocker() {
    const int mode = params_.mode;
    if (mode == NONE) return;
    if (mode < NONE || mode > BLOCK_AND_GRAY_CLOSE) throw std::runtime_error(kBadMode);
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    const bool gray = mode == BLOCK_AND_GRAY || mode == BLOCK_AND_GRAY_CLOSE;
    const bool closes = mode == BLOCK_CLOSE || mode == BLOCK_AND_GRAY_CLOSE;
    auto layer = eng::LayerColor::create({0, 0, 0, gray ? kGrayOpacity : std::uint8_t{0}},
                                         screen.width, screen.height);
    // Shifts the layer by half the screen, for example (-640, -360) on 1280 x 720, which suits a
    // view whose origin lies at the screen's centre.
    layer->setPosition(-screen.width / 2, -screen.height / 2);
    addChild(layer, -1);
    blocker_ = layer;
    listener_ = eng::TouchListener::create();
    listener_->setSwallowTouches(true);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // The same function serves all four touch phases. With a copied light node, a touch that
    // misses asks again on each phase, so the callback can hear false several times for one touch.
    auto toClose = [weak, closes](eng::Touch& t) {
        auto self = weak.lock();
        if (self && closes) static_cast<GuideTipsView&>(*self).removeSelf(&t);
    };
    listener_->onTouchBegan = [toClose](eng::Touch& t) {
        toClose(t);
        // Claims the touch, so its later phases come here too and, with swallowing on, nothing
        // beneath receives it.
        return true;
    };
    listener_->onTouchMoved = toClose;
    listener_->onTouchEnded = toClose;
    listener_->onTouchCancelled = toClose;
    eng::Director::getInstance()->getEventDispatcher().addTouchListenerWithSceneGraphPriority(
        listener_, layer.get());
}

// With the touch flag, a clone is added to this view and the given node stays as it is. Without
// it, the given node itself is raised in its own place and made untouchable until the tip closes.
void GuideTipsView::buildLightNode() {
    eng::NodePtr given = params_.lightNode;
    if (!given) return;
    if (params_.lightNodeTouchEvent) {
        light_ = given->clone();
        addChild(light_);
        placeCopy();
    } else {
        light_ = given;
    }
    if (auto* w = dynamic_cast<eng::Widget*>(light_.get())) {
        w->setTouchEnabled(params_.lightNodeTouchEvent);
        // The clone lets the touch pass on to the blocking layer, whose listener then hit-tests it
        // in removeSelf.
        if (params_.lightNodeTouchEvent) w->setSwallowTouches(false);
    }
    // Global order 1 draws the node above everything left at 0, the layer included; removeSelf
    // sets it back to 0.
    tools::setGlobalZOrder(light_.get(), 1);
}

// Carries the original's position through world space into this view's space: world (700, 400)
// with an unscaled view at (640, 360) gives (60, 40). A node raised in place is left alone.
void GuideTipsView::placeCopy() {
    eng::NodePtr given = params_.lightNode;
    if (!given || !light_ || light_ == given) return;
    const eng::Node* parent = given->getParent();
    const eng::Vec2 world =
        parent ? parent->convertToWorldSpace(given->getPosition()) : given->getPosition();
    light_->setPosition(convertToNodeSpace(world));
}

void GuideTipsView::onEnterTransitionFinish() {
    // The owner places the tip after making it: the copy goes over the node once on screen.
    placeCopy();
}

// The dispatcher is reached only while a director exists; dropping listener_ afterwards makes a
// second call harmless.
void GuideTipsView::onExitTransitionStart() {
    if (listener_ && eng::Director::peekInstance())
        eng::Director::getInstance()->getEventDispatcher().removeTouchListener(listener_);
    listener_.reset();
}

void GuideTipsView::setTexture(const std::string& normalImage, const std::string& pressedImage) {
    auto* ok = dynamic_cast<eng::Button*>(ok_);
    if (!ok) return;
    loadButtonImage(*ok, 0, normalImage);
    loadButtonImage(*ok, 1, pressedImage);
    ok->ignoreContentAdaptWithSize(true);
}

void GuideTipsView::SetStyleOkbtn(bool enabled) {
    if (auto* ok = dynamic_cast<eng::Widget*>(ok_)) ok->setTouchEnabled(enabled);
}

void GuideTipsView::removeSelf(const eng::Touch* touch) {
    // Once closed, the rest of the closing touch (its move and release) asks nothing more.
    if (closed_) return;
    // The callback or removeFromParent may release the last outside reference, so the view holds
    // itself until this method returns.
    auto keep = shared_from_this();
    bool bContains = true;
    if (light_ && params_.lightNodeTouchEvent && touch)
        bContains = tools::hitTestNode(light_.get(), touch->getLocation());
    // Runs before the check below, so the owner also hears of touches that missed.
    if (params_.closeCallBack) params_.closeCallBack(bContains);
    // A touch that missed the light node leaves the tip open with the node still raised.
    if (!bContains) return;
    // These are fixed values, not remembered ones: a given widget ends up touchable and swallowing
    // whatever it was before.
    if (light_) {
        if (auto* w = dynamic_cast<eng::Widget*>(light_.get())) {
            w->setTouchEnabled(true);
            w->setSwallowTouches(true);
        }
        tools::setGlobalZOrder(light_.get(), 0);
    }
    closed_ = true;
    removeFromParent();
}

}  // namespace fw
