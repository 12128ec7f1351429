/*
 * Draws one food and two counts when the gift popup opens, then pays out one of the counts. The
 * take and close buttons pay the small count at once, while the video button locks the buttons and
 * waits for the result, which comes back as an app-wide event. Both paths meet in finish(), and
 * finished_ keeps a second tap or a late video result from paying again.
 */
#include "app/lobby/popui/ChangEGiftNode.h"

#include "G.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/GiftVideo.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/WareDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/table/FoodTable.h"
#include "config/NetConfig.h"
#include "engine/base/Random.h"
#include "engine/ui/ImageView.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<ChangEGiftNode> registration(ChangEGiftNode::kPath);

const std::vector<std::string> kButtons = {"bg.btn_close", "bg.btn_ad", "bg.btn_normal"};

// Both ends are cut to whole numbers before the draw, so a limit of 2.9 counts as 2.
int countIn(const std::array<double, 2>& range) {
    return static_cast<int>(eng::random().range(static_cast<std::int64_t>(range[0]),
                                                static_cast<std::int64_t>(range[1])));
}

}  // namespace

ChangEGiftNode::ChangEGiftNode(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void ChangEGiftNode::onCreate(const EventArgs& args) {
    if (const auto* cb = args.get<FairyGiftDone>(0)) done_ = *cb;
    videoCount_ = countIn(G::NetConfig().ChangeGiftRandLimit);
    takeCount_ = countIn(G::NetConfig().NormalGiftRandLimit);
    const std::vector<FoodRow> foods = makeFoodTable();
    // The check keeps the upper bound of the draw, the last index, from becoming -1. With an empty
    // table foodId_ stays 0.
    if (!foods.empty()) {
        const auto pick = eng::random().range(0, static_cast<std::int64_t>(foods.size()) - 1);
        const FoodRow& food = foods[static_cast<std::size_t>(pick)];
        foodId_ = food.id;
        if (auto* icon = taskui::find<eng::ImageView>(getResourceNode(), "bg.di_3.icon")) {
            icon->loadTexture(food.image);
            icon->ignoreContentAdaptWithSize(true);
        }
    }
    eng::Node* ui = getResourceNode();
    taskui::setText(ui, "bg.di_3.num", "+" + std::to_string(videoCount_));
    // The card tells both gifts: the take button's and the video's.
    taskui::setText(
        ui, "bg.Text_tip",
        "直接领取+" + std::to_string(takeCount_) + "，看视频领取+" + std::to_string(videoCount_));
    taskui::onClick(taskui::find<eng::Widget>(ui, "bg.btn_ad"), [this] { onWatch(); });
    taskui::onClick(taskui::find<eng::Widget>(ui, "bg.btn_close"), [this] { onTake(); });
    taskui::onClick(taskui::find<eng::Widget>(ui, "bg.btn_normal"), [this] { onTake(); });

    // The handler holds the view weakly, so the subscription does not keep a closed popup alive.
    std::weak_ptr<eng::Node> weak = self();
    connections.push_back(
        G::app().on(kWatchGuangGao, [weak](const NetReply& reply, const AdRequest& request) {
            if (auto node = weak.lock())
                static_cast<ChangEGiftNode&>(*node).onWatched(reply, request);
        }));
}

void ChangEGiftNode::setButtons(bool enabled) {
    giftvideo::setButtons(*this, kButtons, enabled);
}

void ChangEGiftNode::onWatch() {
    giftvideo::playLocked(*this, EC_UiType::girlGift, kButtons);
}

void ChangEGiftNode::onWatched(const NetReply& reply, const AdRequest& request) {
    // The event is heard for other screens' videos too, so a result with another role is ignored
    // here.
    if (finished_ || farmvideo::roleOf(request) != EC_UiType::girlGift) return;
    if (!reply.data || !reply.data->is_object()) {
        taskui::toastFailure(reply);
        // playLocked left the buttons locked; without this the player could neither retry nor take
        // the small gift.
        setButtons(true);
        return;
    }
    G::MainGame().get<WareDataMgr>().addFoodCount(foodId_, videoCount_);
    giftvideo::payMoney(reply.data->value("award", Json::object()));
    finish(true, videoCount_);
}

void ChangEGiftNode::onTake() {
    if (finished_) return;
    G::MainGame().get<WareDataMgr>().addFoodCount(foodId_, takeCount_);
    finish(false, takeCount_);
}

// The flag is set before the view closes, so onTake and onWatched return early from then on.
// Emptying done_ lets the opener's callback run at most once.
void ChangEGiftNode::finish(bool watched, int count) {
    finished_ = true;
    setButtons(false);
    auto done = std::exchange(done_, nullptr);
    closeView();
    if (done) done(watched, foodId_, count);
}

}  // namespace fw
