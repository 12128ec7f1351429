/*
 * Fills the popup for one plant kind from the plant table, then asks for the book record and
 * writes the reward once the record event arrives. The popup node and the close callback are taken
 * from the arguments in onCreate and kept for the two buttons. Those buttons end the popup
 * differently: claiming puts the book into the popup node and drops the callback, while closing
 * runs it.
 */
#include "app/lobby/popui/FruitsBookUnlockLayer.h"

#include <algorithm>
#include <vector>

#include "G.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/lobby/popui/FruitsBookLayer.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FarmServices.h"
#include "app/manager/FruitEvents.h"
#include "app/manager/GuideDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/models/MainGame.h"
#include "app/table/PlantTable.h"
#include "app/tools/Utilities.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<FruitsBookUnlockLayer> registration(FruitsBookUnlockLayer::kPath);

}  // namespace

FruitsBookUnlockLayer::FruitsBookUnlockLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnGet", [this](const HandlerCall&) {
        tools::playPressButtonSound();
        onBtnGet();
    });
    handle("onBtnClose", [this](const HandlerCall&) {
        tools::playPressButtonSound();
        onBtnClose();
    });
}

void FruitsBookUnlockLayer::onCreate(const EventArgs& args) {
    if (const auto* node = args.get<eng::NodePtr>(0)) popupNode_ = *node;
    if (const auto* cb = args.get<CloseCallback>(3)) onClose_ = *cb;
    // An id that is not a number becomes 0, so without a table row of that id the name and icon
    // stay as the layout has them.
    const eng::Json id = args.json(2);
    const int kindId = id.is_number() ? id.get<int>() : 0;
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    for (const PlantRow& row : makePlantTable()) {
        if (row.id != kindId) continue;
        farmui::setText(bg, "name", row.name);
        farmui::setImage(farmui::child(bg, "icon"), row.imagePath);
    }
    LocalSettings& settings = G::LocalData();
    // The flag is read before it is cleared below; in the other order the close button would never
    // be hidden.
    const bool first = settings.getFruitBookFirstUnlock();
    farmui::setVisible(bg, "btnClose", !first);
    settings.setFruitBookFirstUnlock(false);
    if (eng::Node* get = farmui::child(bg, "btnGet"); get && farmGameReady()) {
        G::MainGame().get<GuideDataMgr>().setStepWidget("FruitsBookUnlockLayer", get->self());
    }
    if (!farmGameReady()) return;
    // The page's reward comes with the book record.
    std::weak_ptr<eng::Node> weak = self();
    farmui::setText(bg, "reward", "");
    G::BaseDataMgr().sendFruitBookInfo(false);
    // The event can arrive after the popup is gone, so the listener holds the node weakly and
    // gives up when it cannot be locked.
    connections.push_back(G::app().on(kFruitBookInfo, [weak, kindId](bool) {
        auto node = weak.lock();
        if (!node || !farmGameReady()) return;
        std::vector<int> ids;
        for (const PlantRow& row : makePlantTable()) ids.push_back(row.id);
        // The reward values carry no ids: a value belongs to the kind at the same position in
        // ascending id order. With ids 3, 1, 2 in the table, kind 3 is at index 2 after sorting
        // and takes values[2].
        std::sort(ids.begin(), ids.end());
        const auto at = std::find(ids.begin(), ids.end(), kindId);
        const eng::Json values =
            G::BaseDataMgr().getFruitBookInfo().value("fruit_value", eng::Json());
        const auto i = static_cast<std::size_t>(at - ids.begin());
        // An unknown kind, a record without an array or an array that is too short leaves the
        // reward label blank.
        if (at == ids.end() || !values.is_array() || i >= values.size()) return;
        farmui::setText(farmui::child(static_cast<ViewBase*>(node.get())->getResourceNode(), "bg"),
                        "reward", FruitsBookLayer::yuanText(values[i].get<double>()));
    }));
}

void FruitsBookUnlockLayer::onBtnGet() {
    if (auto* get = dynamic_cast<eng::Widget*>(
            farmui::child(farmui::child(getResourceNode(), "bg"), "btnGet"))) {
        // Stops a second tap from adding a second book while this popup closes.
        get->setTouchEnabled(false);
    }
    if (auto popup = popupNode_.lock()) {
        ViewPtr book = G::app().createView(FruitsBookLayer::kPath);
        popup->addChild(book, kBookDepth);
        book->showView();
    }
    onClose_ = nullptr;
    closeView();
}

void FruitsBookUnlockLayer::onBtnClose() {
    if (auto done = std::move(onClose_)) done();
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    onClose_ = nullptr;
    closeView();
}

}  // namespace fw
