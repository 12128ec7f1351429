/*
 * Runs the exchange as a loop: a tap on a tier is checked against the daily limit and the crystals
 * held, a dialog asks for confirmation, and the confirmed request locks the tier buttons until the
 * answer event unlocks them. A successful answer redraws the crystals and the remaining exchanges.
 * Callbacks that can outlive the view hold it weakly and look it up through alive. The marquee is
 * restyled once at creation and takes no part in the exchange.
 */
#include "app/lobby/popui/GoldDuiHuan.h"

#include <algorithm>

#include "G.h"
#include "app/lobby/popui/DialogWd.h"
#include "app/lobby/popui/JBRecord.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/WorkDataMgr.h"
#include "app/manager/WorkEvents.h"
#include "app/models/MainGame.h"
#include "app/network/cmd.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/Utilities.h"
#include "app/widgets/RollBarWidget.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<GoldDuiHuan> registration(GoldDuiHuan::kPath);

using eng::Json;

constexpr const char* kFrame = "frame";
constexpr const char* kCrystalPath = "frame.crystal.count";
// The bar of made-up exchanges: its icon at the left, its text area beside it.
const eng::Size kMarqueeSize{450, 36};
// The text area comes to 388 by 32, which leaves 62 of the width for the icon side and 4 of the
// height as margin.
const eng::Size kMarqueeText{450 - 62, 36 - 4};
constexpr float kMarqueeIconX = 22;
constexpr float kMarqueeY = 485;
constexpr const char* kMarqueeImage = "viewRes/msg_bg1.png";

constexpr auto alive = &eng::aliveAs<GoldDuiHuan>;

WorkDataMgr& work() {
    return G::MainGame().get<WorkDataMgr>();
}

// Tiers count from 0 in the layout too: tier 1 with "cost" gives "frame.tier1.cost".
std::string tierPath(std::size_t tier, const char* part) {
    return std::string(kFrame) + ".tier" + std::to_string(tier) + "." + part;
}

}  // namespace

GoldDuiHuan::GoldDuiHuan(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("removeM", [this](const HandlerCall&) { removeM(); });
    // The tag of the tapped button is the tier index, so tags in the layout must match the order
    // of kTiers. A call without a sender counts as tier 0.
    handle("onDuiHuan",
           [this](const HandlerCall& call) { onDuiHuan(call.sender ? call.sender->getTag() : 0); });
    handle("onDuiHuanRecord", [this](const HandlerCall&) { onDuiHuanRecord(); });
}

// Returns an empty string when the path leads to no text, which a caller cannot tell from an empty
// label.
std::string GoldDuiHuan::labelOf(const char* path) const {
    auto* t = dynamic_cast<eng::Text*>(getResourceNode()->getChildByPath(path));
    return t ? t->getString() : std::string();
}

void GoldDuiHuan::onCreate(const EventArgs& /*args*/) {
    refresh();
    std::weak_ptr<eng::Node> weak = weak_from_this();
    connections.push_back(G::app().on(kDuiHuanFinish, [weak](const Json& answer) {
        if (auto* v = alive(weak)) v->onFinish(answer);
    }));
    addExchangesMarquee();
}

void GoldDuiHuan::onEnterTransitionFinish() {
    tools::viewScaleAction(getResourceNode()->getChildByName(kFrame));
}

// The crystals held and, by each tier, its price and the exchanges left today (one a day
// in all tiers together).
void GoldDuiHuan::refresh() {
    eng::Node* ui = getResourceNode();
    if (auto* t = dynamic_cast<eng::Text*>(ui->getChildByPath(kCrystalPath)))
        t->setString(std::to_string(G::BaseDataMgr().getCrystal()));
    // Cut at 0 so that a count above the daily limit does not show a negative number. All tiers
    // show the same value because they share the limit.
    const int left = std::max(0, WorkDataMgr::kDailyExchanges - work().getDuiHuanCount());
    for (std::size_t i = 0; i < kTiers.size(); ++i) {
        if (auto* t = dynamic_cast<eng::Text*>(ui->getChildByPath(tierPath(i, "cost"))))
            t->setString("消耗结晶:" + std::to_string(kTiers[i].crystals));
        if (auto* t = dynamic_cast<eng::Text*>(ui->getChildByPath(tierPath(i, "left"))))
            t->setString("剩余次数:" + std::to_string(left));
    }
}

void GoldDuiHuan::addExchangesMarquee() {
    MarqueeOptions o;
    o.itype = kMarqueeKind;
    o.obj = getResourceNode();
    const eng::Size screen = getResourceNode()->getContentSize();
    o.pos = {screen.width / 2, screen.height / 2 + kMarqueeY};
    o.sysModel = 0;
    o.rollModel = 0;
    o.showSize = kMarqueeSize;
    RollBarWidget* bar = addMarquee(o);
    if (!bar) return;
    marqueeLayer = bar->self();
    // Walks the bar's whole node tree with an explicit stack and adjusts nodes by name, so the
    // names here must match those in the bar's layout.
    std::vector<eng::Node*> todo{bar};
    while (!todo.empty()) {
        eng::Node* n = todo.back();
        todo.pop_back();
        if (auto* bg = dynamic_cast<eng::ImageView*>(n); bg && n->getName() == "Image_254") {
            bg->loadTexture(kMarqueeImage);
            bg->setContentSize(kMarqueeSize);
        } else if (n->getName() == "Panel_1") {
            n->setContentSize(kMarqueeText);
            // With the sizes above this gives x = 225 + 22 - 194 = 53 and y = (36 - 32) / 2 = 2.
            n->setPosition({kMarqueeSize.width / 2 + kMarqueeIconX - kMarqueeText.width / 2,
                            (kMarqueeSize.height - kMarqueeText.height) / 2});
            for (const auto& strip : n->getChildren()) strip->setPositionY(kMarqueeText.height / 2);
            // The text panel's children are only centred vertically; skipping them here keeps the
            // name rules below from moving anything inside it.
            continue;
        } else if (n->getName() == "head" || n->getName() == "headmask") {
            n->setPosition({kMarqueeIconX, kMarqueeSize.height / 2});
        }
        for (const auto& c : n->getChildren()) todo.push_back(c.get());
    }
}

// The flag and the buttons change together; onDuiHuan and the dialog's callback test the flag, so
// a tap that still gets through does nothing.
void GoldDuiHuan::setWaiting(bool on) {
    waiting_ = on;
    for (std::size_t i = 0; i < kTiers.size(); ++i) {
        if (auto* b = dynamic_cast<eng::Widget*>(
                getResourceNode()->getChildByPath(tierPath(i, "BtnTixian"))))
            b->setEnabled(!on);
    }
}

void GoldDuiHuan::onDuiHuan(int tier) {
    tools::playPressButtonSound();
    // The range test has to come before kTiers is indexed. These cases return silently, while the
    // limit and the crystal shortage below show a toast.
    if (waiting_ || tier < 0 || tier >= static_cast<int>(kTiers.size())) return;
    if (work().getDuiHuanCount() >= WorkDataMgr::kDailyExchanges) {
        G::app().showFadeOnTop(std::string(kLimitReached));
        return;
    }
    const Tier t = kTiers[static_cast<std::size_t>(tier)];
    if (G::BaseDataMgr().getCrystal() < t.crystals) {
        G::app().showFadeOnTop(std::string(kTooFew));
        return;
    }
    std::weak_ptr<eng::Node> weak = weak_from_this();
    DialogWd::Callback confirm = [weak, tier, t] {
        auto* v = alive(weak);
        // Tested again because time passes while the dialog is open: if two dialogs were
        // confirmed, the first would set the flag and the second would send nothing.
        if (!v || v->waiting_) return;
        v->setWaiting(true);
        // Work ids are one above the tier index, so tier 0 looks up the count of id 1 while the
        // message itself carries tier 0.
        work().sendDuiHuanMsg(tier, work().getDuihuanCountByWorkID(tier + 1), t.crystals, t.yuan);
    };
    ViewPtr dialog =
        G::app().createView(DialogWd::kPath, EventArgs::of(DialogWd::Callback{}, confirm));
    if (!dialog) return;
    addChild(dialog, kChildDepth);
    dialog->showView();
}

void GoldDuiHuan::onFinish(const Json& answer) {
    // Unlocks before looking at the result, so a refused exchange can be tried again.
    setWaiting(false);
    const Json resp = answer.value("resp", Json::object());
    // An answer without a code reads as -1 and is handled as a failure. The server's own text is
    // preferred, with the text for the code as fallback; on success a text is shown only if there
    // is one.
    const std::int64_t err = eng::json::getInt(resp, "err", -1);
    const std::string text = eng::json::getString(resp, "err_dec");
    if (err != 0) {
        G::app().showFadeOnTop(text.empty() ? cmd::err(err) : text);
        return;
    }
    if (!text.empty()) G::app().showFadeOnTop(text);
    // Reached on success only, since a failure leaves the displayed numbers as they were.
    refresh();
}

void GoldDuiHuan::onDuiHuanRecord() {
    tools::playPressButtonSound();
    ViewPtr record =
        G::app().createView(JBRecord::kPath, EventArgs::of(static_cast<int>(JBRecord::Exchanges)));
    if (!record) return;
    addChild(record, kChildDepth);
    record->showView();
}

void GoldDuiHuan::removeM() {
    connections.clear();
    tools::playPressButtonSound();
    closeView();
}

}  // namespace fw
