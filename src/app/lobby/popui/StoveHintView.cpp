/*
 * Lists what a dish needs against what is held and reports to the opener how the player went on.
 * Creating the view copies the dish's ingredients, builds one row for each and may schedule a
 * pointing finger for the video button. Planting, a watched video and closing all end in finish,
 * which closes the popup and hands over the result. The video takes two steps: onLookAdv starts
 * it, and the advert event reaches onWatched with the outcome.
 */
#include "app/lobby/popui/StoveHintView.h"

#include "G.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/manager/FarmServices.h"
#include "app/manager/GreensDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/cmd.h"
#include "app/tools/LayoutTools.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/Random.h"
#include "engine/scene/Actions.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<StoveHintView> registration(StoveHintView::kPath);

constexpr eng::Color4B kEnough{18, 162, 49, 255};
constexpr eng::Color4B kShort{255, 57, 46, 255};
constexpr int kFingerDepth = 1000;
constexpr int kFingerActionTag = 0x5707;
const eng::Vec2 kFingerOffset{90, -15};

}  // namespace

StoveHintView::StoveHintView(std::string name, std::string path)
    : FarmPopup(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onLookAdv", [this](const HandlerCall&) { onLookAdv(); });
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

void StoveHintView::onCreate(const EventArgs& args) {
    const Json id = args.json(0);
    greensId_ = id.is_number() ? id.get<int>() : 0;
    // An argument that is absent or of another type leaves ended_ empty, and finish then just
    // closes the popup.
    if (const auto* ended = args.get<std::function<void(int)>>(1)) ended_ = *ended;
    std::optional<GreensRow> dish;
    if (farmGameReady()) dish = G::MainGame().get<GreensDataMgr>().getConfigById(greensId_);
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    farmui::setText(bg, "title", "制作" + (dish ? dish->name : std::string()) + "需要以下材料");
    if (dish) foods_ = dish->foods;

    eng::Node* list = farmui::child(bg, "foodList");
    const tools::WidgetHandlers handlers = {
        {"onPlant", [this](eng::Widget* sender, std::optional<int>) {
             G::SoundMng().playEffect(kClickSound);
             if (sender) onPlant(static_cast<std::size_t>(sender->getTag()));
         }}};
    float y = list ? list->getContentSize().height : 0;
    for (std::size_t i = 0; i < foods_.size() && list; ++i) {
        eng::NodePtr row = tools::createCSNodeWithEvent(kRowLayout, &handlers);
        // Rows are stacked from the top down, with y as the lower edge of each: in a list 300
        // high, rows of 80 land at 220, 140 and 60.
        y -= row->getContentSize().height;
        row->setAnchorPoint({0, 0});
        row->setPosition(0, y);
        const FoodNeed& need = foods_[i];
        const auto food = farmui::foodRow(need.id);
        const std::int64_t held = farmui::heldFood(need.id);
        farmui::setImage(farmui::child(row.get(), "icon"), food ? food->image : std::string());
        farmui::setText(row.get(), "name", food ? food->name : std::string());
        farmui::setText(row.get(), "num", std::to_string(held) + "/" + std::to_string(need.num));
        if (auto* num = dynamic_cast<eng::Text*>(farmui::child(row.get(), "num"))) {
            num->setTextColor(held >= need.num ? kEnough : kShort);
        }
        if (eng::Node* plant = farmui::child(row.get(), "btnPlant")) {
            // The tag carries the index into foods_, which onPlant receives when the button is
            // pressed.
            plant->setTag(static_cast<int>(i));
        }
        list->addChild(row);
        rows_.push_back(row.get());
    }
    connections.push_back(G::app().on(
        kWatchGuangGao,
        [this](const NetReply& reply, const AdRequest& request) { onWatched(reply, request); }));
    // With a chance of 3000, a draw of 2500 schedules the finger and one of 3001 does not. The tag
    // lets removeFinger cancel it during the delay.
    if (eng::random().range(1, 10000) <= kFingerChance) {
        auto delayed = eng::Sequence::create({eng::DelayTime::create(kFingerDelay),
                                              eng::CallFunc::create([this] { showFinger(); })});
        delayed->setTag(kFingerActionTag);
        runAction(delayed);
    }
}

eng::Node* StoveHintView::rowNode(std::size_t index) const {
    return index < rows_.size() ? rows_[index] : nullptr;
}

void StoveHintView::setVideoEnabled(bool on) {
    if (auto* b = dynamic_cast<eng::Widget*>(farmui::child(getResourceNode(), "bg.btnAdv"))) {
        b->setEnabled(on);
    }
}

void StoveHintView::onLookAdv() {
    removeFinger();
    setVideoEnabled(false);
    waitingVideo_ = true;
    std::weak_ptr<eng::Node> weak = self();
    // A failed start gives the button back here. After a played video waitingVideo_ stays true,
    // since onWatched accepts the reply only while it is set.
    video(kVideoRole, [weak](bool played) {
        auto node = weak.lock();
        auto* view = static_cast<StoveHintView*>(node.get());
        if (played || !view) return;
        view->waitingVideo_ = false;
        view->setVideoEnabled(true);
    });
}

void StoveHintView::onWatched(const NetReply& reply, const AdRequest& request) {
    if (farmvideo::roleOf(request) != kVideoRole || !waitingVideo_) return;
    waitingVideo_ = false;
    if (reply.data) {
        finish(kCookFree);
        return;
    }
    // Without data the popup stays open, so the button must work again for another try.
    setVideoEnabled(true);
    if (auto code = reply.errCode()) G::app().showFadeOnTop(cmd::err(*code));
}

void StoveHintView::onPlant(std::size_t row) {
    if (row >= foods_.size()) return;
    // The id and the food row are read before finish closes the view, so the planting event after
    // it needs no member of this object.
    const int id = foods_[row].id;
    const auto food = farmui::foodRow(id);
    finish(kWentPlanting);
    G::app().notify(kGoPlant, food ? food->plantType : 0, id, false, 1);
}

void StoveHintView::finish(int result) {
    closeWith();
    // The callback is moved out before it runs, so a second finish, even one made from inside the
    // callback, finds ended_ empty and reports nothing.
    if (auto ended = std::exchange(ended_, {})) ended(result);
}

void StoveHintView::showFinger() {
    eng::Node* button = farmui::child(getResourceNode(), "bg.btnAdv");
    if (!button || finger_) return;
    auto [node, timeline] = tools::createTimeLine(kFinger, true, false, {});
    // The button's position is relative to its parent, while the finger is a child of this view,
    // so the point goes through world space before the offset is added.
    const eng::Vec2 at = convertToNodeSpace(
        button->getParent() ? button->getParent()->convertToWorldSpace(button->getPosition())
                            : button->getPosition());
    node->setPosition(at.x + kFingerOffset.x, at.y + kFingerOffset.y);
    addChild(node, kFingerDepth);
    timeline->gotoFrameAndPlay(0, true);
    finger_ = node;
}

void StoveHintView::removeFinger() {
    // Stopping the delayed action matters as much as removing the node: otherwise a tap on the
    // video button within the first second would still be followed by a finger.
    stopActionByTag(kFingerActionTag);
    if (finger_) finger_->removeFromParent();
    finger_.reset();
}

}  // namespace fw
