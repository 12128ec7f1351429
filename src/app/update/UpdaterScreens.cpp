/*
 * Builds the updater's nodes on the running scene and keeps only weak pointers to them, so the
 * scene owns what is shown and a removed node simply reads as absent. Progress normally arrives as
 * a command: emit wraps it in a JSON event, the listener added by loadUI passes it to onCommand,
 * and that writes to the progress line. Sizes are worked out in design units, so getRunningScene
 * applies the design resolution before anything is placed. The listener captures this object,
 * which is why the destructor removes it.
 */
#include "app/update/UpdaterScreens.h"

#include <algorithm>
#include <cmath>

#include "G.h"
#include "Log.h"
#include "app/update/GlobalHelpers.h"
#include "config/DisplayConfig.h"
#include "config/NetConfig.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrame.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture.h"
#include "engine/ui/Widget.h"

namespace fw {

namespace {

constexpr float kDesignW = DisplayConfig::kDesignWidth;
constexpr float kDesignH = DisplayConfig::kDesignHeight;
constexpr int kBoxDepth = 9999;
constexpr int kBandDepth = 999;
constexpr float kBoxMinTextHeight = 200.f;
constexpr float kBoxFrameHeight = 292.f;
constexpr float kBoxTextWidth = 594.f;
constexpr const char* kBoxLabel = "tipText";
constexpr const char* kBoxOk = "btnOk";

eng::Director& director() {
    return *eng::Director::getInstance();
}

// Accepts a null parent, so callers can pass updateScreen() straight in. A missing screen and a
// missing child both give null.
eng::Node* child(eng::Node* n, const char* path) {
    return n ? getChildByWalkName(*n, path) : nullptr;
}

eng::NodePtr named(const std::string& name) {
    auto n = eng::Node::create();
    n->setName(name);
    return n;
}

}  // namespace

UpdaterScreens::UpdaterScreens() = default;

UpdaterScreens::~UpdaterScreens() {
    removeEventListener();
}

eng::Scene& UpdaterScreens::getRunningScene() {
    // Applied on every call, not just when a scene is made, so a changed frame size is picked up
    // before new nodes are laid out.
    applyDesignResolution();
    eng::Director& d = director();
    if (!d.getRunningScene()) d.runWithScene(eng::Scene::create("updater"));
    return *d.getRunningScene();
}

void UpdaterScreens::applyDesignResolution() {
    eng::Director& d = director();
    eng::Size frame = d.getFrameSize();
    // A frame without a size would lead to a division by zero below, so the previous resolution is
    // kept.
    if (frame.width <= 0 || frame.height <= 0) return;
    // The flag is set here and never cleared. With a design of 750 by 1334, a frame of 1080 by
    // 2340 has ratio 2.17 against 1.78, so the width stays 750 and the height becomes 2340 * 750 /
    // 1080 = 1625. A frame of 1536 by 2048 has ratio 1.33, so the height stays 1334 and the width
    // becomes 1000.5, unless the flag was set earlier.
    if (frame.height / frame.width > kDesignH / kDesignW) fixedWidth_ = true;
    if (fixedWidth_) {
        d.setDesignResolutionSize(kDesignW, frame.height * kDesignW / frame.width,
                                  eng::ResolutionPolicy::NoBorder);
    } else {
        d.setDesignResolutionSize(frame.width * kDesignH / frame.height, kDesignH,
                                  eng::ResolutionPolicy::NoBorder);
    }
    eng::Size design = d.getDesignResolutionSize();
    // This runs with each getRunningScene, so the size is logged only when it differs from the
    // last one logged.
    if (design.width != loggedDesign_.width || design.height != loggedDesign_.height) {
        loggedDesign_ = design;
        log("LaunchUpdater: design size", design.width, design.height,
            fixedWidth_ ? "FIXED_WIDTH" : "FIXED_HEIGHT");
    }
}

void UpdaterScreens::clearScene() {
    getRunningScene().removeAllChildren();
    ui_.reset();
}

void UpdaterScreens::showStartImage() {
    eng::Scene& scene = getRunningScene();
    auto image = eng::Sprite::create(kStartImage);
    image->setName(kStartImage);
    // Without its art the placeholder still covers the design size.
    if (image->getContentSize().width <= 0) image->setContentSize({kDesignW, kDesignH});
    scene.addChild(image);
    // Must be set before adaptiveView, which finds the image through this pointer to scale and
    // centre it.
    splash_ = image;
    adaptiveView();
}

// Only an iPhone with a ratio above 2.1 loses the band: a window of 750 by 1625 has ratio 2.17 and
// is laid out 1565 high. The width test keeps the division valid.
float UpdaterScreens::layoutHeight() const {
    eng::Size win = director().getWinSize();
    bool tall = eng::platform::target() == eng::platform::kIPhone && win.width > 0 &&
                win.height / win.width > kTallIphoneRatio;
    return tall ? win.height - kTallIphoneBand : win.height;
}

void UpdaterScreens::loadUI() {
    eng::Scene& scene = getRunningScene();
    eng::Size win = director().getWinSize();
    float h = layoutHeight();
    if (h < win.height) {
        auto band = eng::LayerColor::create({0, 0, 0, 255}, win.width, kTallIphoneBand);
        band->setName("topBand");
        // The band starts where the laid-out height ends and fills the strip above it. Its depth
        // keeps it over the update screen, which is added at the default depth.
        band->setPosition(0, h);
        scene.addChild(band, kBandDepth);
    }
    eng::NodePtr ui;
    try {
        ui = eng::LayoutLoader::createNode(kUpdateLayout);
    } catch (const eng::LayoutError& e) {
        log_error("LaunchUpdater:", e.what());
        // A layout that fails to load is replaced by an empty node. Lookups of its children then
        // give null and the progress methods do nothing, so the road can go on without the art.
        ui = named("update");
    }
    ui->setContentSize({win.width, h});
    // The layout pass works from the node's content size, so that size has to be set first.
    eng::LayoutComponent::doLayout(*ui);
    ui->setAnchorPoint({0.5f, 0.5f});
    ui->setPosition(win.width / 2, h / 2);
    scene.addChild(ui);
    ui_ = ui;
    // The bar stays hidden while only a message is shown; hideLoading(true) brings it back.
    if (auto* barBg = child(ui.get(), "progress.bg")) barBg->setVisible(false);
    showMessage(G::NetConfig().GAME_FOR_IOS_REVIEW ? "正在连接网络…" : "正在检测更新…");
    // A second loadUI does not double the listener, because addEventListener drops the old one
    // first.
    addEventListener();
}

void UpdaterScreens::loadUIFunc() {
    clearScene();
    if (!ui_.lock()) loadUI();
    splash_.reset();
}

void UpdaterScreens::removeUpdateScreen() {
    if (auto ui = ui_.lock()) ui->removeFromParent();
    ui_.reset();
}

void UpdaterScreens::showMessage(const std::string& text) {
    // The cast of a null pointer is null, so a missing screen, a missing node and a node of
    // another type all end here without effect.
    if (auto* num = dynamic_cast<eng::Text*>(child(updateScreen(), "progress.num"))) {
        num->setString(text);
    }
}

void UpdaterScreens::showProgress(double percent, bool downloading) {
    if (auto* per = dynamic_cast<eng::LoadingBar*>(child(updateScreen(), "progress.bg.per"))) {
        // The bar takes the percent with its fraction while the text drops it: 45.9 fills the bar
        // to 45.9 and reads 45.
        per->setPercent(static_cast<float>(percent));
    }
    const char* format = downloading ? "正在下载：" : "正在更新：";
    if (G::NetConfig().GAME_FOR_IOS_REVIEW) format = "正在加载：";
    showMessage(format + std::to_string(static_cast<long long>(percent)) + "％");
}

// The argument is the wanted visibility, so true shows the three nodes and false hides them,
// whatever the method's name suggests.
void UpdaterScreens::hideLoading(bool visible) {
    for (const char* path : {"progress.bg", "progress.bg.per", "progress.num"}) {
        if (auto* n = child(updateScreen(), path)) n->setVisible(visible);
    }
}

std::string UpdaterScreens::progressText() const {
    auto* num = dynamic_cast<eng::Text*>(child(updateScreen(), "progress.num"));
    return num ? num->getString() : std::string();
}

float UpdaterScreens::progressPercent() const {
    auto* per = dynamic_cast<eng::LoadingBar*>(child(updateScreen(), "progress.bg.per"));
    return per ? per->getPercent() : 0.f;
}

bool UpdaterScreens::loadingVisible() const {
    auto* bg = child(updateScreen(), "progress.bg");
    auto* num = child(updateScreen(), "progress.num");
    return bg && bg->isVisible() && num && num->isVisible();
}

// ---- tip box

void UpdaterScreens::popTipMsgBox(const std::string& text, std::function<void()> ok) {
    eng::Scene& scene = getRunningScene();
    eng::NodePtr box;
    try {
        box = eng::LayoutLoader::createNode(kBoxLayout);
    } catch (const eng::LayoutError& e) {
        log_error("LaunchUpdater:", e.what());
        box = named("dlgbox");
    }
    box->setAnchorPoint({0.5f, 0.5f});
    scene.addChild(box, kBoxDepth);
    // boxCount recognises boxes by this property, so it also counts one built from the fallback
    // node.
    box->setProp("tipBox", true);

    if (auto* title = box->getChildByName("title")) {
        title->addChild(eng::Sprite::create("denglu/dlgbox/title.png"));
    }
    auto label = eng::Label::createWithTTF(text, "fonts/ziti.ttf", 32);
    label->setName(kBoxLabel);
    label->setTextColor({0, 0, 0, 255});
    // The wrap width must be set before the label's height is read below, since the number of
    // lines decides that height.
    label->setMaxLineWidth(kBoxTextWidth);
    label->setAnchorPoint({0.5f, 0.5f});
    box->addChild(label, 1);

    // The box grows with its text, from a least height.
    float width = box->getContentSize().width;
    // A text 120 high is raised to 200 and gives a box of 492; a text 300 high gives 592.
    float height = std::max(label->getContentSize().height, kBoxMinTextHeight) + kBoxFrameHeight;
    box->setContentSize({width, height});
    eng::LayoutComponent::doLayout(*box);
    if (auto* content = box->getChildByName("content")) {
        eng::Size cs = content->getContentSize();
        eng::Vec2 at = content->getPosition();
        eng::Vec2 anchor = content->getAnchorPoint();
        // Finds the centre of the content node whatever its anchor. With size 600 by 200 at (75,
        // 100), anchor (0, 0) gives (375, 200), while anchor (0.5, 0.5) gives the position itself.
        // It follows doLayout because that pass may move or resize the node.
        label->setPosition(at.x + cs.width * (0.5f - anchor.x),
                           at.y + cs.height * (0.5f - anchor.y));
    }
    eng::Size win = director().getWinSize();
    box->setPosition(win.width / 2, win.height / 2);

    auto button = eng::Button::create("denglu/dlgbox/btn_okay.png", "denglu/dlgbox/btn_okay-.png",
                                      {}, eng::Widget::TextureResType::PLIST);
    button->setName(kBoxOk);
    // The box owns the button and the button owns this handler, so a strong pointer here would
    // form a cycle and keep the box alive.
    std::weak_ptr<eng::Node> weakBox = box;
    button->addClickEventListener([weakBox, ok = std::move(ok)](eng::Node*) {
        if (auto b = weakBox.lock()) b->removeFromParent();
        if (ok) ok();
    });
    if (auto* mid = box->getChildByName("btnMid")) {
        mid->addChild(button);
    } else {
        box->addChild(button);
    }
    // Only the newest box is remembered; older ones stay on the scene and still count in boxCount.
    box_ = box;
    log("LaunchUpdater: tip box", text);
}

std::size_t UpdaterScreens::boxCount() const {
    // Reads the scene directly, since getRunningScene would create one just to count boxes.
    auto* scene = director().getRunningScene();
    if (!scene) return 0;
    return static_cast<std::size_t>(
        std::count_if(scene->getChildren().begin(), scene->getChildren().end(),
                      [](const eng::NodePtr& n) { return n->propOr<bool>("tipBox", false); }));
}

std::string UpdaterScreens::boxText(const eng::Node& box) const {
    auto* label = dynamic_cast<eng::Label*>(box.getChildByName(kBoxLabel));
    return label ? label->getString() : std::string();
}

// Goes through the event dispatcher rather than calling the handler, so the button's own touch
// handling takes part. The handler takes the box off the scene, so a caller that needs the box
// afterwards must hold its own pointer.
void UpdaterScreens::pressOk(eng::Node& box) {
    auto* button = getChildByWalkName(box, std::string("btnMid.") + kBoxOk);
    if (!button) return;
    // A tap in the middle of the button, as the player would.
    eng::Vec2 at = button->convertToWorldSpace(
        {button->getContentSize().width / 2, button->getContentSize().height / 2});
    auto& events = director().getEventDispatcher();
    events.touchBegan(0, at);
    events.touchEnded(0, at);
}

// ---- command event

void UpdaterScreens::emit(const std::string& cmd, const eng::Json& arg) {
    eng::Json event = {{"_cmd", cmd}, {"_data", eng::Json::array({arg})}};
    // The event carries the address of a local value, so a listener must read it during the
    // dispatch and must not keep it.
    director().getEventDispatcher().dispatchCustomEvent(kCommandEvent, &event);
}

void UpdaterScreens::addEventListener() {
    removeEventListener();
    listenerDirector_ = &director();
    listener_ = listenerDirector_->getEventDispatcher().addCustomListener(
        kCommandEvent, [this](const eng::CustomEvent& e) {
            if (e.userData) onCommand(*static_cast<const eng::Json*>(e.userData));
        });
}

void UpdaterScreens::removeEventListener() {
    // The id belongs to the dispatcher of the director it was registered with. If that director is
    // no longer the current one, its pointer is not followed and the id is just forgotten.
    if (listener_ && listenerDirector_ == eng::Director::peekInstance()) {
        listenerDirector_->getEventDispatcher().removeCustomListener(listener_);
    }
    listener_ = 0;
    listenerDirector_ = nullptr;
}

void UpdaterScreens::onCommand(const eng::Json& event) {
    std::string cmd = eng::json::getString(event, "_cmd");
    const eng::Json& data = event.contains("_data") ? event["_data"] : eng::Json();
    // Takes the first element of the array that emit builds; a missing or empty array gives a null
    // argument.
    eng::Json arg = data.is_array() && !data.empty() ? data[0] : eng::Json();
    if (cmd == "progress") {
        // Here progress is a fraction: 0.457 becomes 45.7 and then 45. An argument that is no
        // number leaves the display as it was.
        if (arg.is_number()) showProgress(std::floor(arg.get<double>() * 100), false);
        return;
    }
    if (cmd != "updateApk") return;
    // Percents may come as text or as a number; both 37 and "37" end up as the text 37, which is
    // parsed in the last branch.
    std::string state = arg.is_string() ? arg.get<std::string>() : arg.dump();
    if (state == "begin") {
        showMessage("开始下载...");
    } else if (state == "end") {
        showMessage("下载完毕...");
        auto& files = eng::FileUtils::getInstance();
        std::string up = files.getWritablePath() + "up/";
        if (files.isDirectoryExist(up)) files.removeDirectory(up);
    } else if (state == "error") {
        showMessage("请检查是否开启存储权限...");
    } else if (state == "md5Error") {
        showMessage("md5检验出错...");
    } else {
        char* end = nullptr;
        double v = std::strtod(state.c_str(), &end);
        // When strtod reads no number it leaves end at the start of the text, and the progress is
        // then shown as 0.
        showProgress(end && end != state.c_str() ? v : 0, true);
    }
}

// ---- layout

void UpdaterScreens::adaptiveView() {
    eng::Size win = director().getWinSize();
    if (auto* image = startImage()) {
        // The start image is stretched on each axis separately to fill the window. The background
        // of the update screen below takes the larger of both ratios instead, so it covers the
        // area undistorted and may overlap the edges: 750 by 1565 over 750 by 1334 gives 1.17.
        image->setScale(win.width / kDesignW, win.height / kDesignH);
        image->setPosition(win.width / 2, win.height / 2);
    }
    if (auto* ui = updateScreen()) {
        float h = layoutHeight();
        ui->setPosition(win.width / 2, h / 2);
        if (auto* bg = ui->getChildByName("bg"))
            bg->setScale(std::max(win.width / kDesignW, h / kDesignH));
    }
}

void UpdaterScreens::showFadeOnTop(const std::string& text, float seconds) {
    log("LaunchUpdater: notice", text, seconds);
}

}  // namespace fw
