/*
 * Offers a normal or a video harvest for one plot and turns either answer into a list of rewards
 * for the reward popup. The normal path calls harvest and gets its answer through a callback; the
 * video path sends a request stamped with watchTime_ and waits for the matching advert event in
 * onWatched. Both end in showRewards, which opens the reward popup beside this view and closes
 * this one. landIdx_ is set only by a valid request, and both buttons do nothing without it.
 */
#include "app/lobby/popui/HarvestView.h"

#include "G.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/OfferParts.h"
#include "app/manager/FarmServices.h"
#include "app/manager/GDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/AwardBook.h"
#include "app/public/Enumerations.h"
#include "engine/base/Clock.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<HarvestView> registration(HarvestView::kPath);

double numberIn(const eng::Json& record, const char* key) {
    return eng::json::getNumber(record, key);
}

void addIfAbove0(HarvestView::Rewards& list, int category, double value) {
    if (value > 0) list.push_back({category, value});
}

// If the farm is not ready, done never runs and the harvest popup simply stays open.
void askFarm(int landIdx, std::function<void(const eng::Json&)> done) {
    if (farmGameReady()) G::MainGame().get<GDataMgr>().sendHarvestFruits(landIdx, std::move(done));
}

}  // namespace

// Amounts of zero or less get no line: redbag_count 0, hardwork_value 5 and gold_count 20 give two
// entries, Hardwork 5 and coin 20.
HarvestView::Rewards HarvestView::normalRewards(const eng::Json& result) {
    Rewards list;
    // The harvest's envelope is the farm's harvest award, shown in the currency it is paid in.
    addIfAbove0(list, awards::categoryOf("eTask_msg.harvest_get_red"),
                numberIn(result, "redbag_count"));
    addIfAbove0(list, EC_DataType::Hardwork, numberIn(result, "hardwork_value"));
    addIfAbove0(list, EC_DataType::coin, numberIn(result, "gold_count"));
    return list;
}

HarvestView::Rewards HarvestView::videoRewards(const eng::Json& data) {
    const eng::Json award = data.is_object() ? data.value("Award", eng::Json()) : eng::Json();
    const double hardwork = numberIn(data, "hardwork");
    const double count = numberIn(award, "count"), count1 = numberIn(award, "count1");
    // A positive add_science alone shows no red line; it takes hardwork or a red award to open
    // one. With hardwork 0, add_science 2 and a red award of count 30 and count1 5, the line reads
    // 37.
    const bool redAward =
        (count > 0 || count1 > 0) && numberIn(award, "category") == EC_DataType::red;
    Rewards list;
    if (hardwork > 0 || redAward) {
        addIfAbove0(list, EC_DataType::red,
                    hardwork + numberIn(data, "add_science") + count + count1);
    }
    addIfAbove0(list, EC_DataType::Hardwork, numberIn(data, "harvest_hardwork"));
    addIfAbove0(list, EC_DataType::coin, numberIn(data, "harvest_gold"));
    return list;
}

HarvestView::HarvestView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)),
      video(farmvideo::requestFields),
      harvest(askFarm) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnNormal", [this](const HandlerCall&) { onBtnNormal(); });
    handle("onBtnVideo", [this](const HandlerCall&) { onBtnVideo(); });
    handle("onBtnClose", [this](const HandlerCall&) { onBtnClose(); });
}

void HarvestView::onCreate(const EventArgs& args) {
    const eng::Json request = args.json(0);
    if (const auto* cb = args.get<PopupCallback>(1)) reward_ = *cb;
    role_ = args.json(2);
    if (const auto* cb = args.get<std::function<void(int)>>(3)) button_ = *cb;
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    // Returning here leaves landIdx_ absent and the advert event unheard, so only closing still
    // works.
    if (!request.is_object()) {
        farmui::setVisible(bg, "content", false);
        return;
    }
    landIdx_ = static_cast<int>(eng::json::getInt(request, "landIdx", 1));
    // The count picks the text only; it does not disable either button.
    const bool limit = eng::json::getNumber(request, "hardworkingCount") <= 0;
    farmui::setText(bg, "content.tipText", limit ? kLimitReached : kSuperHarvest);
    connections.push_back(G::app().on(
        kWatchGuangGao,
        [this](const NetReply& reply, const AdRequest& request) { onWatched(reply, request); }));
}

void HarvestView::buttonDone() const {
    if (button_ && landIdx_) button_(*landIdx_);
}

void HarvestView::onBtnNormal() {
    if (!landIdx_ || !harvest) return;
    std::weak_ptr<eng::Node> weak = self();
    harvest(*landIdx_, [weak](const eng::Json& result) {
        // The answer may come after the popup is gone, hence the weak pointer. Once locked, node
        // also keeps the view alive through buttonDone, although showRewards has closed it by
        // then.
        auto node = weak.lock();
        auto* view = static_cast<HarvestView*>(node.get());
        if (!view) return;
        view->showRewards(normalRewards(result), nullptr,
                          result.is_object() && result.value("first_get", false) == true);
        view->buttonDone();
    });
}

void HarvestView::onBtnVideo() {
    if (!landIdx_) return;
    // Identifies this request among advert replies. Pressing again overwrites the stamp, so a
    // reply carrying a different earlier stamp is ignored.
    watchTime_ = static_cast<long long>(eng::clock().wall());
    eng::Json request = {{"types", 1},
                         {"adv_id", 0},
                         {"extension_type", kWatchType25},
                         {"extension", *landIdx_ - 1},
                         {"watchTime", *watchTime_}};
    if (!role_.is_null()) request["uiType"] = role_;
    request.update(farmvideo::rewardPlacement());
    // The played result is ignored because the outcome arrives through kWatchGuangGao. The button
    // callback therefore runs without waiting for the rewards.
    video(request, [](bool) {});
    buttonDone();
}

// Hears the replies to other adverts too and drops those whose watchTime differs. A set watchTime_
// implies a set landIdx_, since onBtnVideo checks the plot first.
void HarvestView::onWatched(const NetReply& reply, const AdRequest& request) {
    if (!watchTime_ || !request || !request->is_object()) return;
    if (request->value("watchTime", eng::Json()) != eng::Json(*watchTime_)) return;
    // Cleared before anything else, so a repeated reply cannot pay out or report failure twice.
    watchTime_.reset();
    if (!reply.data) {
        offerui::toastFailure(reply);
        if (reward_) reward_(EventArgs::of(false, *landIdx_, true));
        closeView();
        return;
    }
    const eng::Json& data = *reply.data;
    showRewards(videoRewards(data), data,
                data.is_object() && data.value("isFirst", eng::Json()) == eng::Json(true));
}

// The reward popup is attached to the parent, not to this view, so it survives closeView. Without
// a parent no popup opens and the view just closes. Callers must have landIdx_ set.
void HarvestView::showRewards(const Rewards& rewards, const eng::Json& adData, bool first) {
    eng::Node* parent = getParent();
    if (parent) {
        ViewPtr popup = G::app().createView(
            CongratulationsView::kPath,
            EventArgs::of(rewards, reward_, role_, nullptr, std::make_shared<eng::Json>(adData)));
        parent->addChild(popup, kRewardDepth);
        popup->showView();
        // The reward popup may take the harvest's first flag and plot; it need not.
        if (popup->hasEventFunc("setHarvestInfo")) {
            popup->callEventFunc("setHarvestInfo", EventArgs::of(first, *landIdx_));
        }
    }
    setVisible(false);
    closeView();
}

}  // namespace fw
