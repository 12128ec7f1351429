/*
 * Turns a request into one of three offers, plays its video and passes the result to the opener.
 * offerOf() settles the picture and the ad role, build() shows the matching node, onClickWatch()
 * starts the video, and the reply comes back as an event to onWatched(). waiting_ joins the last
 * two: it blocks a second start and makes onWatched() ignore replies this popup is not waiting
 * for. done_ is emptied as it is called, so the opener gets one answer whichever way the popup
 * ends.
 */
#include "app/lobby/popui/popOneNodeView.h"

#include "G.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/OfferParts.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FarmServices.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/RewardFlight.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/Button.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<popOneNodeView> registration(popOneNodeView::kPath);

constexpr const char* kFrame = "bgFrame";
constexpr int kFreeCountSize = 30;
constexpr float kFreeLineSmaller = -2, kCostLineLarger = 2;
constexpr float kButtonLower = 20;
constexpr const char* kUnlockPicture = "popup/popBox/js.png";

const char* titleOf(int variant) {
    switch (variant) {
        case 2:
            return "popup/popBox/jstd.png";
        case 3:
            return "popup/popBox/lw.png";
        default:
            return "popup/popBox/cpbz.png";
    }
}

// The role goes out with the video request and is compared with the reply's role in onWatched(),
// so both steps must use the same value.
int roleOf(int variant) {
    switch (variant) {
        case 2:
            return EC_UiType::UnlockLand;
        case 3:
            return EC_UiType::plantGift;
        default:
            return EC_UiType::getGoldCoin;
    }
}

// Gives nothing when the game is not ready, there is no task list or the list lacks the task.
// buildCoins() then shows 0 videos left, while freeCoinsSpent() answers false.
std::optional<DailyTask> freeCoinsTask() {
    if (!farmGameReady()) return std::nullopt;
    const auto tasks = G::MainGame().get<TaskDataMgr>().getTaskCfg();
    if (!tasks) return std::nullopt;
    for (const DailyTask& t : *tasks) {
        if (t.id == popOneNodeView::kFreeCoinsTask) return t;
    }
    return std::nullopt;
}

}  // namespace

popOneNodeView::Offer popOneNodeView::offerOf(const eng::Json& request) {
    Offer o;
    const eng::Json index = request.is_object() ? request.value("index", Json()) : Json();
    // An index of 0 or 7, a missing one and one that is not a number all give variant 1, so the
    // lookups below get only 1 to 3.
    o.variant = index.is_number() ? index.get<int>() : 1;
    if (o.variant < 1 || o.variant > 3) o.variant = 1;
    o.title = titleOf(o.variant);
    o.role = roleOf(o.variant);
    if (o.variant == 1) {
        o.coinNum = eng::json::getNumber(request, "coinNum");
        const eng::Json state = request.value("btnState", Json());
        // Anything but null and false counts as set, so a btnState of 0 also chooses the upgrade
        // wording.
        o.upgrade = !state.is_null() && state != Json(false);
    }
    return o;
}

popOneNodeView::popOneNodeView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)), video(farmvideo::requestFields) {
    RESOURCE_FILENAME = kLayout;
    handle("onClickWatch", [this](const HandlerCall&) { onClickWatch(); });
    handle("onClickClose", [this](const HandlerCall&) { onClickClose(); });
}

popOneNodeView::~popOneNodeView() = default;

eng::Node* popOneNodeView::variantNode() const {
    return farmui::child(getResourceNode(),
                         std::string(kFrame) + ".Node_" + std::to_string(offer_.variant));
}

void popOneNodeView::onCreate(const EventArgs& args) {
    // The value() calls here and in offerOf() need an object, so any other argument is replaced by
    // an empty one, which leads to variant 1.
    const Json request = args.json(0).is_object() ? args.json(0) : Json::object();
    offer_ = offerOf(request);
    landId_ = request.value("landId", Json());
    if (const auto* done = args.get<OneNodeDone>(1)) done_ = *done;
    build();
    connections.push_back(G::app().on(
        kWatchGuangGao,
        [this](const NetReply& reply, const AdRequest& request) { onWatched(reply, request); }));
}

void popOneNodeView::build() {
    eng::Node* frame = farmui::child(getResourceNode(), kFrame);
    if (!frame) return;
    for (int i = 1; i <= 3; ++i) {
        farmui::setVisible(frame, "Node_" + std::to_string(i), i == offer_.variant);
    }
    farmui::setImage(farmui::child(frame, "title.Sprite_3"), offer_.title);
    eng::Node* node = variantNode();
    if (!node) return;
    // A landId that is not null brings the unlock picture and wording whatever the variant is; its
    // value is not looked at.
    if (!landId_.is_null()) {
        farmui::setImage(farmui::child(node, "pic"), kUnlockPicture);
        farmui::setText(node, "Text_1", "该区域未被解锁，是否看视频");
        farmui::setText(node, "Text_1_0", "领取奖励并解锁新区域?");
    }
    if (offer_.variant == 1) buildCoins(*node);
}

void popOneNodeView::buildCoins(eng::Node& node) {
    // All four start hidden because the two forms differ: free coins show three of them again,
    // while the coins-short form only uses the places of Text_1 and coin for its own lines.
    for (const char* hidden : {"coin", "coinIcon", "Text_1", "rest"}) {
        farmui::setVisible(&node, hidden, false);
    }
    const std::string coin = offerui::icon(kCoinIcon);
    if (offer_.freeCoins()) {
        farmui::setVisible(&node, "coin", true);
        farmui::setVisible(&node, "coinIcon", true);
        farmui::setText(&node, "coin", std::to_string(EC_AdvAddGolCoin));
        farmui::setVisible(&node, "Text_1", true);
        const auto task = freeCoinsTask();
        // Held at 0 or above: 3 done of 5 shows 2, and 6 done of 5 shows 0 rather than -1.
        const double left = task ? std::max(0, task->totalNum - task->currNum) : 0;
        free_ = offerui::lineInPlaceOf(
            farmui::child(&node, "rest"), kFreeLineSmaller,
            "今日还可免费领取" + offerui::accent(left, kFreeCountSize) + "次", {0.5f, 0.5f});
        return;
    }
    const std::string action = offer_.upgrade ? "立即升级" : "立即解锁";
    cost_ = offerui::lineInPlaceOf(farmui::child(&node, "Text_1"), kCostLineLarger,
                                   "消耗" + coin + offerui::accent(offer_.coinNum) + action,
                                   {0.5f, 0.5f});
    // With 300 coins needed and 120 held the line shows 180. When the game is not ready the held
    // coins count as 0, so the full cost is shown.
    const double held = farmGameReady() ? G::BaseDataMgr().getGoldCoin() : 0;
    short_ = offerui::lineInPlaceOf(farmui::child(&node, "coin"), 0,
                                    "还差" + coin + offerui::accent(offer_.coinNum - held),
                                    {0.5f, 0.5f});
    if (auto* button = dynamic_cast<eng::Button*>(farmui::child(&node, "watchBtn"))) {
        const char* stem = offer_.upgrade ? "popup/popBox/btn_ljsj_" : "popup/popBox/btn_ljjs_";
        button->loadTextures(std::string(stem) + "1.png", std::string(stem) + "2.png", "");
        // Moves the button from where it stands, so a second run on the same node would lower it
        // again.
        button->setPositionY(button->getPositionY() - kButtonLower);
    }
}

// The watch button sits under the variant's node and the close button under the frame, hence two
// calls. Closing is locked too, so the player can't press it between the start of the video and
// its reply.
void popOneNodeView::setButtonsEnabled(bool on) {
    eng::Node* node = variantNode();
    offerui::setEnabled(node, {"watchBtn"}, on);
    offerui::setEnabled(farmui::child(getResourceNode(), kFrame), {"btn_close"}, on);
}

bool popOneNodeView::freeCoinsSpent() const {
    const auto task = freeCoinsTask();
    return task && task->complete();
}

void popOneNodeView::onClickWatch() {
    if (waiting_) return;
    // Tested before anything is locked, so a refused press leaves the popup as it was.
    if (offer_.freeCoins() && freeCoinsSpent()) {
        G::app().showFadeOnTop(kFreeCoinsSpent);
        return;
    }
    setButtonsEnabled(false);
    // Set before video() runs: if that call reported back at once, a later assignment would leave
    // the popup waiting for good.
    waiting_ = true;
    Json request = {{"types", 1}, {"uiType", offer_.role}};
    request.update(farmvideo::rewardPlacement());
    std::weak_ptr<eng::Node> weak = self();
    video(request, [weak](bool played) {
        auto node = weak.lock();
        auto* view = static_cast<popOneNodeView*>(node.get());
        // Only a video that did not play is dealt with here, by allowing another try. After a
        // played one waiting_ stays set until onWatched() gets the reply.
        if (played || !view) return;
        view->waiting_ = false;
        view->setButtonsEnabled(true);
    });
}

void popOneNodeView::creditFreeCoins() const {
    if (!farmGameReady()) return;
    G::MainGame().get<TaskDataMgr>().addTaskNum(kFreeCoinsTask);
    FlyAwardItem coins;
    coins.uiType = EC_wPoskey::moneyCoins;
    coins.count = EC_AdvAddGolCoin;
    tools::onLimitedTimeLayer({coins});
}

void popOneNodeView::onWatched(const NetReply& reply, const AdRequest& request) {
    if (!waiting_ || farmvideo::roleOf(request) != offer_.role) return;
    waiting_ = false;
    if (!reply.data) {
        offerui::toastFailure(reply);
        setButtonsEnabled(true);
        return;
    }
    // Has to come before onClose(), which empties done_; after that a popup with an opener would
    // look like one without.
    if (offer_.variant == 1 && !done_) creditFreeCoins();
    // Data that is not an object still counts as a success: the opener hears true, with null for
    // both amounts. A key missing from the award gives null as well.
    const Json award = reply.data->is_object() ? reply.data->value("award", Json()) : Json();
    const auto amount = [&award](const char* key) {
        return award.is_object() ? award.value(key, Json()) : Json();
    };
    onClose(true, amount("cashcoin"), amount("redpack"));
}

// When the view leaves the scene afterwards, onExitTransitionStart() finds done_ empty and does
// not send a second answer of false.
void popOneNodeView::onClose(bool watched, const eng::Json& cashcoin, const eng::Json& redpack) {
    if (auto done = std::exchange(done_, {})) done(watched, cashcoin, redpack);
    closeView();
}

void popOneNodeView::onExitTransitionStart() {
    // Taken away without its buttons (the lobby went): the opener hears "declined".
    if (auto done = std::exchange(done_, {})) done(false, nullptr, nullptr);
}

}  // namespace fw
