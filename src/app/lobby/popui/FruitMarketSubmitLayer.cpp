/*
 * Lets the player choose how many kilograms of one fruit to hand in, and sends that amount.
 * onCreate reads the stock and the open need into the amount, which the step buttons, the Max
 * button and a hidden edit box then change, with redraw showing the result. onBtnSubmit locks the
 * popup and sends; onReply either shows the failure or closes the view, writes the server's totals
 * into the shared game data and raises the event that the market redraws on.
 */
#include "app/lobby/popui/FruitMarketSubmitLayer.h"

#include <algorithm>

#include "G.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/lobby/popui/OfferParts.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FarmServices.h"
#include "app/manager/FruitEvents.h"
#include "app/public/Enumerations.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/Utilities.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

const RegisterView<FruitMarketSubmitLayer> registration(FruitMarketSubmitLayer::kPath);

std::string kilos(std::int64_t value) {
    return std::to_string(value) + "kg";
}

// The typed digits as a number; nothing for other characters or more than fit.
std::optional<std::int64_t> digits(const std::string& text) {
    // The length is checked before any digit is added, which bounds the value. Empty text passes
    // and gives 0, and "12" is built as 1, then 12.
    if (text.size() > static_cast<std::size_t>(FruitMarketSubmitLayer::kMaxDigits)) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

void MarketAmount::set(std::int64_t value) {
    // A negative value wraps round to the cap, while one above it is held there: with a cap of 20,
    // both -1 and 25 give 20.
    amount_ = value < 0 ? cap_ : std::min(value, cap_);
}

void MarketAmount::max() {
    // The cap is the smaller of the stock and the open need, so 30 in stock with 12 still needed
    // gives 12. It never falls below 0.
    cap_ = std::max<std::int64_t>(0, std::min(stock_, remain_));
    amount_ = cap_;
}

bool MarketAmount::typed(const std::string& text) {
    const auto value = digits(text);
    // Too large a number is refused, not cut down, and the earlier amount stands: with 30 in stock
    // and 12 needed, "12" is taken and "13" is not.
    if (!value || *value > std::min(stock_, remain_)) return false;
    amount_ = *value;
    return true;
}

FruitMarketSubmitLayer::FruitMarketSubmitLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClickInput", [this](const HandlerCall&) { onClickInput(); });
    handle("onBtnMinus", [this](const HandlerCall&) { onBtnMinus(); });
    handle("onBtnPlus", [this](const HandlerCall&) { onBtnPlus(); });
    handle("onBtnMax", [this](const HandlerCall&) { onBtnMax(); });
    handle("onBtnCancel", [this](const HandlerCall&) { onBtnCancel(); });
    handle("onBtnSubmit", [this](const HandlerCall&) { onBtnSubmit(); });
}

void FruitMarketSubmitLayer::onCreate(const EventArgs& args) {
    const eng::Json pair = args.json(0);
    const eng::Json fruit = pair.is_array() && !pair.empty() ? pair[0] : eng::Json();
    fruitId_ = static_cast<int>(eng::json::getInt(fruit, "id"));
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    farmui::setText(bg, "name", eng::json::getString(fruit, "name"));
    farmui::setImage(farmui::child(bg, "icon"), eng::json::getString(fruit, "imagePath"));
    std::int64_t stock = 0, all = 0, submitted = 0;
    bool top = false;
    if (farmGameReady()) {
        BaseDataMgr& base = G::BaseDataMgr();
        const eng::Json row = base.getInfoByFruitId(fruitId_);
        stock = base.getGoodsNum(fruitId_);
        all = eng::json::getInt(row, "all_count");
        submitted = eng::json::getInt(row, "submit_count");
        top = base.exp_bazaar >= FruitMarket::kTopLevel;
    }
    // This has to come before redraw and any button, as they all use the amount without checking
    // that it exists. The open need stops at 0 when more was submitted than asked.
    amount_.emplace(stock, std::max<std::int64_t>(0, all - submitted));
    farmui::setText(bg, "tip1", top ? "完成征收任务，" : "完成所有征收任务，");
    farmui::setText(bg, "tip2", top ? "获取随机道具或红包。" : "可在【提现活动】中抽奖一次。");
    if (auto* bar = dynamic_cast<eng::LoadingBar*>(farmui::child(bg, "bar"))) {
        // 30 of 120 gives 25 percent; a need of 0 gives an empty bar and avoids dividing by zero.
        bar->setPercent(all > 0 ? static_cast<float>(submitted) * 100.f / static_cast<float>(all)
                                : 0.f);
    }
    farmui::setText(bg, "progress", std::to_string(submitted) + "/" + std::to_string(all) + "kg");
    // This holds for a finished task and also when no data was ready, where both numbers are 0;
    // either way there is nothing to submit.
    if (submitted >= all) {
        if (auto* submit = dynamic_cast<eng::Widget*>(farmui::child(bg, "btnSubmit"))) {
            submit->setEnabled(false);
            submit->setOpacity(kDimmed);
        }
    }
    input_ = std::make_shared<eng::EditBox>();
    input_->setMaxLength(kMaxDigits);
    input_->setInputMode(eng::EditBox::InputMode::NUMERIC);
    // The box only brings up the keyboard and receives the typing; the digits are shown in the
    // layout's "amount" label by onTyping.
    input_->setVisible(false);
    input_->setHandler(
        [this](const std::string& event, eng::EditBox& box) { onTyping(event, box.getText()); });
    addChild(input_);
    redraw();
}

void FruitMarketSubmitLayer::onEnterTransitionFinish() {
    auto backdrop =
        tools::viewScaleAction(getResourceNode(), {}, static_cast<int>(tools::ScaleKind::Open));
    if (!backdrop) return;
    std::weak_ptr<eng::Node> weak = self();
    // The backdrop can be tapped as the view goes away, so the listener holds it weakly.
    backdrop->addClickEventListener([weak](eng::Node*) {
        if (auto node = weak.lock()) static_cast<FruitMarketSubmitLayer*>(node.get())->onBackdrop();
    });
}

void FruitMarketSubmitLayer::onBackdrop() {
    // From the first submit on, only Cancel (or the answer) closes the popup.
    if (submitted_) return;
    closeView();
}

void FruitMarketSubmitLayer::redraw() {
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    farmui::setText(bg, "stock", "库存：" + kilos(amount_->stock()));
    farmui::setText(bg, "amount", kilos(amount_->amount()));
}

void FruitMarketSubmitLayer::onBtnMinus() {
    tools::playPressButtonSound();
    amount_->minus();
    redraw();
}

void FruitMarketSubmitLayer::onBtnPlus() {
    tools::playPressButtonSound();
    amount_->plus();
    redraw();
}

void FruitMarketSubmitLayer::onBtnMax() {
    amount_->max();
    redraw();
}

void FruitMarketSubmitLayer::onBtnCancel() {
    if (sending_) return;
    tools::playPressButtonSound();
    closeView();
}

void FruitMarketSubmitLayer::onClickInput() {
    tools::playPressButtonSound();
    if (input_) input_->openKeyboard();
}

void FruitMarketSubmitLayer::onTyping(const std::string& event, const std::string& text) {
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    if (event == "began") {
        // Only the label goes to zero; the held amount stays until a valid text arrives.
        farmui::setText(bg, "amount", "0kg");
        return;
    }
    if (event != "changed" && event != "return") return;
    // A refused text leaves both the amount and the label as they were.
    if (!amount_->typed(text)) return;
    if (event == "changed") {
        farmui::setText(bg, "amount", text.empty() ? "0kg" : kilos(amount_->amount()));
    } else {
        redraw();
    }
}

void FruitMarketSubmitLayer::onBtnSubmit() {
    // The flag stops a second tap from sending the same amount again while the first is
    // unanswered.
    if (sending_) return;
    if (amount_->amount() <= 0) {
        G::app().showFadeOnTop(kZeroAmount);
        return;
    }
    tools::playPressButtonSound();
    if (!farmGameReady()) return;
    sending_ = true;
    // The answer clears sending_ but leaves submitted_ set, so onBackdrop goes on ignoring taps
    // even after a failed submit.
    submitted_ = true;
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    offerui::setEnabled(bg, {"btnCancel", "btnSubmit"}, false);
    farmui::setVisible(getResourceNode(), "blocker", true);
    std::weak_ptr<eng::Node> weak = self();
    G::BaseDataMgr().sendSubmit(fruitId_, amount_->amount(), [weak](const NetReply& reply) {
        auto node = weak.lock();
        if (node) static_cast<FruitMarketSubmitLayer*>(node.get())->onReply(reply);
    });
}

void FruitMarketSubmitLayer::onReply(const NetReply& reply) {
    // Cleared ahead of the checks below, so success and failure both leave it false.
    sending_ = false;
    offerui::setEnabled(farmui::child(getResourceNode(), "bg"), {"btnCancel", "btnSubmit"}, true);
    if (!reply.data) {
        offerui::toastFailure(reply);
        // An error code brings a fresh load of the game data, since the numbers shown here may no
        // longer match the server's; a failure without a code only shows the toast.
        if (reply.errCode() && farmGameReady()) G::BaseDataMgr().refreshGameData();
        return;
    }
    const eng::Json data = *reply.data;
    // The view closes first, and the steps after it work only from the copied data and the shared
    // game data.
    closeView();
    if (!farmGameReady()) return;
    BaseDataMgr& base = G::BaseDataMgr();
    const int fruit = static_cast<int>(eng::json::getInt(data, "fruit_id"));
    // The reply carries totals, not differences, so they replace the held counts.
    base.setSaleFruitCount(fruit, eng::json::getInt(data, "now_count"));
    base.setGoodsNum(fruit, eng::json::getInt(data, "prop_count"));
    // The wire record carries 0 for a balance the server does not tell.
    if (const double gold = eng::json::getNumber(data, "cur_gold"); gold > 0) {
        // The gold is the whole balance as well, hence a reset in place of an addition.
        base.applyChanges(eng::Json::array({{{"type", 1},
                                               {"category", EC_DataType::coin},
                                               {"value", gold},
                                               {"updateType", EC_updateType::reset}}}));
    }
    // Raised last, because the market rebuilds its rows from the record updated above.
    bus::notify(kFruitMarkSaleBack, data);
}

}  // namespace fw
