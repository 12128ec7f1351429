/*
 * Shows one player found by a search and offers the steps that are still open towards that player.
 * onCreate takes the record from the first argument, fills the layout and lets the record's
 * "action" decide which texts and buttons appear. The apply button hands the player's uid to
 * FriendDataMgr, and the popup closes when the kReqApplyFriend event arrives or when either
 * closing handler runs.
 */
#include "app/friends/FriendSreachLayer.h"

#include "G.h"
#include "app/friends/FriendDataMgr.h"
#include "app/friends/FriendEvents.h"
#include "app/friends/FriendRows.h"
#include "app/lobby/popui/ListRows.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/PopupAnimation.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<FriendSreachLayer> registration(FriendSreachLayer::kPath);

constexpr int kMayAsk = 0, kAsked = 1, kCannotAsk = 2;

}  // namespace

FriendSreachLayer::FriendSreachLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnApply", [this](const HandlerCall&) { onBtnApply(); });
    handle("onBtnCancel", [this](const HandlerCall&) { onBtnCancel(); });
    handle("onBtnClose", [this](const HandlerCall&) { onBtnCancel(); });
}

void FriendSreachLayer::onCreate(const EventArgs& args) {
    const eng::Json info = args.json(0);
    if (info.is_object()) found_ = info;
    eng::Node* bg = getResourceNode()->getChildByName("bg");
    friendrows::showPlayer(bg, found_, kNameWidth);
    const auto action = eng::json::getInt(found_, "action", kMayAsk);
    rows::show(bg, "Text_notice", action == kCannotAsk);
    rows::show(bg, "Button_apply", action == kMayAsk);
    rows::show(bg, "Text_asked", action == kAsked);
    rows::show(bg, "Button_cancel", action != kAsked);
    // With action 2 the apply button is hidden, so the remaining cancel button moves to the middle
    // of the frame.
    if (eng::Node* cancel = action == kCannotAsk ? bg->getChildByName("Button_cancel") : nullptr)
        cancel->setPositionX(bg->getContentSize().width / 2);
    // The listener locks a weak pointer first, so an event arriving after the popup was destroyed
    // does nothing.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    connections.push_back(G::app().on(kReqApplyFriend, [weak] {
        if (auto v = weak.lock()) static_cast<FriendSreachLayer*>(v.get())->closeView();
    }));
}

void FriendSreachLayer::onEnterTransitionFinish() {
    tools::viewScaleAction(this, {}, 1);
}

void FriendSreachLayer::onBtnApply() {
    const std::int64_t uid = eng::json::getInt(found_, "uid", 0);
    // The player's own uid is refused here, before any request is made.
    if (uid == G::BaseDataMgr().uid()) {
        G::app().showFadeOnTop("不能添加自己为好友");
        return;
    }
    G::MainGame().get<FriendDataMgr>().reqApplyFriend(uid);
}

void FriendSreachLayer::onBtnCancel() {
    closeView();
}

}  // namespace fw
