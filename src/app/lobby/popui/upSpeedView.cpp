/*
 * Offers a speed-up paid for with wheat or a watched video, and reports the outcome to whoever
 * opened it. onCreate turns the request into an Offer, and build shows its texts with either the
 * wheat or the video button. The wheat path finishes at once if enough is held; the video path
 * locks the buttons and waits for the app-wide watch event to reach onWatched. Both end in
 * onClose, which hands over the stored answer once, and leaving the screen by other means answers
 * through onExitTransitionStart.
 */
#include "app/lobby/popui/upSpeedView.h"

#include "G.h"
#include "app/gameCenter/GameConfig.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/OfferParts.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FarmServices.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/widgets/RichTextFormat.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<upSpeedView> registration(upSpeedView::kPath);

constexpr const char* kFrame = "bgFrame";
constexpr int kBudgetSize = 34;
constexpr float kWheatLineLarger = 6;
constexpr double kWheatIconScale = 0.8;
// Daily tasks: fish feeding, animal feeding, the crop speed-up.
constexpr int kFishTask = 4, kAnimalTask = 5, kCropTask = 6;

std::string minutesText() {
    // Whole minutes with the rest dropped: a jiasuCD of 600 gives 10, and so does 659.
    return std::to_string(static_cast<int>(GameConfig::jiasuCD / 60)) + "分钟";
}

bool hasRole(const AdRequest& request, int role) {
    return farmvideo::roleOf(request) == role;
}

}  // namespace

// Depends on its arguments and the configured duration alone, not on a popup's state. The index
// sets the texts, the payment and the task; notEnoughLand then changes looks and texts but leaves
// payment and task as they were.
upSpeedView::Offer upSpeedView::offerOf(int index, bool notEnoughLand) {
    Offer o;
    const std::string crops = "注入灵力即可加速植物生长" + minutesText();
    switch (index) {
        case EC_UiType::addSpeed:
            // The values follow the declaration order of Offer: title, picture, message, lead,
            // detail, video, task. Reordering the fields would silently mix up the texts.
            o = {"popup/popBox/title_s.png",
                 "popup/popBox/banner_dw.png",
                 "投喂饲料加速所有动物" + minutesText(),
                 "",
                 "",
                 false,
                 kAnimalTask};
            break;
        case EC_UiType::addSpeed2:
            o = {"popup/popBox/title_qtjs.png",
                 "popup/popBox/banner_qt.png",
                 "",
                 "土地公公留下的法宝",
                 crops,
                 true,
                 kCropTask};
            break;
        case EC_UiType::addSpeed3:
            o = {"popup/popBox/title_s.png",
                 "popup/popBox/banner_yu.png",
                 "投喂鱼饲料加速鱼苗生长" + minutesText(),
                 "",
                 "",
                 false,
                 kFishTask};
            break;
        case EC_UiType::getGfit:
            // The stoves' offer (they ask with index 2): a video that takes ten minutes off
            // every dish cooking, answering as the crops' offer does; no daily task.
            o = {"popup/popBox/title_zt.png",
                 "popup/popBox/banner_zt.png",
                 "",
                 "灶王爷送来的旺火",
                 "看视频即可加速所有菜肴" + minutesText(),
                 true,
                 std::nullopt};
            break;
        default:
            o = {"", "", "投喂鱼饲料加速鱼苗生长" + minutesText(), "", "", false, kFishTask};
            break;
    }
    if (notEnoughLand) {
        o.title = "popup/popBox/title_tdbz.png";
        o.picture = "popup/popBox/banner_td.png";
        // An offer with its own lead keeps it. One that had just a message, such as the animals'
        // offer, gains a lead and detail here, so build hides its message.
        if (o.lead.empty()) {
            o.lead = "土地公公留下的法宝";
            o.detail = crops;
        }
    }
    return o;
}

upSpeedView::upSpeedView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)), video(farmvideo::requestFields) {
    RESOURCE_FILENAME = kLayout;
    handle("onClickUpXiaomai", [this](const HandlerCall&) { onClickUpXiaomai(); });
    handle("onClickUpspeed", [this](const HandlerCall&) { onClickUpspeed(); });
    handle("onClickClose", [this](const HandlerCall&) { onClickClose(); });
}

upSpeedView::~upSpeedView() = default;

void upSpeedView::onCreate(const EventArgs& args) {
    // An argument that isn't an object becomes an empty one, and the index then falls back to
    // addSpeed.
    const Json request = args.json(0).is_object() ? args.json(0) : Json::object();
    index_ = static_cast<int>(eng::json::getInt(request, "index", EC_UiType::addSpeed));
    needUp_ = eng::json::getNumber(request, "needUp");
    // Only a JSON true counts; a number 1 or a text doesn't.
    notEnoughLand_ = request.value("state", Json()) == Json(true);
    if (const auto* done = args.get<SpeedOfferDone>(1)) done_ = *done;
    // Needs index_ and notEnoughLand_ from above, and build in turn needs the finished offer.
    offer_ = offerOf(index_, notEnoughLand_);
    build();
    connections.push_back(G::app().on(
        kWatchGuangGao,
        [this](const NetReply& reply, const AdRequest& request) { onWatched(reply, request); }));
}

void upSpeedView::build() {
    eng::Node* frame = farmui::child(getResourceNode(), kFrame);
    if (!frame) return;
    if (!offer_.title.empty()) farmui::setImage(farmui::child(frame, "title"), offer_.title);
    if (!offer_.picture.empty()) farmui::setImage(farmui::child(frame, "pic"), offer_.picture);
    // The lead decides which of the two text blocks is visible; the other is hidden, so they don't
    // overlap.
    const bool lead = !offer_.lead.empty();
    farmui::setVisible(frame, "msg", !lead);
    farmui::setVisible(frame, "msg_1", lead);
    if (lead) {
        farmui::setText(frame, "msg_1", offer_.lead);
        farmui::setText(frame, "msg_1.t", offer_.detail);
    } else {
        farmui::setText(frame, "msg", offer_.message);
    }
    farmui::setVisible(frame, "upBtn", offer_.video);
    farmui::setVisible(frame, "Node_1", !offer_.video);
    if (offer_.video) {
        showBudget(*frame);
    } else {
        showWheat(*frame);
    }
}

void upSpeedView::showBudget(eng::Node& frame) {
    // Asked for under the video role, so the stoves read the budget of role 16 instead of that of
    // their index. Without a ready farm the line shows 0.
    const double left = farmGameReady() ? G::BaseDataMgr().getUpSpeedTime(videoRole()) : 0;
    budget_ = offerui::lineInPlaceOf(farmui::child(&frame, "msg_0"), 0,
                                     "今日剩余" + offerui::accent(left, kBudgetSize) + "次",
                                     {0.5f, 0.5f});
}

void upSpeedView::showWheat(eng::Node& frame) {
    const double held = farmGameReady() ? G::MainGame().get<WareDataMgr>().getFoodCount(kWheat) : 0;
    const std::string wheat = offerui::icon(kWheatIcon, kWheatIconScale);
    wheat_ = offerui::lineInPlaceOf(
        farmui::child(&frame, "Node_1.upXiaomai.Text_1"), kWheatLineLarger,
        "消耗" + wheat + offerui::accent(needUp_) + ",仓库剩余" + wheat + offerui::accent(held),
        {0.f, 0.5f});
}

// The budget, the video request and the check of its answer all use this role. If one of them used
// the plain index, the stoves' answer would not be recognised.
int upSpeedView::videoRole() const {
    return index_ == EC_UiType::getGfit ? kStoveRole : index_;
}

void upSpeedView::setButtonsEnabled(bool on) {
    // The close button is included, so the player can't dismiss the popup with it while a video is
    // pending.
    offerui::setEnabled(farmui::child(getResourceNode(), kFrame),
                        {"upBtn", "Node_1.upXiaomai", "closeBtn"}, on);
}

void upSpeedView::countTask() const {
    // Offers without a task, such as the stoves', count nothing.
    if (offer_.task && farmGameReady()) G::MainGame().get<TaskDataMgr>().addTaskNum(*offer_.task);
}

void upSpeedView::onClickUpXiaomai() {
    if (offer_.video) return;
    const double held = farmGameReady() ? G::MainGame().get<WareDataMgr>().getFoodCount(kWheat) : 0;
    // Holding exactly the needed amount is enough: 20 needed with 20 held passes. Without a ready
    // farm held is 0, so a positive need is refused.
    if (needUp_ > held) {
        G::app().showFadeOnTop(kWheatShort);
        return;
    }
    countTask();
    // No wheat is taken here; paid = true tells the opener about the choice.
    onClose(false, true);
}

void upSpeedView::onClickUpspeed() {
    if (!offer_.video || waiting_) return;
    const int role = videoRole();
    if (farmGameReady()) {
        const BaseDataMgr& base = G::BaseDataMgr();
        // The remaining count matters only for a role with a limit: limit 3 with 0 left is
        // refused, while limit 0 with 0 left still plays.
        if (base.getLimitAdvConfig(role) > 0 && base.getUpSpeedTime(role) <= 0) {
            G::app().showFadeOnTop(kNoVideosLeft);
            return;
        }
    }
    setButtonsEnabled(false);
    // Set before the video starts, because onWatched ignores answers while it is false.
    waiting_ = true;
    Json request = {{"types", 1}, {"uiType", role}};
    request.update(farmvideo::rewardPlacement());
    std::weak_ptr<eng::Node> weak = self();
    video(request, [weak](bool played) {
        auto node = weak.lock();
        auto* view = static_cast<upSpeedView*>(node.get());
        // A played video needs nothing here, as its result arrives through onWatched. Only one
        // that didn't play unlocks the popup for another try.
        if (played || !view) return;
        view->waiting_ = false;
        view->setButtonsEnabled(true);
    });
}

void upSpeedView::onWatched(const NetReply& reply, const AdRequest& request) {
    // The event is shared by the whole app, so answers for other roles, or ones this popup isn't
    // waiting for, are passed over.
    if (!waiting_ || !offer_.video || !hasRole(request, videoRole())) return;
    waiting_ = false;
    if (!reply.data) {
        offerui::toastFailure(reply);
        setButtonsEnabled(true);
        return;
    }
    // The task counts only after a successful reply, not when the video merely played.
    countTask();
    onClose(true, false);
}

void upSpeedView::onClose(bool watched, bool paid) {
    // done_ is emptied before the call, so neither a nested close nor the exit that follows
    // closeView can answer a second time.
    if (auto done = std::exchange(done_, {})) done(watched, paid);
    closeView();
}

void upSpeedView::onExitTransitionStart() {
    // Taken away without its buttons (the lobby went): the opener hears "declined".
    if (auto done = std::exchange(done_, {})) done(false, false);
}

}  // namespace fw
