/*
 * Hosts the order list panel and redraws it when order or food data changes. The panel's two
 * actions lead through onPlant and onRecv to the orderscreens functions, which take no
 * allOrderView and so can serve other FarmPopup screens.
 */
#include "app/lobby/popui/allOrderView.h"

#include "G.h"
#include "app/lobby/popui/OrderView.h"
#include "app/manager/DataEvents.h"
#include "app/manager/FarmServices.h"
#include "app/manager/OrderDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/models/MainGame.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<allOrderView> registration(allOrderView::kPath);

constexpr const char* kSoldView = "app.lobby.popui.SoldView";

}  // namespace

namespace orderscreens {

void openDetail(FarmPopup& host) {
    ViewPtr view = G::app().createView(OrderView::kPath);
    if (auto* detail = dynamic_cast<OrderView*>(view.get())) {
        // The host is held weakly, since it may be gone by the time the detail closes. The cast
        // below is sound because the pointer was made from a FarmPopup.
        std::weak_ptr<eng::Node> weak = host.self();
        detail->setClickCloseCallFunc([weak](std::optional<bool> wentPlanting) {
            // An empty value counts like false: only an explicit true closes the host as well.
            if (wentPlanting != true) return;
            if (auto node = weak.lock()) static_cast<FarmPopup*>(node.get())->closeWith();
        });
    }
    FarmPopup::popup(view);
}

void claim() {
    if (farmGameReady()) G::MainGame().get<OrderDataMgr>().drawOrder();
}

void openSale(int wareType, int itemId) {
    // The sale popup is known here only by its path, so the registry is asked first and nothing
    // happens if it is not registered.
    if (!ViewRegistry::find(kSoldView)) return;
    FarmPopup::popup(G::app().createView(kSoldView, EventArgs::of(wareType, itemId)));
}

}  // namespace orderscreens

allOrderView::allOrderView(std::string name, std::string path)
    : FarmPopup(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

void allOrderView::onCreate(const EventArgs&) {
    // Has to exist before the subscriptions below, whose handlers use list_ without a test.
    list_ = std::make_unique<OrderListPanel>(
        getResourceNode() ? getResourceNode()->getChildByPath("bg.orderPanel") : nullptr,
        OrderListPanel::Actions{[this] { onPlant(); }, [this] { onRecv(); }});
    connections.push_back(G::app().on(kRefreshOrderLevel, [this] { list_->refreshLevel(); }));
    connections.push_back(G::app().on(kRefreshOrderList, [this] { list_->rebuild(); }));
    connections.push_back(G::app().on(kFoodItemData, [this] { list_->redrawCurrent(); }));
    // The first fill comes last, so it uses the same path as a later list event.
    list_->rebuild();
}

void allOrderView::onPlant() {
    orderscreens::openDetail(*this);
}

void allOrderView::onRecv() {
    orderscreens::claim();
}

void allOrderView::onFood(const eng::Widget* sender) {
    // The widget's tag is passed on as the item id; a null sender is ignored.
    if (sender) orderscreens::openSale(E_WareType::Food, sender->getTag());
}

}  // namespace fw
