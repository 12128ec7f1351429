/*
 * Offers money for one rewarded video and tells the opener how it ended. A reply to the video and
 * the close button both lead to finish(), which sets finished_; onWatched() and onClickClose()
 * test that flag first, so the popup ends once. A reply without an object as its data pays nothing
 * and turns the buttons back on for another try.
 */
#include "app/lobby/popui/popGiftNode.h"

#include "G.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/GiftVideo.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/public/Enumerations.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {
const RegisterView<popGiftNode> registration(popGiftNode::kPath);
const std::vector<std::string> kButtons = {"bgFrame.btn_close", "bgFrame.Node_1.watchBtn"};
}  // namespace

popGiftNode::popGiftNode(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClickWatch", [this](const HandlerCall&) { onClickWatch(); });
    handle("onClickClose", [this](const HandlerCall&) { onClickClose(); });
}

void popGiftNode::onCreate(const EventArgs& args) {
    if (const auto* cb = args.get<GiftDone>(0)) done_ = *cb;
    std::weak_ptr<eng::Node> weak = self();
    // The listener holds a weak pointer, so a reply that arrives after the popup is gone is
    // dropped.
    connections.push_back(
        G::app().on(kWatchGuangGao, [weak](const NetReply& reply, const AdRequest& request) {
            if (auto node = weak.lock()) static_cast<popGiftNode&>(*node).onWatched(reply, request);
        }));
}

void popGiftNode::setButtons(bool enabled) {
    giftvideo::setButtons(*this, kButtons, enabled);
}

void popGiftNode::onClickWatch() {
    giftvideo::playLocked(*this, EC_UiType::getGfit, kButtons);
}

void popGiftNode::onWatched(const NetReply& reply, const AdRequest& request) {
    // Without the finished_ test, a reply that comes after closing would still pay.
    if (finished_ || farmvideo::roleOf(request) != EC_UiType::getGfit) return;
    if (!reply.data || !reply.data->is_object()) {
        taskui::toastFailure(reply);
        setButtons(true);
        return;
    }
    giftvideo::payMoney(reply.data->value("award", Json::object()));
    finish(true);
}

void popGiftNode::onClickClose() {
    if (!finished_) finish(false);
}

void popGiftNode::finish(bool watched) {
    finished_ = true;
    setButtons(false);
    // Moved into a local first, so the callback runs at most once and does not depend on the view
    // after closeView().
    auto done = std::exchange(done_, nullptr);
    closeView();
    if (done) done(watched);
}

}  // namespace fw
