/*
 * Runs the crystal screen. The constructor ties handler names to methods, so layout events arrive
 * there; onCreate asks WorkDataMgr for fresh figures and subscribes to the event that redraws the
 * balance. Further windows go through openChild, which makes them children of this node. The task
 * window is also remembered in a weak pointer, so a second one is refused while the first lives.
 */
#include "app/lobby/popui/DaGongView.h"

#include "G.h"
#include "app/lobby/popui/DaGongInfo.h"
#include "app/lobby/popui/JBRecord.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/WorkDataMgr.h"
#include "app/manager/WorkEvents.h"
#include "app/models/MainGame.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/Utilities.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<DaGongView> registration(DaGongView::kPath);

constexpr const char* kCrystalPath = "frame.crystal.count";
constexpr const char* kBoxEntryPath = "frame.Item_2";

constexpr auto alive = &eng::aliveAs<DaGongView>;

}  // namespace

DaGongView::DaGongView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("removeM", [this](const HandlerCall&) { removeM(); });
    handle("onClickDuiHuang", [this](const HandlerCall&) { onClickDuiHuang(); });
    handle("onClickChouJiang", [this](const HandlerCall&) { onClickChouJiang(); });
    // The kind of task window travels in the sender's tag; a call without a sender counts as 0,
    // the video tasks.
    handle("onClickTask", [this](const HandlerCall& call) {
        onClickTask(call.sender ? call.sender->getTag() : 0);
    });
    handle("onGetRecord", [this](const HandlerCall&) { onGetRecord(); });
}

std::string DaGongView::crystalText() const {
    auto* t = dynamic_cast<eng::Text*>(getResourceNode()->getChildByPath(kCrystalPath));
    return t ? t->getString() : std::string();
}

// Reads the balance from BaseDataMgr at the moment of the call, so a caller passes no figure and a
// late event still shows the current one.
void DaGongView::showCrystal() {
    if (auto* t = dynamic_cast<eng::Text*>(getResourceNode()->getChildByPath(kCrystalPath)))
        t->setString(std::to_string(G::BaseDataMgr().getCrystal()));
}

void DaGongView::onCreate(const EventArgs& /*args*/) {
    if (auto* t = dynamic_cast<eng::Text*>(getResourceNode()->getChildByPath(kCrystalPath)))
        t->setString("0");
    // The box game's entry stands only where the game exists.
    if (eng::Node* box = getResourceNode()->getChildByPath(kBoxEntryPath))
        box->setVisible(ViewRegistry::find(kBoxGamePath) != nullptr);
    auto& work = G::MainGame().get<WorkDataMgr>();
    // The request comes first, but the balance already held is drawn right after it;
    // kUpdateCrystal redraws the label later.
    work.requestMyCrystal();
    showCrystal();
    std::weak_ptr<eng::Node> weak = weak_from_this();
    connections.push_back(G::app().on(kUpdateCrystal, [weak] {
        if (auto* v = alive(weak)) v->showCrystal();
    }));
    // A new day brings new allowances: the counts are asked for again.
    connections.push_back(
        G::app().on(kNeedZeroRefresh, [] { G::MainGame().get<WorkDataMgr>().requestMyCrystal(); }));
}

void DaGongView::onEnterTransitionFinish() {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    tools::viewScaleAction(getResourceNode(), {}, 1, [weak] {
        if (auto* v = alive(weak)) v->removeFromParent();
    });
}

void DaGongView::removeM() {
    // The subscriptions are dropped before the view closes, so no crystal update reaches a screen
    // on its way out.
    connections.clear();
    closeView();
    tools::playPressButtonSound();
}

// A path that yields no view gives nullptr, and nothing is added. The child is attached before
// showView runs on it.
ViewPtr DaGongView::openChild(const std::string& path, const EventArgs& args) {
    ViewPtr view = G::app().createView(path, args);
    if (!view) return nullptr;
    addChild(view, kChildDepth);
    view->showView();
    return view;
}

void DaGongView::onClickDuiHuang() {
    tools::playPressButtonSound();
    openChild("app.lobby.popui.GoldDuiHuan", {});
}

void DaGongView::onClickChouJiang() {
    tools::playPressButtonSound();
    if (ViewRegistry::find(kBoxGamePath)) openChild(kBoxGamePath, {});
}

void DaGongView::onClickTask(int kind) {
    if (window_.lock()) return;
    // The task window reads its kind from the third argument, so the first two places are filled
    // with nullptr.
    ViewPtr view = openChild(DaGongInfo::kPath, EventArgs::of(nullptr, nullptr, kind));
    auto window = std::dynamic_pointer_cast<DaGongInfo>(view);
    if (!window) return;
    window_ = window;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // The window reports its closing here and frees the slot at once, even if something still
    // holds the closed window for a while.
    window->setCloseCallBack([weak] {
        if (auto* v = alive(weak)) v->window_.reset();
    });
}

void DaGongView::onGetRecord() {
    openChild(JBRecord::kPath, EventArgs::of(static_cast<int>(JBRecord::Gains)));
}

}  // namespace fw
