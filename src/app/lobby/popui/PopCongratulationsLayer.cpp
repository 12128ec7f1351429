/*
 * Shows an animated envelope and lets its receive button start a rewarded video. A release locks
 * both buttons and hands over to adverts_; after that the player callback unlocks them, while the
 * app-wide watch event either closes the popup or shows an error. The two signals are handled
 * independently, so neither handler may assume the other has run. Callbacks hold weak pointers
 * because the popup can be closed before they arrive.
 */
#include "app/lobby/popui/PopCongratulationsLayer.h"

#include "G.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/LobbyFrame.h"
#include "app/models/MainGame.h"
#include "app/network/NetReply.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "app/tools/Utilities.h"
#include "app/widgets/SoundMng.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<PopCongratulationsLayer> registration(PopCongratulationsLayer::kPath);

constexpr const char* kEnvelopePath = "Panel_content.FileNode_1";
constexpr const char* kClosePath = "Panel_content.FileNode_1.Node_1.Button_close";
constexpr const char* kReceivePath = "Panel_content.Button_Receive";

using Phase = eng::Widget::TouchEventType;

}  // namespace

PopCongratulationsLayer::PopCongratulationsLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { onClose(); });
    handle("onReceive", [this](const HandlerCall& c) {
        // A call without a touch phase is ignored, as onReceive has nothing to choose by.
        if (c.state) onReceive(*c.state);
    });
}

void PopCongratulationsLayer::onCreate(const EventArgs& /*args*/) {
    // Any native advert is closed before the envelope starts to play.
    adverts_.closeNative();
    cashpopup::playThenLoop(envelope());
    G::SoundMng().playEffect(kSound);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // The connection is stored with the view's others, and the weak pointer covers a report that
    // arrives when the view is already gone.
    connections.push_back(
        G::app().on(kWatchGuangGao, [weak](const NetReply& reply, const AdRequest& request) {
            if (auto self = weak.lock())
                static_cast<PopCongratulationsLayer&>(*self).onWatched(reply, request);
        }));
}

eng::Node* PopCongratulationsLayer::envelope() const {
    eng::Node* ui = getResourceNode();
    // Null without a layout or without the node; the two button getters below also return null
    // when the node found is not a widget.
    return ui ? ui->getChildByPath(kEnvelopePath) : nullptr;
}

eng::Widget* PopCongratulationsLayer::receiveButton() const {
    eng::Node* ui = getResourceNode();
    return ui ? dynamic_cast<eng::Widget*>(ui->getChildByPath(kReceivePath)) : nullptr;
}

eng::Widget* PopCongratulationsLayer::closeButton() const {
    eng::Node* ui = getResourceNode();
    return ui ? dynamic_cast<eng::Widget*>(ui->getChildByPath(kClosePath)) : nullptr;
}

void PopCongratulationsLayer::setButtons(bool touchable) {
    // Looks the buttons up on each call and skips a missing one, so it works with a partial
    // layout.
    for (eng::Widget* b : {receiveButton(), closeButton()}) {
        if (b) b->setTouchEnabled(touchable);
    }
}

void PopCongratulationsLayer::onExitTransitionStart() {
    // Cleared on exit rather than in onClose, because a watched video closes the popup without
    // passing through onClose. Both the frame and the lobby may be absent by then, hence the two
    // tests.
    if (G::hasFrame() && G::MainGame().lobbyFrame)
        G::MainGame().lobbyFrame->isOpenSurpriseView = false;
}

void PopCongratulationsLayer::onClose() {
    tools::playPressButtonSound();
    closeView();
}

void PopCongratulationsLayer::onReceive(int phase) {
    // Pressing switches the envelope to its second animation; release and cancel both return it to
    // the first. Only a release starts the video, and a move changes nothing.
    switch (static_cast<Phase>(phase)) {
        case Phase::BEGAN:
            cashpopup::loop(envelope(), "animation2");
            break;
        case Phase::CANCELED:
            cashpopup::loop(envelope(), "animation1");
            break;
        case Phase::ENDED: {
            cashpopup::loop(envelope(), "animation1");
            // Locked before the request, so a second release cannot start another video, and a
            // callback that came at once would still leave the buttons on.
            setButtons(false);
            std::weak_ptr<eng::Node> weak = weak_from_this();
            // The callback's result is ignored: the buttons come back either way, and the outcome
            // is judged in onWatched.
            adverts_.playRewarded(EC_UiType::surprised, [weak](bool) {
                if (auto self = weak.lock())
                    static_cast<PopCongratulationsLayer&>(*self).setButtons(true);
            });
            break;
        }
        default:
            break;
    }
}

void PopCongratulationsLayer::onWatched(const NetReply& reply, const AdRequest& request) {
    const eng::Json req = LobbyEvent::requestOf(request);
    // The event carries the reports of other video offers too, so only a request with this popup's
    // uiType is taken. A request without one reads as 0.
    if (!req.is_object() || eng::json::getNumber(req, "uiType", 0) != EC_UiType::surprised) return;
    // Data that is present and not null counts as success. Otherwise the server's error code picks
    // the toast, or the transport code when there is none.
    if (reply.data && !reply.data->is_null()) {
        closeView();
        return;
    }
    if (auto code = reply.errCode()) {
        G::app().showFadeOnTop(cmd::err(*code));
    } else {
        G::app().showFadeOnTop(cmd::socket(reply.code));
    }
    // Lets the player try again after a failed report.
    if (eng::Widget* b = receiveButton()) b->setTouchEnabled(true);
}

}  // namespace fw
