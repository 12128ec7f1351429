/*
 * Fills the same poster layout twice with one routine: on screen, and in a fresh copy that is
 * drawn to a file. A share tap goes on only once the QR code has arrived; it writes the file if
 * that is not done yet, shows the touch panel and calls share after kShareDelay. From there the
 * picture goes either to the WeChat share, answered in shareCallBack, or to the photo album
 * through saveImageAndShare. The flags qrArrived_, written_ and saved_ record which of these steps
 * are done.
 */
#include "app/lobby/popui/InviteFriendLayer.h"

#include "G.h"
#include "Log.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/platform/ThirdPlatform.h"
#include "app/tools/Formatting.h"
#include "app/tools/HeadIcon.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/NodeTools.h"
#include "app/tools/OffscreenPicture.h"
#include "app/tools/Utilities.h"
#include "config/NetConfig.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"
#include "mvc/ViewRegistry.h"

namespace fw {

namespace {

const RegisterView<InviteFriendLayer> registration(InviteFriendLayer::kPath);

using Self = std::weak_ptr<eng::Node>;

constexpr auto alive = &eng::aliveAs<InviteFriendLayer>;

// WXSceneTimeline is WeChat's name for moments and WXSceneSession for a chat; a target other than
// kMoments falls back to the chat.
const char* sceneOf(int target) {
    return target == InviteFriendLayer::kMoments ? "WXSceneTimeline" : "WXSceneSession";
}

void show(eng::Node* node, bool on) {
    if (node) node->setVisible(on);
}

// The prompt that offers to open WeChat, on `root` (the running scene when none) at `pos`
// (the screen's centre raised a little when none).
void openSharePrompt(eng::Node* root, std::optional<eng::Vec2> pos) {
    if (!root) root = eng::Director::getInstance()->getRunningScene();
    // The registry is asked first, so an unregistered prompt ends in a log line and createView is
    // not called.
    if (!root || !ViewRegistry::find(InviteFriendLayer::kSharePrompt)) {
        log("no share prompt to show");
        return;
    }
    ViewPtr prompt = G::app().createView(InviteFriendLayer::kSharePrompt);
    prompt->setPosition(pos.value_or(root->convertToNodeSpace(eng::visibleCentre()) +
                                     eng::Vec2{0, InviteFriendLayer::kPromptRaise}));
    root->addChild(prompt, InviteFriendLayer::kPromptDepth);
    prompt->showView();
}

}  // namespace

InviteFriendLayer::InviteFriendLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnShare", [this](const HandlerCall& c) { onBtnShare(c.sender); });
    handle("onBtnClose", [this](const HandlerCall&) { onBtnClose(); });
}

void InviteFriendLayer::onCreate(const EventArgs& args) {
    if (const auto* cb = args.get<ShareDone>(0)) done_ = *cb;
    show(getResourceNode()->getChildByPath("Panel_content.Panel_touch"), false);
    initView(*getResourceNode(), false);
}

std::string InviteFriendLayer::posterFile() const {
    return "up/saveInviteImg" + std::to_string(background_) + ".jpg";
}

// With download set, the close button and both share buttons are hidden to keep them out of the
// picture; the rest is filled alike.
void InviteFriendLayer::initView(eng::Node& root, bool download) {
    eng::Node* content = root.getChildByName("Panel_content");
    if (!content) return;
    show(content->getChildByName("Image_bg1"), true);
    show(content->getChildByName("Button_close"), !download);
    const BaseDataMgr& base = G::MainGame().get<BaseDataMgr>();
    if (eng::Node* head = content->getChildByPath("Panel_head.Image_head")) {
        const tools::ClippedHead clipped =
            tools::cacheClippingHeadIcon(head->self(), base.headurl, kStencil);
        if (clipped.clipNode) clipped.clipNode->setScale(kHeadScale);
    }
    if (auto* name = dynamic_cast<eng::Text*>(content->getChildByName("Text_name")))
        name->setString(tools::subString(base.name, kNameWidth));
    if (eng::Node* place = content->getChildByName("Panel_QRCode")) {
        // The path can arrive after the popup has gone, hence the weak reference. Storing it in
        // the view lets the later call for the copy set the texture at once, since sharing waits
        // for qrArrived_.
        Self weak = weak_from_this();
        auto qr = G::MainGame().get<BaseDataMgr>().getQRCode([weak](const std::string& path) {
            if (auto* v = alive(weak)) {
                v->qrPath_ = path;
                v->qrArrived_ = true;
            }
        });
        if (!qrPath_.empty()) qr->setTexture(qrPath_);
        const eng::Size size = place->getContentSize();
        qr->setPosition(size.width / 2, size.height / 2);
        qr->setScale(kQrScale);
        place->addChild(qr);
    }
    for (const auto& [name, tag] :
         {std::pair{"Button_weixin", kChat}, {"Button_pengyouquan", kMoments}}) {
        eng::Node* button = content->getChildByName(name);
        show(button, !download);
        // The tag carries the share target; onBtnShare reads it back from the tapped button.
        if (button) button->setTag(tag);
    }
}

void InviteFriendLayer::onBtnShare(eng::Widget* button) {
    if (!button) return;
    // A poster drawn before the code arrives would lack it, and written_ would then keep that file
    // from being drawn again.
    if (!qrArrived_) {
        G::app().showFadeOnTop("二维码下载中,请稍候");
        return;
    }
    saveScreenToRenderTexture();
    eng::Node* touch = getResourceNode()->getChildByPath("Panel_content.Panel_touch");
    show(touch, true);
    const int target = button->getTag();
    Self weak = weak_from_this();
    scheduleOnce(
        [weak, target](float) {
            if (auto* v = alive(weak)) v->share(target);
        },
        kShareDelay, kShareDelayKey);
}

void InviteFriendLayer::share(int target) {
    const eng::Json info = {
        {"imgPath", eng::FileUtils::getInstance().getWritablePath() + posterFile()},
        {"nType", sceneOf(target)},
        {"sType", 2}};
    if (G::NetConfig().UseWxNativeShare) {
        Self weak = weak_from_this();
        tools::shareImageToWeixin(info, [weak](const eng::Json& answer) {
            if (auto* v = alive(weak)) v->shareCallBack(answer);
        });
    } else {
        saveImageAndShare();
    }
    show(getResourceNode()->getChildByPath("Panel_content.Panel_touch"), false);
}

void InviteFriendLayer::saveScreenToRenderTexture() {
    // written_ becomes true only when the drawing succeeds, so a failed attempt is repeated at the
    // next tap.
    if (written_) return;
    auto& files = eng::FileUtils::getInstance();
    files.createDirectory(files.getWritablePath() + "up/");
    eng::NodePtr copy = tools::createCSNodeWithEvent(kLayout);
    const eng::Size size = copy->getContentSize();
    copy->setAnchorPoint({0.5f, 0.5f});
    // With the anchor in the middle, this position puts the copy's lower left corner at the
    // origin: a layout of 800 by 600 is placed at 400, 300.
    copy->setPosition(size.width / 2, size.height / 2);
    initView(*copy, true);
    eng::Node* content = copy->getChildByName("Panel_content");
    written_ = content && tools::drawToFile(*this, target_, copy, *content, posterFile());
}

void InviteFriendLayer::shareCallBack(const eng::Json& answer) {
    // An answer that is not an object is taken as the result itself; an object without "result"
    // gives null, which counts as a failed share below.
    const eng::Json result = answer.is_object() ? answer.value("result", eng::Json()) : answer;
    if (result.is_object()) {
        if (done_) done_(std::nullopt);
        closeView();
        return;
    }
    const bool shared = result.is_number() && result.get<double>() == 1;
    G::app().showFadeOnTop(shared ? "分享成功" : "分享失败");
    // A failed share leaves the popup open, so done_ may be called again after another try.
    if (done_) done_(shared);
    if (shared) closeView();
}

void InviteFriendLayer::saveImageAndShare() {
    // Once the album has the picture, later taps only show the prompt, now on the running scene,
    // and save no second copy.
    if (saved_) {
        openSharePrompt(nullptr, std::nullopt);
        return;
    }
    const std::string path = eng::FileUtils::getInstance().getWritablePath() + posterFile();
    Self weak = weak_from_this();
    tools::saveImageToPhoto(path, [weak](int result) {
        InviteFriendLayer* v = alive(weak);
        if (!v) return;
        // Zero means saved; after a failure saved_ stays false and the next tap saves again.
        if (result != 0) {
            G::app().showFadeOnTop("保存失败");
            return;
        }
        openSharePrompt(v, eng::Vec2{0, 0});
        G::app().showFadeOnTop("图片已保存至相册");
        v->saved_ = true;
    });
}

void InviteFriendLayer::onBtnClose() {
    tools::playPressButtonSound();
    closeView();
}

}  // namespace fw
