/*
 * Shows the win or lose panel of a finished round and settles how its reward is taken. Pressing
 * the open button leads through release, which either closes at once or starts a rewarded video.
 * The video's report comes back as an event to onWatched, which closes the view and passes the
 * reward on to the congratulations popup. The caller's callback in endFunc_ is moved out whenever
 * it is used, so this view either runs it once or hands it to that popup.
 */
#include "app/lobby/popui/PassRoundView.h"

#include <cmath>

#include "G.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/AdsManager.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/tools/ToolEvents.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/Clock.h"
#include "engine/scene/Actions.h"
#include "engine/ui/Sprite.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<PassRoundView> registration(PassRoundView::kPath);

constexpr const char* kWinPath = "plank.win";
constexpr const char* kLosePath = "plank.lose";
constexpr const char* kClosePath = "btnClose";
constexpr double kCloseDelay = 1, kCloseFade = 0.5;

using Phase = eng::Widget::TouchEventType;
namespace cat = EC_DataType;

double number(const eng::Json& data, const char* key) {
    return eng::json::getNumber(data, key, 0);
}

}  // namespace

PassRoundView::PassRoundView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    playVideo_ = minigame::advertFlow();
    handle("onClose", [this](const HandlerCall&) { onClose(); });
    handle("onOpen", [this](const HandlerCall& c) {
        // Calls without a touch phase are ignored.
        if (c.state) onOpen(*c.state);
    });
}

eng::Json PassRoundView::extensionRecord(const ExtensionEntryPtr& kind) {
    // No extension gives a JSON null, so the field is still present in the records built from it.
    if (!kind) return nullptr;
    return {{"id", kind->id}, {"source", kind->source}, {"tip", kind->tip}};
}

// Turns a video report into the popup's reward list. The red entry sums two amounts and is put in
// even at 0; the others appear only above 0. With redpack 2, savecoin 3, cashcoin 1 and nothing
// else, the list is red 5 and CashRed 1.
eng::Json PassRoundView::awardList(const eng::Json& data) {
    const eng::Json award =
        data.is_object() ? data.value("award", eng::Json::object()) : eng::Json::object();
    eng::Json list = eng::Json::array();
    list.push_back(
        {{"category", cat::red}, {"value", number(award, "redpack") + number(award, "savecoin")}});
    // The first two amounts stand at the top level of the report, the last two inside its award
    // object.
    const std::pair<int, double> optional[] = {
        {cat::CRed, number(data, "grow_lucky_progress")},
        {cat::JiFen, number(data, "get_score")},
        {cat::HuaFei, number(award, "phonecoin")},
        {cat::CashRed, number(award, "cashcoin")},
    };
    for (const auto& [category, value] : optional) {
        if (value > 0) list.push_back({{"category", category}, {"value", value}});
    }
    return list;
}

void PassRoundView::onCreate(const EventArgs& args) {
    if (const auto* a = args.get<Award>(0)) award_ = *a;
    if (const auto* cb = args.get<PopupCallback>(1)) endFunc_ = *cb;
    const eng::Json var = args.json(2);
    // A missing or non-numeric third argument becomes -1.
    var_ = var.is_number() ? var.get<int>() : -1;

    eng::Node* ui = getResourceNode();
    // Both panels start hidden; prepareNode then shows the one that roundNode picks by isWin.
    for (const char* path : {kWinPath, kLosePath}) {
        if (eng::Node* n = ui->getChildByPath(path)) n->setVisible(false);
    }
    if (eng::Widget* close = closeButton()) {
        // The close button is hidden for 1 second and then fades in over 0.5. Show has to come
        // before FadeIn, as a hidden node would not be drawn while it fades, and opacity 0 keeps
        // it from flashing up at full strength.
        close->setVisible(false);
        close->setOpacity(0);
        close->runAction(
            eng::Sequence::create({eng::DelayTime::create(kCloseDelay), eng::Show::create(),
                                   eng::FadeIn::create(kCloseFade)}));
    }
    if (eng::Node* node = roundNode()) prepareNode(*node);
    tryAdverts();
    G::SoundMng().playEffect(award_.isWin ? kWinSound : kLoseSound);
    // The listener holds a weak pointer, so it does not keep the view alive, and a report arriving
    // after the view is gone does nothing.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    connections.push_back(
        G::app().on(kWatchGuangGao, [weak](const NetReply& reply, const AdRequest& request) {
            if (auto self = weak.lock())
                static_cast<PassRoundView&>(*self).onWatched(reply, request);
        }));
}

void PassRoundView::prepareNode(eng::Node& node) {
    node.setVisible(true);
    if (eng::Node* tip = node.getChildByName("tip")) {
        tip->setOpacity(kTipOpacity);
        // Values of kNoVideo and above hide the tip, while the picture below changes for kNoVideo
        // alone.
        if (var_ >= kNoVideo) tip->setVisible(false);
    }
    if (var_ == kNoVideo) {
        if (auto* picture = dynamic_cast<eng::Sprite*>(node.getChildByName("picture")))
            picture->setTexture(kNoVideoPicture);
    }
    cashpopup::playThenLoop(&node);
}

// No advert runs during the guide. The native one is started only when playInner returns false,
// and halfAdvert_ records that it must be closed when the view leaves.
void PassRoundView::tryAdverts() {
    if (!adverts_.canShow() || G::BaseDataMgr().isGuide) return;
    if (adverts_.playInner()) return;
    adverts_.playNative();
    halfAdvert_ = true;
}

void PassRoundView::onEnterTransitionFinish() {
    // No opening scale: the round's own timeline is the opening.
    cashpopup::putBackdrop(*this);
    G::app().notify(kHideInfo);
}

void PassRoundView::onExitTransitionStart() {
    if (halfAdvert_) {
        adverts_.closeNative();
        // Cleared so that a second exit does not close the native advert again.
        halfAdvert_ = false;
    }
    stopAllActions();
}

eng::Node* PassRoundView::roundNode() const {
    eng::Node* ui = getResourceNode();
    return ui ? ui->getChildByPath(award_.isWin ? kWinPath : kLosePath) : nullptr;
}

eng::Widget* PassRoundView::openButton() const {
    eng::Node* node = roundNode();
    return node ? dynamic_cast<eng::Widget*>(node->getChildByName("btnOpen")) : nullptr;
}

eng::Widget* PassRoundView::closeButton() const {
    eng::Node* ui = getResourceNode();
    return ui ? dynamic_cast<eng::Widget*>(ui->getChildByPath(kClosePath)) : nullptr;
}

void PassRoundView::end(bool isGet, bool isWatched) {
    // The member is emptied before the call, so a repeated end, even from inside the callback,
    // does nothing.
    if (auto cb = std::exchange(endFunc_, {})) cb(EventArgs::of(isGet, isWatched));
}

// Pressing switches to animation2, and both cancelling and lifting return to animation1; only
// lifting goes on to release.
void PassRoundView::onOpen(int phase) {
    switch (static_cast<Phase>(phase)) {
        case Phase::BEGAN:
            cashpopup::loop(roundNode(), "animation2");
            break;
        case Phase::CANCELED:
            cashpopup::loop(roundNode(), "animation1");
            break;
        case Phase::ENDED:
            cashpopup::loop(roundNode(), "animation1");
            release();
            break;
        default:
            break;
    }
}

void PassRoundView::release() {
    const auto now = static_cast<long long>(std::floor(eng::clock().wall()));
    // Times are floored to whole numbers and the limit itself still blocks: after a release at
    // 100, others are ignored up to and including 100 + kTapGuard.
    if (lastRelease_ && now - *lastRelease_ <= kTapGuard) return;
    lastRelease_ = now;
    // A lost round or kNoVideo needs no video, so the view closes and answers (true, false) at
    // once.
    if (var_ == kNoVideo || !award_.isWin) {
        if (eng::Widget* close = closeButton()) close->setVisible(false);
        // Holds the view until the end of the block, because end still uses a member after
        // closeView.
        auto keep = shared_from_this();
        closeView();
        end(true, false);
        return;
    }
    // Disabled while the video is pending, so one press starts one video. It is enabled again if
    // the video does not play or its report fails.
    if (eng::Widget* open = openButton()) open->setEnabled(false);
    // Set before the video starts, since onWatched drops reports while it is empty.
    watchTime_ = eng::clock().wall();
    const eng::Json fields = {{"types", AdsManager::AdsType::e_RewardVideo},
                              {"extension", extensionRecord(award_.extension)},
                              {"extraArg1", award_.extraArg1},
                              {"extraArg2", award_.extraArg2},
                              {"passAdvState", true}};
    std::weak_ptr<eng::Node> weak = weak_from_this();
    playVideo_(fields, [weak](bool played) {
        // A video that played is settled by its report in onWatched, so only the other outcome is
        // handled here.
        if (played) return;
        auto self = weak.lock();
        if (!self) return;
        if (eng::Widget* open = static_cast<PassRoundView&>(*self).openButton())
            open->setEnabled(true);
    });
}

void PassRoundView::onWatched(const NetReply& reply, const AdRequest& request) {
    // Reports are taken only after a video was started here and only when the request carries this
    // view's mark.
    if (!watchTime_ || !request || !request->is_object() || !request->contains("passAdvState"))
        return;
    // On failure watchTime_ and endFunc_ are left as they were, so the player can try again or
    // close the view.
    if (!reply.data || reply.data->is_null()) {
        taskui::toastFailure(reply);
        G::app().notify(kAdFailed, award_.extension);
        if (eng::Widget* open = openButton()) open->setEnabled(true);
        return;
    }
    const eng::Json data = *reply.data;
    // Emptied so that a second report for the same video is not rewarded again.
    watchTime_.reset();
    if (eng::Node* ui = getResourceNode()) ui->setVisible(false);
    auto keep = shared_from_this();
    // Taken out before closing and passed on without being called: from here the congratulations
    // popup holds the callback.
    PopupCallback handOn = std::exchange(endFunc_, {});
    closeView();
    // The advert flow has credited the report's money: the popup shows it as paid.
    G::app().notify(kOpenCongratulationsView, awardList(data), handOn,
                    extensionRecord(award_.extension), var_, data, true);
}

void PassRoundView::onClose() {
    // The callback run by end may drop the last reference to the view, which is still needed for
    // the lines after it.
    auto keep = shared_from_this();
    if (var_ == kNoVideo) G::app().notify(kRefreshRedEnvelopes);
    end(true, false);
    G::app().notify(kAdFailed, award_.extension);
    closeView();
}

}  // namespace fw
