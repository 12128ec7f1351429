/*
 * Turns a tap, a video report or a failure into a single callback to the opener. onTake answers
 * directly for a free sign-in, or starts a video and waits; onWatched and fail both end in answer,
 * which closes the view. The waiting_ flag guards the video path, so a report or playback result
 * that comes after the answer is ignored.
 */
#include "app/lobby/popui/SignInOffer.h"

#include "G.h"
#include "app/lobby/popui/GiftVideo.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "engine/ui/Button.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<SignInOffer> registration(SignInOffer::kPath);

Json kindRecord(const ExtensionEntry& kind) {
    return {{"id", kind.id}, {"source", kind.source}, {"tip", kind.tip}};
}

}  // namespace

SignInOffer::SignInOffer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void SignInOffer::onCreate(const EventArgs& args) {
    if (const auto* kind = args.get<ExtensionEntryPtr>(0)) kind_ = *kind;
    if (const auto* cb = args.get<SignOfferDone>(1)) done_ = *cb;
    // The type is checked before the value is read, so a missing or non-boolean argument counts as
    // false and the offer asks for a video.
    free_ = args.json(2).is_boolean() && args.json(2).get<bool>();
    const bool cashDay = args.json(3).is_boolean() && args.json(3).get<bool>();
    eng::Node* bg = taskui::find(getResourceNode(), "Image_bg");
    taskui::setText(bg, "Text_tip", free_ ? kFreeText : kVideoText);
    taskui::setShown(bg, "Text_cash", cashDay);
    taskui::setText(bg, "Text_cash", kCashDayText);
    if (auto* take = taskui::find<eng::Button>(bg, "Button_take")) {
        take->loadTextureNormal(free_ ? kFreeButton : kVideoButton);
        taskui::onClick(take, [this] { onTake(); });
    }
    taskui::onClick(taskui::find<eng::Widget>(bg, "Button_close"), [this] { onClose(); });
    std::weak_ptr<eng::Node> weak = self();
    connections.push_back(
        G::app().on(kWatchGuangGao, [weak](const NetReply& reply, const AdRequest& request) {
            if (auto node = weak.lock()) static_cast<SignInOffer&>(*node).onWatched(reply, request);
        }));
}

bool SignInOffer::ownVideo(const AdRequest& request) const {
    if (!kind_ || !request || !request->is_object()) return false;
    const Json extension = request->value("extension", Json());
    // Reports of other videos arrive on the same event; only the source is compared, not the id or
    // the tip.
    return extension.is_object() && eng::json::getInt(extension, "source", -1) == kind_->source;
}

void SignInOffer::onTake() {
    // Empty once the offer has answered, so a second tap does nothing.
    if (!done_) return;
    if (free_) return answer(true, Json());
    // The close button is disabled as well, so a tap on it cannot decline the offer while the
    // video is under way.
    for (const char* path : {"Image_bg.Button_take", "Image_bg.Button_close"}) {
        if (auto* b = taskui::find<eng::Widget>(getResourceNode(), path)) b->setEnabled(false);
    }
    // Set before play is called: should the callback run at once, it would otherwise take the
    // offer for answered and drop a failure.
    waiting_ = true;
    std::weak_ptr<eng::Node> weak = self();
    const Json fields = {{"extension", kind_ ? kindRecord(*kind_) : Json()}};
    giftvideo::play(0, fields, [weak](bool played) {
        auto node = weak.lock();
        if (!node) return;
        auto& offer = static_cast<SignInOffer&>(*node);
        if (!offer.waiting_) return;
        // A video that played with a report to come leaves the offer waiting for onWatched; either
        // condition missing ends it here.
        if (!played || !giftvideo::reportFollows()) offer.fail();
    });
}

void SignInOffer::onWatched(const NetReply& reply, const AdRequest& request) {
    if (!waiting_ || !ownVideo(request)) return;
    if (!reply.data || !reply.data->is_object()) return answer(false, Json());
    answer(true, *reply.data);
}

void SignInOffer::onClose() {
    // Answered already, or opened with no one to answer: the close still closes.
    if (!done_) return closeView();
    fail();
}

void SignInOffer::fail() {
    // Copied first, because answer closes the view and its members may be gone by the time of the
    // notice.
    auto kind = kind_;
    answer(false, Json());
    G::app().notify(kAdFailed, kind);
}

void SignInOffer::answer(bool claimed, const Json& record) {
    waiting_ = false;
    // Emptied before the call, so an opener that re-enters the offer cannot be answered twice. The
    // local copy also stays valid after closeView.
    auto done = std::exchange(done_, nullptr);
    closeView();
    if (done) done(claimed, record);
}

}  // namespace fw
