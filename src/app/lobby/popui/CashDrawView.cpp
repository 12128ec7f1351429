/*
 * Builds the draw screen in onCreate and carries a draw from request to prize. After entry,
 * sendInfo fetches the draw record into BaseDataMgr and refreshProgress hands its progress to the
 * ring. onDraw sends the request, onDrawReply stores the new record and starts the light, and
 * onLightStopped shows the prize popup, whose callback enables the buttons again. drawing_ is true
 * from the draw reply until the light stops and holds back repaints of the gauge. closed_ marks a
 * view that is leaving but may still exist, so late replies update the record without animating
 * it.
 */
#include "app/lobby/popui/CashDrawView.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "G.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/SlotView.h"
#include "app/login/LoginEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/network/NetClient.h"
#include "app/network/NetReply.h"
#include "app/network/cmd.h"
#include "app/public/AwardBook.h"
#include "app/public/Enumerations.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/RewardFlight.h"
#include "app/tools/Utilities.h"
#include "app/widgets/LightButton.h"
#include "app/widgets/ProgressBarUp.h"
#include "app/widgets/RollBarWidget.h"
#include "engine/scene/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<CashDrawView> registration(CashDrawView::kPath);

constexpr const char* kPanel = "panel";
constexpr const char* kClosePath = "panel.btnClose";
constexpr const char* kAreaPath = "panel.draw";
constexpr const char* kMarqueePath = "panel.marquee";
constexpr const char* kDrawNode = "drawBtn";
constexpr float kZoom = 0.08f;
constexpr float kFlashSeconds = 1;
constexpr int kMarqueeKind = 7;
constexpr float kMarqueeLineGap = 32;
// A connection's send failure; closed connections and failed logins stay silent.
constexpr int kSendFailed = 2;

// Lives outside the class so that isPopDailyBonus can answer without a view at hand;
// onEnterTransitionFinish sets it and closeFunc clears it.
bool popDailyBonus = false;

// Turns 1/10000 yuan into text. The format must hold exactly one double conversion; with %g,
// 500000 gives "50元" and 1280000 gives "最高128元", without trailing zeros.
std::string yuan(double units, const char* format) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, units / 10000);
    return buf;
}

// The toast of a failed request: the server's error, or a send failure.
void toastFailure(const NetReply& reply) {
    if (auto code = reply.errCode()) {
        G::app().showFadeOnTop(cmd::err(*code));
    } else if (reply.socket && *reply.socket == kSendFailed) {
        G::app().showFadeOnTop(cmd::socket(reply.code));
    }
}

// Takes away every control the layout hides, with what it holds.
void removeHidden(eng::Node& node) {
    // Hidden children are gathered first and removed after the loop, because removing one during
    // the loop would change the list being walked. A hidden node is not searched further, as its
    // children go with it.
    std::vector<eng::Node*> hidden;
    for (const auto& child : node.getChildren()) {
        if (!child->isVisible()) {
            hidden.push_back(child.get());
        } else {
            removeHidden(*child);
        }
    }
    for (eng::Node* n : hidden) n->removeFromParent();
}

// Null, array or scalar data counts as a failure, since the callers read named keys from it.
bool hasData(const NetReply& reply) {
    return reply.data && reply.data->is_object();
}

// A bar over a sprite of the layout, or nothing when the layout lacks it.
LuckDrawSudoku::PercentBar barOver(eng::Node* node) {
    auto sprite = node ? std::dynamic_pointer_cast<eng::Sprite>(node->self()) : nullptr;
    if (!sprite) return {};
    auto bar = ProgressBarUp::create(sprite);
    std::weak_ptr<ProgressBarUp> weak = bar;
    // The closure holds the bar weakly, so it does not prolong the bar's life, and a percentage
    // that arrives after the bar is gone is dropped.
    return {sprite, [weak](double percent) {
                if (auto b = weak.lock()) b->setPercent(percent);
            }};
}

}  // namespace

CashDrawView::CashDrawView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

CashDrawView::~CashDrawView() = default;

int CashDrawView::cellOf(double amount) {
    for (std::size_t i = 0; i < kCellAmounts.size(); ++i) {
        // Cells count from 1 and cell 1 is the grand one, so index 0 stands for cell 2: 280000 at
        // index 2 gives cell 4, and 123456 gives cell 1. Exact comparison works because whole
        // numbers of this size are exact in a double and the draw amount is truncated beforehand.
        if (kCellAmounts[i] == amount) return static_cast<int>(i) + 2;
    }
    return kGrandCell;
}

bool CashDrawView::isPopDailyBonus() {
    return popDailyBonus;
}

eng::Widget* CashDrawView::closeButton() const {
    return dynamic_cast<eng::Widget*>(getResourceNode()->getChildByPath(kClosePath));
}

eng::Widget* CashDrawView::drawButton() const {
    return ring_ ? ring_->ldbtn.get() : nullptr;
}

eng::Node* CashDrawView::gauge() const {
    return ring_ ? ring_->ldbar.get() : nullptr;
}

void CashDrawView::onCreate(const EventArgs& /*args*/) {
    // Must come before the build steps, which hide nodes of their own that are still needed later.
    removeHidden(*getResourceNode());
    if (auto close = std::dynamic_pointer_cast<eng::ImageView>(
            getResourceNode()->getChildByPath(kClosePath)->self())) {
        close_ = LightButton::create(close, kZoom);
        close_->addClickEventListener(
            [this](eng::Node* sender) { closeFunc(dynamic_cast<eng::Widget*>(sender)); });
    }
    buildRing();
    buildDrawButton();
    addWinnersMarquee();
    // The app's events can outlive this view, so their handlers reach it through a weak pointer
    // and do nothing once it is gone.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto me = [weak]() -> CashDrawView* {
        auto self = weak.lock();
        return self ? static_cast<CashDrawView*>(self.get()) : nullptr;
    };
    connections.push_back(G::app().on(kCashDrawViewClose, [me] {
        if (auto* v = me()) v->closeFunc();
    }));
    connections.push_back(G::app().on(kRefreshCashRed, [me] {
        if (auto* v = me()) v->refreshProgress();
    }));
}

void CashDrawView::buildRing() {
    eng::Node* area = getResourceNode()->getChildByPath(kAreaPath);
    LuckDrawSudoku::Data data;
    data.cells.resize(8);
    data.cells[0].icon = kGrandIcon;
    data.cells[0].tip = kGrandShown;
    // Amount i goes to cells[i + 1], which is cell i + 2 in the numbering of cellOf. The two
    // mappings must change together, or the light would stop on a cell showing another amount.
    for (std::size_t i = 0; i < kCellAmounts.size(); ++i)
        data.cells[i + 1].content = kCellAmounts[i];
    data.tip = [](const eng::Json& v) { return yuan(v.get<double>(), "最高%g元"); };
    data.content = [](const eng::Json& v) { return yuan(v.get<double>(), "%g元"); };
    // Takes two integers and pads the second to two digits, so 12 and 5 print as 12.05. The
    // percent sign is the full-width character, which printf does not read as a conversion and
    // which needs no doubling.
    data.perfmt = "进度:%2d.%02d％";
    data.size = area->getContentSize();
    const float cell = data.size.width / 3;
    // One grid step is a third of the area's width on both axes, and the last two values are the
    // area's middle. An area of 600 by 600 gives steps of 200 around 300, 300.
    data.transform = {cell, 0, 0, cell, data.size.width / 2, data.size.height / 2};
    ring_ = LuckDrawSudoku::create(
        {area->getChildByName("item")->self(), area->getChildByName("list")->self(), area->self()},
        std::move(data));

    eng::Node* bar = area->getChildByName("ldbar");
    if (auto image = std::dynamic_pointer_cast<eng::ImageView>(bar->self())) {
        auto button = LightButton::create(image, kZoom);
        button->addClickEventListener([](eng::Node*) {
            tools::playPressButtonSound();
            G::app().showFadeOnTop(std::string(kGaugeTip));
        });
    }
    ring_->ldbar = bar->self();
    ring_->ldper = barOver(bar->getChildByName("ldper"));
    ring_->ldflash = barOver(bar->getChildByName("ldflash"));
    if (ring_->ldper.node) ring_->ldper.node->setVisible(false);
    if (ring_->ldflash.node) {
        ring_->ldflash.node->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::FadeOut::create(kFlashSeconds), eng::FadeIn::create(kFlashSeconds)})));
    }
    ring_->perlab = bar->getChildByName("perlab")->self();
    ring_->setLight(kGrandCell);
}

void CashDrawView::buildDrawButton() {
    eng::Node* node = getResourceNode()->getChildByPath(std::string(kAreaPath) + "." + kDrawNode);
    ring_->btnAni = eng::Timeline::of(*node);
    if (ring_->btnAni) ring_->btnAni->gotoFrameAndPause(ring_->btnAni->getDuration());
    auto image =
        std::dynamic_pointer_cast<eng::ImageView>(node->getChildByPath("anim.btn")->self());
    if (!image) return;
    draw_ = LightButton::create(image, kZoom);
    draw_->addClickEventListener([this](eng::Node*) {
        tools::playPressButtonSound();
        onDraw();
    });
    ring_->ldbtn = image;
    // Hidden only now, after removeHidden has run; a button already hidden in the layout would
    // have been taken out of the tree.
    image->setVisible(false);
}

void CashDrawView::addWinnersMarquee() {
    eng::Node* area = getResourceNode()->getChildByPath(kMarqueePath);
    MarqueeOptions o;
    o.itype = kMarqueeKind;
    o.obj = area;
    o.pos = {area->getContentSize().width / 2, area->getContentSize().height / 2};
    o.rollModel = 1;
    o.sysModel = 0;
    o.lineCount = 3;
    o.lineOffsetH = kMarqueeLineGap;
    o.showSize = area->getContentSize();
    if (RollBarWidget* bar = addMarquee(o)) marqueeLayer = bar->self();
}

void CashDrawView::onEnterTransitionFinish() {
    // Paints from the record already held, so the gauge has a value before the reply to sendInfo
    // arrives.
    refreshProgress();
    std::weak_ptr<eng::Node> weak = weak_from_this();
    tools::viewScaleAction(getResourceNode()->getChildByName(kPanel), [weak] {
        if (auto self = weak.lock()) static_cast<CashDrawView&>(*self).sendInfo();
    });
    popDailyBonus = true;
}

void CashDrawView::onExitTransitionStart() {
    closed_ = true;
}

void CashDrawView::sendInfo() {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    G::NetClient().SendData("lucky_draw", "info", eng::Json::object(), [weak](const NetReply& r) {
        if (!hasData(r)) {
            toastFailure(r);
            return;
        }
        // Stored whether or not the view still exists, as the record belongs to BaseDataMgr; only
        // the repaint depends on the view.
        G::BaseDataMgr().setCashDrawData(*r.data);
        auto self = weak.lock();
        if (self && !static_cast<CashDrawView&>(*self).closed()) {
            static_cast<CashDrawView&>(*self).refreshProgress();
        }
    });
}

void CashDrawView::refreshProgress() {
    // The draw reply stores the new record before the light runs, so a repaint during the spin
    // would change the gauge too early. onLightStopped calls this again once the spin is over.
    if (drawing_ || !ring_) return;
    ring_->setPercent(G::BaseDataMgr().getCashDraw());
}

void CashDrawView::setButtons(bool enabled) {
    if (close_) close_->setEnabled(enabled);
    if (draw_) draw_->setEnabled(enabled);
}

void CashDrawView::onDraw() {
    if (drawing_) return;
    // Closing by the button is blocked from the request on. A failed reply lifts this directly, a
    // successful one through setButtons after the prize has been shown.
    if (close_) close_->setEnabled(false);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    G::NetClient().SendData("lucky_draw", "draw", eng::Json::object(), [weak](const NetReply& r) {
        auto self = weak.lock();
        auto* me = self ? static_cast<CashDrawView*>(self.get()) : nullptr;
        if (!hasData(r)) {
            if (me && me->close_) me->close_->setEnabled(true);
            toastFailure(r);
            return;
        }
        if (me)
            me->onDrawReply(r);
        else
            G::BaseDataMgr().setCashDrawData(*r.data);
    });
}

void CashDrawView::onDrawReply(const NetReply& reply) {
    drawing_ = true;
    G::BaseDataMgr().setCashDrawData(*reply.data);
    // The record is already stored at this point, so a leaving view skips only the light and the
    // prize popup.
    if (closed_) return;
    // Drops any fraction so that cellOf can match exactly. A missing field gives 0, which is not a
    // listed amount and so leads to the grand cell.
    const double amount = std::trunc(eng::json::getNumber(*reply.data, "get_redpack", 0));
    setButtons(false);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // The amount from the reply is captured and the callback's own argument is ignored, so the
    // prize shown depends on the server's answer and not on the light's position.
    ring_->scrollLight(cellOf(amount), kSpinSeconds, [weak, amount](int) {
        if (auto self = weak.lock()) static_cast<CashDrawView&>(*self).onLightStopped(amount);
    });
}

void CashDrawView::onLightStopped(double amount) {
    // Cleared before the refreshProgress call at the end, which would otherwise return without
    // repainting.
    drawing_ = false;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto enable = [weak] {
        if (auto self = weak.lock()) static_cast<CashDrawView&>(*self).setButtons(true);
    };
    ViewPtr prize;
    if (cellOf(amount) == kGrandCell) {
        // Runs when the slot calls it back: it gives the buttons back and sends the won amount off
        // as a flying reward.
        std::function<void()> credit = [enable, amount] {
            enable();
            FlyAwardItem item;
            item.uiType = awards::flyKindOf("lucky_draw.draw");
            item.count = amount;
            tools::onLimitedTimeLayer({item});
        };
        prize = G::app().createView(SlotView::kPath, EventArgs::of(amount, credit));
    } else {
        // An array holding a single award object, so a win of 280000 becomes one entry with that
        // value and the draw's category.
        const eng::Json award = eng::Json::array(
            {{{"category", awards::categoryOf("lucky_draw.draw")}, {"value", amount}}});
        CongratulationsView::Callback done = [enable](const EventArgs&) { enable(); };
        prize = G::app().createView(CongratulationsView::kPath, EventArgs::of(award, done));
    }
    if (prize) {
        addChild(prize, kChildDepth);
        prize->showView();
    } else {
        // With no popup there is no callback to wait for, so the buttons are enabled here;
        // otherwise they would stay off.
        enable();
    }
    refreshProgress();
}

void CashDrawView::closeFunc(eng::Widget* sender) {
    if (sender) tools::playPressButtonSound();
    // The callback is taken out before it runs, so closing again from inside it does not call it a
    // second time.
    if (auto cb = std::exchange(closeCallback_, {})) cb();
    popDailyBonus = false;
    closeView(sender);
}

}  // namespace fw
