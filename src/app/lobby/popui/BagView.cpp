/*
 * Lists the bag's animals that the selected land can raise and breeds the tapped one there.
 * onCreate fills rows_ and builds a table that reads it through callbacks, so rows_ must be
 * replaced before each reload. A tap goes from the cell to onItem, which marks the land as taken
 * and then either writes the animal locally, during a guide, or sends the request to breed it. The
 * land is always read afresh from LandDataMgr, because the selection can differ between calls.
 */
#include "app/lobby/popui/BagView.h"

#include <algorithm>

#include "G.h"
#include "app/lobby/popui/BagEvents.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/lobby/popui/ListRows.h"
#include "app/manager/AnimalDataMgr.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FarmServices.h"
#include "app/manager/GuideDataMgr.h"
#include "app/manager/LandDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/ListViewTools.h"
#include "app/tools/Utilities.h"
#include "config/NetConfig.h"
#include "engine/scene/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

const RegisterView<NewBagView> registration(NewBagView::kPath);

constexpr int kAnimals = EC_plantType::animal;

LandDataMgr& lands() {
    return G::MainGame().get<LandDataMgr>();
}

// Falls back to 0 while the farm game is not ready, so callers need no check of their own.
int selectedLand() {
    return farmGameReady() ? lands().getSelectLandIdx() : 0;
}

int selectedLevel() {
    return farmGameReady() ? lands().getLandLevel(selectedLand()) : 0;
}

}  // namespace

NewBagView::NewBagView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { onClose(); });
    handle("onUpLevel", [this](const HandlerCall&) { onUpLevel(); });
}

// The table's callbacks capture this, and the table is reference-counted and may outlive the view,
// so its data source is cleared here.
NewBagView::~NewBagView() {
    if (table_) table_->setDataSource({});
}

eng::Node* NewBagView::part(const char* path) const {
    return farmui::child(getResourceNode(), path);
}

std::vector<BagDataMgr::GoodsRow> NewBagView::listedGoods() {
    std::vector<BagDataMgr::GoodsRow> rows;
    if (!farmGameReady()) return rows;
    // The selection is an index, while the kinds a land can raise are looked up by land id, hence
    // the conversion.
    const std::vector<int> raised =
        lands().getFruitAnimalIds(lands().getLandByIdxToId(selectedLand()));
    for (BagDataMgr::GoodsRow& row : G::MainGame().get<BagDataMgr>().getGoodsData()) {
        if (std::find(raised.begin(), raised.end(), row.cid) != raised.end()) {
            rows.push_back(std::move(row));
        }
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.cid > b.cid; });
    return rows;
}

void NewBagView::onCreate(const EventArgs&) {
    eng::Node* area = part("Panel_scroll");
    eng::Node* model = part("Panel_item");
    if (!area || !model) return;
    model->setVisible(false);
    template_ = model->self();
    // Filled before the table exists, since reloadData asks the callbacks for the count and the
    // rows at once.
    rows_ = listedGoods();
    table_ = tools::createListView(
        area->getContentSize(), model->getContentSize(),
        [this](eng::TableViewCell& cell, std::size_t index) { updateItem(cell, index); },
        [this] { return rows_.size(); }, false, eng::ScrollView::Direction::HORIZONTAL);
    area->addChild(table_);
    table_->reloadData();
    bus::notify(kBagShowEffect, selectedLand());
    showUpLevel(selectedLevel() < EC_MaxLandLv);
    // Cells exist only after the reload. With fewer than two rows there is no second cell, and the
    // guide gets no widget. A cell here also means that the game was ready, as listedGoods gives
    // no rows otherwise.
    if (eng::TableViewCell* second = table_->cellAtIndex(1)) {
        if (eng::Node* item = farmui::child(second, "item.Image_item")) {
            G::MainGame().get<GuideDataMgr>().setStepWidget(kGuideKey, item->self());
        }
    }
}

// Measured from the window's centre: at a window height of 1280 it gives -640 + 152 = -488. The
// slide in onEnterTransitionFinish starts 304 lower, at -792, which is 152 below the window's
// foot.
float NewBagView::restingY() const {
    return -eng::visibleWindow().size.height / 2 + kRise;
}

void NewBagView::onEnter() {
    ViewBase::onEnter();
    if (eng::Node* strip = getResourceNode()) strip->setPositionY(restingY());
}

void NewBagView::onEnterTransitionFinish() {
    // The strip slides up into place instead of the popups' scaling in.
    eng::Node* strip = getResourceNode();
    if (!strip) return;
    const float y = restingY();
    strip->setPositionY(y - 2 * kRise);
    strip->runAction(eng::MoveTo::create(kSlideSeconds, {strip->getPositionX(), y}));
}

void NewBagView::refreshData() {
    rows_ = listedGoods();
    if (table_) table_->reloadData();
}

void NewBagView::updateItem(eng::TableViewCell& cell, std::size_t index) {
    if (index >= rows_.size()) return;
    // Read before cellItem puts the item into the cell. Cells are reused for other rows, so the
    // listener is added only the first time, and it looks up the index at the tap instead of
    // capturing one that would go stale.
    const bool fresh = !cell.getChildByName("item");
    eng::Node* row = rows::cellItem(cell, template_);
    if (fresh) {
        if (auto* item = dynamic_cast<eng::Widget*>(farmui::child(row, "Image_item"))) {
            item->addClickEventListener([this](eng::Node* sender) {
                if (auto at = farmui::cellIndexOf(sender)) onItem(*at);
            });
        }
    }
    const BagDataMgr::GoodsRow& goods = rows_[index];
    const AnimalDataMgr& animals = G::MainGame().get<AnimalDataMgr>();
    if (auto* icon = dynamic_cast<eng::ImageView*>(farmui::child(row, "Image_item.Image_icon"))) {
        icon->ignoreContentAdaptWithSize(true);
        icon->loadTexture(animals.getIconByStage(goods.cid, EC_AnimalStage::stage1).value_or(""));
    }
    // The level shown belongs to the land named by the goods row, not to the selected land; an
    // unknown land shows 0.
    const auto land = lands().getLandById(goods.landId);
    farmui::setText(row, "Image_item.Text_name", goods.name);
    farmui::setText(row, "Image_item.Text_landLv_des",
                    std::to_string(land ? land->level : 0) + "级养殖区可养");
    farmui::setText(row, "Image_item.Text_des_value",
                    std::to_string(animals.getHarvestMaxRedById(goods.cid)) + "红包币");
    farmui::setVisible(row, "Image_item.Text_des_value", !G::NetConfig().AppStoreReview);
}

void NewBagView::onItem(std::size_t index) {
    // A tap can arrive after the rows have changed, so the index is checked again.
    if (index >= rows_.size() || !farmGameReady()) return;
    const int land = selectedLand();
    const int cid = rows_[index].cid;
    // A taken land refuses the animal before anything has been changed or sent.
    if (!lands().getLandEmpty(kAnimals, land)) {
        G::app().showFadeOnTop(kNoLandText);
        return;
    }
    showUpLevel(false);
    // Marked as taken before the request goes out, so a second tap on the same land is turned away
    // by the check above.
    lands().setLandEmpty(kAnimals, land, false);
    bus::notify(kBagHideEffect, land);
    if (G::BaseDataMgr().isGuide) {
        const double time = G::MainGame().get<AnimalDataMgr>().getTotalTime(cid);
        // During a guide nothing is sent to the server. The land record takes cid - 100, whereas
        // the breed event carries the full cid.
        lands().setLandToAnimal(land, {cid - 100, time, EC_AnimalStage::stage4 - 1, 1, 0});
        bus::notify(kBagBreed, land, cid);
        bus::notify(kCloseBagView);
        return;
    }
    G::BaseDataMgr().sendBreedAnimal(land, cid);
    // On true, the rows and the button are worked out again from the selected land. Otherwise the
    // list stays as it is and the button remains hidden.
    if (lands().checkSelectLandNextByLevel()) {
        refreshData();
        showUpLevel(selectedLevel() < EC_MaxLandLv);
    }
}

void NewBagView::showUpLevel(bool shown) {
    if (eng::Node* button = part("Button_upLevel")) button->setVisible(shown);
}

void NewBagView::onClose() {
    bus::notify(kHideAllLandSelectEffect);
    closeView();
}

void NewBagView::onUpLevel() {
    bus::notify(kLandUp);
}

}  // namespace fw
