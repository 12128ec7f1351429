/*
 * Shows the invitation rules as rich text in a scrolling list, with a button that opens the poster
 * view. onCreate() stores the optional callback and fits the list's panel to the text. closeView()
 * plays the closing animation, and only when that ends does the callback run and the view leave
 * its parent.
 */
#include "app/manor/popup/RecruitHelp.h"

#include "G.h"
#include "app/tools/PopupAnimation.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<RecruitHelp> registration(RecruitHelp::kPath);

constexpr const char* kPoster = "app.lobby.popui.InviteFriendLayer";
const eng::Color3B kInk{209, 129, 82};

}  // namespace

const char* RecruitHelp::rulesText() {
    // The estimate's figures depend on one another: 10 apprentices * 20 videos * 0.01 yuan = 2
    // yuan a day. The limits quoted here are display text and enforce nothing.
    return "<color 214,80,40,30>一、直接奖励</color>\n"
           "每邀请一位好友成为您的徒弟，徒弟累计贡献达到<color 230,60,40>1元</color>后，"
           "您就能领取<color 230,60,40>1元</color>直接返利，每个账号最多可领取"
           "<color 230,60,40>10次</color>。\n"
           "<color 214,80,40,30>二、贡献奖励</color>\n"
           "好友完成首次提现后即成为有效徒弟；有效徒弟每观看一次视频，您都会获得一份贡献，"
           "这份收益长期有效，徒弟越活跃，您的贡献越多。\n"
           "<color 214,80,40,30>三、收益预估</color>\n"
           "例如：邀请<color 230,60,40>10位</color>有效徒弟，每位每天观看"
           "<color 230,60,40>20次</color>视频，每次为您贡献<color 230,60,40>0.01元</color>，"
           "您每天可获得约<color 230,60,40>2元</color>。\n"
           "<color 60,150,60>邀请越多，收益越多，快去邀请好友吧！</color>\n"
           "邀请余额可在提现页面以红包的形式提现。";
}

RecruitHelp::RecruitHelp(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    NotShowAds = true;
    handle("onBtnShareFriend", [this](const HandlerCall&) { onBtnShareFriend(); });
}

void RecruitHelp::onCreate(const EventArgs& args) {
    if (const auto* cb = args.get<std::function<void()>>(0)) onClosed_ = *cb;
    eng::Node* root = getResourceNode();
    auto* list = dynamic_cast<eng::ListView*>(root->getChildByName("ListView"));
    if (!list) return;
    list->setScrollBarEnabled(false);
    eng::Node* panel = list->getChildByName("Panel_1");
    if (!panel) return;
    const float width = list->getContentSize().width;
    auto text = RichTextFormat::create(kFontSize, width, 0.f, kLineHeight, kLineHeight, kInk);
    text->setAnchorPoint({0.5f, 0.5f});
    text->setData(rulesText());
    // The height is known only after setData(). The panel takes that height and the text is
    // centred in it, so a height of 900 puts the centre at 450; the list is then laid out again
    // for the new size.
    const float height = text->getH();
    text->setPosition(width / 2, height / 2);
    panel->setContentSize({width, height});
    panel->addChild(text);
    list->forceDoLayout();
}

void RecruitHelp::onBtnShareFriend() {
    ViewPtr poster = G::app().createView(kPoster);
    // The poster opens over this popup, which stays open; if no view is created, the tap does
    // nothing.
    if (poster) addLayer(poster, ORDER_POPUP);
}

void RecruitHelp::closeView(eng::Widget* sender) {
    // The flag lets only the first call through, so a second tap during the animation cannot start
    // another close.
    if (closing_) return;
    closing_ = true;
    if (sender) sender->setTouchEnabled(false);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    eng::Node* root = getResourceNode();
    tools::viewScaleAction(
        root ? root : this,
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            auto& v = static_cast<RecruitHelp&>(*self);
            // exchange() empties onClosed_ before the call, so the callback cannot run twice. The
            // locked self keeps the view alive through the callback and the removal.
            if (auto cb = std::exchange(v.onClosed_, {})) cb();
            v.removeFromParent();
        },
        static_cast<int>(tools::ScaleKind::Close));
}

}  // namespace fw
