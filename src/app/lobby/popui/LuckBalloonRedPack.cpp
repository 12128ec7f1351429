/*
 * Runs a balloon's envelope from its opening arguments to the one answer it owes its opener.
 * onCreate picks the free or the video form. The free form ends in onOpen, while the video form
 * goes from onVideo to onWatched, with waiting_ marking the time between. Those endings, closing
 * and destruction all go through answer, which gives up the callback on its first use.
 */
#include "app/lobby/popui/LuckBalloonRedPack.h"

#include <utility>

#include "G.h"
#include "app/lobby/popui/CashPopupTools.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/PassRoundView.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/AdsManager.h"
#include "app/manager/LuckBalloonDataMgr.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<LuckBalloonRedPack> registration(LuckBalloonRedPack::kPath);

constexpr const char* kOpen = "Node_1.Button_open";
constexpr const char* kVideo = "Node_1.Button_video";
constexpr const char* kClose = "Node_1.Button_close";
constexpr const char* kTip = "Node_1.Text_tip";
constexpr int kDimmed = 153;

}  // namespace

LuckBalloonRedPack::LuckBalloonRedPack(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)), playVideo_(minigame::advertFlow()) {
    RESOURCE_FILENAME = kLayout;
    handle("onOpen", [this](const HandlerCall&) { onOpen(); });
    handle("onVideo", [this](const HandlerCall&) { onVideo(); });
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

LuckBalloonRedPack::~LuckBalloonRedPack() {
    // Taken away unanswered (the lobby went): the opening must still end.
    answer(false);
}

eng::Widget* LuckBalloonRedPack::button(const char* name) const {
    return dynamic_cast<eng::Widget*>(getResourceNode()->getChildByPath(name));
}

void LuckBalloonRedPack::onCreate(const EventArgs& args) {
    // An argument that is missing or of another type leaves its member at the default; without a
    // callback, answer does nothing.
    if (const auto* entry = args.get<ExtensionEntryPtr>(0)) entry_ = *entry;
    video_ = args.json(1) == LuckBalloonDataMgr::ItemType::adv;
    if (const auto* done = args.get<BalloonEnvelopeDone>(2)) done_ = *done;
    if (eng::Widget* open = button(kOpen)) open->setVisible(!video_);
    if (eng::Widget* video = button(kVideo)) video->setVisible(video_);
    if (auto* tip = dynamic_cast<eng::Text*>(getResourceNode()->getChildByPath(kTip)))
        tip->setString(video_ ? kVideoTip : kFreeTip);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    connections.push_back(
        G::app().on(kWatchGuangGao, [weak](const NetReply& reply, const AdRequest& request) {
            if (auto self = weak.lock())
                static_cast<LuckBalloonRedPack&>(*self).onWatched(reply, request);
        }));
}

void LuckBalloonRedPack::onEnterTransitionFinish() {
    ViewBase::onEnterTransitionFinish();
    cashpopup::putBackdrop(*this);
}

// done_ is emptied before the call, so an ending reached from inside the callback, or the
// destructor later on, finds nothing left to call.
void LuckBalloonRedPack::answer(bool taken) {
    if (auto done = std::exchange(done_, {})) done(taken);
}

// Covers the video and close buttons but not the open button. Unusable ones are dimmed to 153 of
// 255, which is 60 percent opacity.
void LuckBalloonRedPack::setButtons(bool usable) {
    for (const char* name : {kVideo, kClose}) {
        if (eng::Widget* b = button(name)) {
            b->setEnabled(usable);
            b->setTouchEnabled(usable);
            b->setOpacity(usable ? 255 : kDimmed);
        }
    }
}

void LuckBalloonRedPack::onOpen() {
    // The callback or closeView may drop the last outside reference; this one keeps the view alive
    // to the end of the method.
    auto keep = shared_from_this();
    answer(true);
    closeView();
}

void LuckBalloonRedPack::onVideo() {
    // A second tap while a report is due must not ask for another video.
    if (waiting_) return;
    waiting_ = true;
    setButtons(false);
    eng::Json fields = farmvideo::rewardPlacement();
    fields["types"] = AdsManager::AdsType::e_RewardVideo;
    fields["extension"] = PassRoundView::extensionRecord(entry_);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // A played video is not yet an award: the buttons stay locked until onWatched hears the
    // report. A video that did not play closes the envelope through onClose, which answers false.
    playVideo_(fields, [weak](bool played) {
        if (played) return;
        // Refused or failed: the advert flow has said why.
        if (auto self = weak.lock()) static_cast<LuckBalloonRedPack&>(*self).onClose();
    });
}

void LuckBalloonRedPack::onWatched(const NetReply& reply, const AdRequest& request) {
    // The event also carries reports of other adverts, so a report counts only while this envelope
    // waits and only when its source is this balloon's entry.
    if (!waiting_ || !minigame::forSource(request, entry_)) return;
    waiting_ = false;
    auto keep = shared_from_this();
    // The report's award has been credited and flown by the advert flow.
    const bool granted = reply.data && reply.data->is_object();
    // A report without an object as its data is a failure: the player sees the reason, and the
    // opener hears false.
    if (!granted) taskui::toastFailure(reply);
    answer(granted);
    closeView();
}

void LuckBalloonRedPack::onClose() {
    auto keep = shared_from_this();
    // Cleared first, so a report that comes after the close is ignored by onWatched.
    waiting_ = false;
    answer(false);
    closeView();
}

}  // namespace fw
