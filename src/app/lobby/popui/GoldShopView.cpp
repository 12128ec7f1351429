/*
 * Builds the list of kinds for one farm kind and reacts to taps on it. onCreate copies the table
 * rows and joins them with the unlock records into entries_; buildList and fillItem then turn the
 * entries into cells and store each cell back in its entry. A number counted from 1 links the two,
 * so number n belongs to entries_[n - 1]. A tap either announces the kind to plant and closes, or
 * opens the buy popup, whose callback leads to unlocked(), which brings the entry, the lock
 * picture and the shared unlock state into line.
 */
#include "app/lobby/popui/GoldShopView.h"

#include <algorithm>

#include "G.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/lobby/popui/GoldShopBuyView.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FarmServices.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/GuideDataMgr.h"
#include "app/manager/PlantDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/Utilities.h"
#include "app/tools/ccfix.h"
#include "config/NetConfig.h"
#include "engine/scene/Actions.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<GoldShopView> registration(GoldShopView::kPath);

constexpr float kReviewCoinHeight = 35.f;
const eng::Vec2 kOtherFingerOffset{100, -80};

// In this mode lock states come from the plant table instead of the player's record, and crops are
// cut to two rows and shown without their red reward.
bool reviewMode() {
    return G::NetConfig().AppStoreReview;
}

}  // namespace

GoldShopView::GoldShopView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

eng::Json* GoldShopView::unlockList() {
    return &unlockList_;
}

void GoldShopView::onCreate(const EventArgs& args) {
    const Json kind = args.json(0);
    kind_ = kind.is_number() ? kind.get<int>() : 0;
    if (const auto* cb = args.get<std::function<void(bool)>>(2)) callback_ = *cb;
    review_ = reviewMode();
    eng::Node* root = getResourceNode();
    if (root) ccfix::autoAdaptiveChildren(*root);
    eng::Node* bg = farmui::child(root, "bg");
    farmui::setVisible(bg, "title", false);
    farmui::setVisible(bg, "title2", false);
    farmui::setVisible(bg, "ItemPanel", false);
    farmui::setVisible(bg, "ItemPanel2", false);
    list_ = dynamic_cast<eng::ListView*>(farmui::child(bg, "ListView_tree"));
    if (list_) list_->setScrollBarEnabled(false);
    // Until the farm is ready there are no tables to read, so the popup stays open with no title
    // and an empty list.
    if (!farmGameReady()) return;

    const auto& plants = G::MainGame().get<PlantDataMgr>();
    std::vector<PlantRow> rows;
    for (const PlantRow* r : plants.getConfigByType(kind_)) {
        if (r) rows.push_back(*r);
    }
    // Kinds with equal sid keep their table order. Numbers are given out after this step, so they
    // follow the sorted order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PlantRow& a, const PlantRow& b) { return a.sid < b.sid; });
    if (review_) {
        for (const PlantRow& r : rows)
            unlockList_.push_back({{"isUnlock", r.isUnlock}, {"id", r.id}});
    } else {
        const Json& lists = G::MainGame().get<BaseDataMgr>().unlockState;
        // kind_ counts from 1 and the outer array from 0, so kind 2 reads lists[1]. A kind
        // argument that is no number leaves kind_ at 0, which fails this test.
        if (lists.is_array() && kind_ >= 1 && static_cast<std::size_t>(kind_) <= lists.size() &&
            lists[static_cast<std::size_t>(kind_ - 1)].is_array()) {
            unlockList_ = lists[static_cast<std::size_t>(kind_ - 1)];
        }
    }
    const bool crops = kind_ == EC_plantType::plants;
    if (crops && review_) {
        // At most 3 * 2 = 6 crops remain; the min keeps a shorter list from being padded with
        // blank rows.
        rows.resize(std::min<std::size_t>(rows.size(), kCropsPerRow * kReviewCropRows));
    }
    int number = 0;
    for (PlantRow& r : rows) {
        Entry e;
        e.row = std::move(r);
        e.number = ++number;
        // An id listed twice takes the state of its last record; an id not listed leaves state
        // absent, which differs from 0.
        for (const Json& u : unlockList_) {
            if (eng::json::getInt(u, "id", -1) == e.row.id) {
                e.state = static_cast<int>(eng::json::getInt(u, "isUnlock"));
            }
        }
        entries_.push_back(std::move(e));
    }
    farmui::setVisible(bg, crops ? "title" : "title2", true);
    buildList();
    const bool guide = G::MainGame().get<GDataMgr>()._isGuide;
    // Has to follow buildList, which fills in item. With its touch off the list cannot be dragged
    // while the guide points at the first crop, and a requested kind id is ignored during the
    // guide.
    if (crops && guide && !entries_.empty() && entries_[0].item) {
        G::MainGame().get<GuideDataMgr>().setStepWidget(kGuideKey, entries_[0].item->self());
        if (list_) list_->setTouchEnabled(false);
    }
    if (list_) list_->jumpToTop();
    if (!guide) {
        const Json id = args.json(1);
        if (id.is_number()) setTreeSelected(id.get<int>());
    }
}

// Clones one template per row and fills its cells in order. With 7 crops the rows start at entries
// 0, 3 and 6, and the last row shows one cell and hides two.
void GoldShopView::buildList() {
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    const bool crops = kind_ == EC_plantType::plants;
    eng::Node* model = farmui::child(bg, crops ? "ItemPanel" : "ItemPanel2");
    if (!list_ || !model) return;
    const std::size_t perRow = crops ? kCropsPerRow : 1;
    for (std::size_t first = 0; first < entries_.size(); first += perRow) {
        eng::NodePtr row = eng::cloneTree(*model);
        // onCreate hid the template, so the clone has to be shown explicitly.
        row->setVisible(true);
        for (std::size_t i = 0; i < perRow; ++i) {
            eng::Node* item = row->getChildByName("Item_" + std::to_string(i + 1));
            if (!item) continue;
            const bool used = first + i < entries_.size();
            item->setVisible(used);
            if (used) fillItem(entries_[first + i], *item);
        }
        list_->pushBackCustomItem(row);
    }
    list_->forceDoLayout();
}

void GoldShopView::fillItem(Entry& entry, eng::Node& item) {
    entry.item = &item;
    const bool crops = kind_ == EC_plantType::plants;
    const PlantRow& r = entry.row;
    farmui::setText(&item, "bg.nameText", crops ? r.name : "品种：" + r.name);
    farmui::setText(&item, "bg.red", tools::formateScoreStr(r.redbag));
    farmui::setText(&item, "bg.gold", tools::formateScoreStr(r.profit));
    if (eng::Node* icon = farmui::child(&item, crops ? "bg.icon" : "bg.Panel_1.icon")) {
        farmui::setImage(icon, r.imagePath);
        if (auto* w = dynamic_cast<eng::Widget*>(icon)) w->ignoreContentAdaptWithSize(true);
    }
    // An absent state compares unequal to 0, so a kind without a record shows no lock, and
    // onClickItem likewise treats it as open.
    farmui::setVisible(&item, "bg.suo", entry.state == 0);
    if (crops && review_) {
        farmui::setVisible(&item, "bg.red", false);
        farmui::setVisible(&item, "bg.redicon", false);
        for (const char* n : {"bg.gold", "bg.goldicon"}) {
            if (eng::Node* node = farmui::child(&item, n)) node->setPositionY(kReviewCoinHeight);
        }
    }
    item.setTag(entry.number);
    if (auto* w = dynamic_cast<eng::Widget*>(&item)) {
        w->setTouchEnabled(true);
        // Lets a touch that starts on a cell reach the nodes beneath it as well.
        w->setSwallowTouches(false);
        const int number = entry.number;
        w->addClickEventListener([this, number](eng::Node*) { onClickItem(number); });
    }
}

void GoldShopView::setTreeSelected(std::optional<int> id) {
    if (!id) return;
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.row.id == *id; });
    if (it == entries_.end() || !it->item) return;
    const int number = it->number;
    // On the next frame, once the list has laid itself out.
    scheduleOnce(
        [this, number](float) {
            if (static_cast<std::size_t>(number) <= entries_.size()) {
                pointAt(entries_[static_cast<std::size_t>(number) - 1]);
            }
        },
        0, "pointAtKind");
}

// Scrolls a crop's row into view and puts the animated finger on the cell. The finger is a child
// of the cell, so it moves with the list; the previous one goes first, so there is only one at a
// time.
void GoldShopView::pointAt(const Entry& entry) {
    removeFinger();
    eng::Node* row = entry.item ? entry.item->getParent() : nullptr;
    const bool crops = kind_ == EC_plantType::plants;
    if (crops && list_ && row) {
        // Aligns the row's top edge with the top of the list: height 600 with a 200-high row at
        // 700 gives 600 - 700 - 200 = -300. A row at 100 would give 300 and is held at 0.
        const float listHeight = list_->getContentSize().height;
        const float y =
            std::min(0.f, listHeight - row->getPositionY() - row->getContentSize().height);
        list_->setInnerContainerPosition({list_->getInnerContainerPosition().x, y});
    }
    auto [finger, timeline] = tools::createTimeLine(kFinger, true, false, {});
    const eng::Size size = entry.item->getContentSize();
    const eng::Vec2 offset = crops ? eng::Vec2{0, 0} : kOtherFingerOffset;
    // The finger sits at the cell's centre for crops; other kinds shift it, so a 400 by 200 cell
    // puts it at (300, 20).
    finger->setPosition(size.width / 2 + offset.x, size.height / 2 + offset.y);
    entry.item->addChild(finger, 100);
    timeline->gotoFrameAndPlay(0, true);
    finger_ = finger;
    fingerItem_ = entry.item;
}

void GoldShopView::removeFinger() {
    if (finger_) finger_->removeFromParent();
    finger_.reset();
    fingerItem_ = nullptr;
}

// Changes the lock picture only; entry.state, which decides what a tap does, is set separately in
// unlocked().
void GoldShopView::setUnLock(int number, bool isLock) {
    if (number < 1 || static_cast<std::size_t>(number) > entries_.size()) return;
    farmui::setVisible(entries_[static_cast<std::size_t>(number) - 1].item, "bg.suo", isLock);
}

void GoldShopView::onClickItem(int number) {
    tools::playPressButtonSound();
    removeFinger();
    if (number < 1 || static_cast<std::size_t>(number) > entries_.size()) return;
    Entry& entry = entries_[static_cast<std::size_t>(number) - 1];
    if (entry.state == 0) {
        // Held weakly, so a purchase reported after the shop is gone does nothing, and the popup's
        // callback does not keep its own parent alive.
        std::weak_ptr<eng::Node> weak = self();
        std::function<void(bool)> bought = [weak, number](bool ok) {
            auto node = weak.lock();
            if (ok && node) static_cast<GoldShopView*>(node.get())->unlocked(number);
        };
        ViewPtr buy =
            G::app().createView(GoldShopBuyView::kPath, EventArgs::of(entry.row.id, kind_, bought));
        addChild(buy, kBuyDepth);
        buy->showView();
        return;
    }
    G::app().notify(kPlant, entry.row.id);
    onClose();
}

// Relies on the range check in onClickItem, where number comes from; entries_ does not change
// after onCreate.
void GoldShopView::unlocked(int number) {
    Entry& entry = entries_[static_cast<std::size_t>(number) - 1];
    for (Json& u : unlockList_) {
        if (eng::json::getInt(u, "id", -1) == entry.row.id) u["isUnlock"] = 1;
    }
    entry.state = 1;
    setUnLock(number, false);
    if (!farmGameReady()) return;
    auto& base = G::MainGame().get<BaseDataMgr>();
    if (!base.unlockState.is_array()) base.unlockState = Json::array();
    // Adds empty lists until this kind's slot exists: kind 3 with one list present appends two,
    // then slot 2 is replaced by the whole local list.
    while (base.unlockState.size() < static_cast<std::size_t>(kind_)) {
        base.unlockState.push_back(Json::array());
    }
    base.unlockState[static_cast<std::size_t>(kind_ - 1)] = unlockList_;
    base.saveUnlockData();
}

void GoldShopView::onClose() {
    // The callback is emptied before it runs, so closing twice, or from inside the callback,
    // reports true just once.
    if (auto cb = std::exchange(callback_, {})) cb(true);
    closeView();
}

}  // namespace fw
