/*
 * Shows the level and award of a finished order and runs the caller's callback after closing. Both
 * buttons end in finish, differing only in the answer passed to closeWith.
 */
#include "app/lobby/popui/OrderHintView.h"

#include "G.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/widgets/SoundMng.h"

namespace fw {

namespace {

const RegisterView<OrderHintView> registration(OrderHintView::kPath);

// An argument that is not a number reads as 0, so the texts can still be built.
double numberAt(const EventArgs& args, std::size_t i) {
    const Json value = args.json(i);
    return value.is_number() ? value.get<double>() : 0.0;
}

}  // namespace

OrderHintView::OrderHintView(std::string name, std::string path)
    : FarmPopup(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onSure", [this](const HandlerCall&) { onSure(); });
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

void OrderHintView::onCreate(const EventArgs& args) {
    const int level = static_cast<int>(numberAt(args, 0));
    const double award = numberAt(args, 1);
    if (const auto* closed = args.get<std::function<void()>>(2)) closed_ = *closed;
    if (level == 1) G::SoundMng().playEffect(kFirstOrderVoice);
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    farmui::setText(bg, "text1", "恭喜您完成" + std::to_string(level) + "级订单,奖励");
    farmui::setText(bg, "text2", farmui::yuanTwoDecimals(award) + "元");
}

void OrderHintView::finish(std::optional<bool> sure) {
    closeWith(sure);
    // The exchange empties closed_ before the call, so a second press, or one made from inside the
    // callback, finds nothing to run.
    if (auto closed = std::exchange(closed_, {})) closed();
}

}  // namespace fw
