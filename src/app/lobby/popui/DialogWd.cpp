/*
 * Runs at most one of two stored callbacks and then closes the view. Creation fills the callbacks,
 * and each button hands its own one to answer(), which ends in the same guarded close that the
 * removeM handler uses.
 */
#include "app/lobby/popui/DialogWd.h"

#include "app/tools/PopupAnimation.h"
#include "app/tools/Utilities.h"

namespace fw {

namespace {

const RegisterView<DialogWd> registration(DialogWd::kPath);

}  // namespace

DialogWd::DialogWd(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    NotShowAds = true;
    handle("onCancel", [this](const HandlerCall&) { onCancel(); });
    handle("onConfirm", [this](const HandlerCall&) { onConfirm(); });
    handle("removeM", [this](const HandlerCall&) { removeM(); });
}

void DialogWd::onCreate(const EventArgs& args) {
    if (const auto* c = args.get<Callback>(0)) cancel_ = *c;
    if (const auto* c = args.get<Callback>(1)) confirm_ = *c;
}

void DialogWd::onEnterTransitionFinish() {
    tools::viewScaleAction(getResourceNode()->getChildByName("frame"));
}

void DialogWd::answer(Callback& callback) {
    if (closed_) return;
    tools::playPressButtonSound();
    // Moved out before both members are emptied, because callback refers to one of them; a nested
    // answer from inside run() then finds nothing to run.
    Callback run = std::move(callback);
    cancel_ = confirm_ = {};
    if (run) run();
    // No sound here, since the press sound has already been played above.
    removeM(false);
}

void DialogWd::onCancel() {
    answer(cancel_);
}

void DialogWd::onConfirm() {
    answer(confirm_);
}

void DialogWd::removeM(bool sound) {
    if (closed_) return;
    closed_ = true;
    if (sound) tools::playPressButtonSound();
    closeView();
}

}  // namespace fw
