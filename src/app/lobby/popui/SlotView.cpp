/*
 * Rolls seven digit reels to an amount and lets the view close only after they have landed.
 * Creation turns the amount into one symbol per reel and sets the reels to zero; the end of the
 * enter transition schedules start and then stop, which hands over the targets. The roll-over
 * handler sets landed_ and shows the close node, and onClose then runs the end callback and closes
 * the view.
 */
#include "app/lobby/popui/SlotView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "G.h"
#include "Log.h"
#include "app/lobby/popui/CashPopupTools.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/ccfix.h"
#include "app/tools/slotRollMorePlace.h"
#include "app/widgets/SoundMng.h"
#include "engine/scene/Actions.h"
#include "engine/ui/ImageView.h"

namespace fw {

namespace {

const RegisterView<SlotView> registration(SlotView::kPath);

constexpr const char* kPlank = "plank";
constexpr const char* kPanelPath = "plank.panel";
constexpr const char* kCloseNode = "closeNode";
constexpr int kSymbols = 10;

// Symbols count from 1 and digits from 0, so symbol 1 loads 0.png and symbol 10 loads 9.png.
std::string digitImage(int symbol) {
    return std::string(SlotView::kDigitDir) + std::to_string(symbol - 1) + ".png";
}

eng::Json perReel(const std::array<int, SlotView::kReels>& symbols) {
    // Each reel gets a list of its own, holding the one symbol of its single row: 1, 4, 6 becomes
    // [[1], [4], [6]].
    eng::Json out = eng::Json::array();
    for (int s : symbols) out.push_back(eng::Json::array({s}));
    return out;
}

}  // namespace

SlotView::SlotView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

SlotView::~SlotView() = default;

std::array<int, SlotView::kReels> SlotView::targets(double amount) {
    // NaN, infinities and negative amounts become 0, and a fraction is cut off, so 12.9 shows as
    // 12. The limit below is applied while the value is still a double, which keeps the integer
    // cast in range.
    double whole = std::isfinite(amount) ? std::max(std::trunc(amount), 0.0) : 0.0;
    if (whole > kLargestShown) {
        log("slot: an amount of more than seven digits is shown as", kLargestShown);
        whole = kLargestShown;
    }
    auto n = static_cast<long long>(whole);
    std::array<int, kReels> out{};
    // Fills from the last reel leftwards, leaving leading zeros as symbol 1. An amount of 305
    // gives 1, 1, 1, 1, 4, 1, 6, shown as 0000305.
    for (int i = kReels - 1; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = static_cast<int>(n % 10) + 1;
        n /= 10;
    }
    return out;
}

eng::Node* SlotView::closeNode() const {
    return getResourceNode()->getChildByName(kCloseNode);
}

void SlotView::onCreate(const EventArgs& args) {
    const eng::Json amount = args.json(0);
    targets_ = targets(amount.is_number() ? amount.get<double>() : 0);
    if (const auto* cb = args.get<std::function<void()>>(1)) end_ = *cb;

    eng::Node* ui = getResourceNode();
    ccfix::autoAdaptiveChildren(*ui);
    // Stays hidden until the enter transition ends, when it is shown and its animation starts.
    if (eng::Node* plank = ui->getChildByName(kPlank)) plank->setVisible(false);
    eng::Node* panel = ui->getChildByPath(kPanelPath);
    const eng::Size size = panel->getContentSize();
    auto model = eng::ImageView::create(digitImage(1));
    reel_ = slotRollMorePlace::create(eng::Json(kReels), eng::Json(1), model,
                                      eng::Size{size.width / kReels, size.height});
    reel_->setConfig({{"itemCount", kSymbols},
                      {"maxSpeed", 2000},
                      {"startSpeed", 2000},
                      {"minRollCount", 3},
                      {"stopRollCount", 3},
                      {"intervalCount", 5}});
    eng::Json strip = eng::Json::array();
    for (int s = 1; s <= kSymbols; ++s) strip.push_back(s);
    // One strip per reel, written out by hand, so the list must be changed together with kReels.
    reel_->setRawIndexConfig(eng::Json::array({strip, strip, strip, strip, strip, strip, strip}));
    reel_->setItemLoadImgHandler([](eng::ImageView& cell, int symbol, int, int) {
        cell.loadTexture(digitImage(symbol));
        cell.setLocalZOrder(1);
    });
    // The view owns the reels and the reels keep this handler, so a strong pointer here would form
    // a cycle and neither would be freed.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    reel_->setRollOverHander([weak] {
        auto self = weak.lock();
        if (!self) return;
        auto& me = static_cast<SlotView&>(*self);
        me.landed_ = true;
        if (eng::Node* close = me.closeNode()) close->setVisible(true);
    });
    std::array<int, kReels> zeros{};
    // Symbol 1 is the digit 0, so the reels stand at 0000000 before the roll.
    zeros.fill(1);
    reel_->init(perReel(zeros));
    reel_->setPosition(size.width / 2, size.height / 2);
    panel->addChild(reel_);
    if (eng::Node* close = closeNode()) close->setVisible(false);
    G::SoundMng().playEffect(kSound);
}

void SlotView::onEnterTransitionFinish() {
    eng::Node* ui = getResourceNode();
    tools::viewScaleAction(ui);
    if (eng::Node* plank = ui->getChildByName(kPlank)) {
        plank->setVisible(true);
        cashpopup::playThenLoop(plank);
    }
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto later = [weak](double seconds, void (SlotView::*step)()) {
        return eng::Sequence::create({eng::DelayTime::create(static_cast<float>(seconds)),
                                      eng::CallFunc::create([weak, step] {
                                          if (auto self = weak.lock())
                                              (static_cast<SlotView&>(*self).*step)();
                                      })});
    };
    // Both delays count from this moment, so the second includes the first and the stop comes
    // kStopAfter seconds after the start.
    runAction(later(kStartDelay, &SlotView::start));
    runAction(later(kStartDelay + kStopAfter, &SlotView::stop));
}

void SlotView::start() {
    if (reel_) reel_->beginRoll();
}

void SlotView::stop() {
    if (!reel_) return;
    // The result is handed over before the stop is asked for, so the reels know where to land.
    reel_->setRollData(perReel(targets_));
    reel_->doStop();
}

void SlotView::onClose() {
    // Hiding the close node is not relied on alone: a close that arrives before the reels land is
    // dropped here too.
    if (!landed_) return;
    // Holds the view through the callback and closeView, either of which may release the last
    // other reference.
    auto keep = shared_from_this();
    // Taking the callback out of end_ first means a second close cannot run it again.
    if (auto cb = std::exchange(end_, {})) cb();
    closeView();
}

}  // namespace fw
