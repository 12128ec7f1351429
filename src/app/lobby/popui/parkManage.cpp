/*
 * Lists the park facilities in a table and raises a facility's level when its button is pressed.
 * Filling a row reads the level and the table data, and remembers the cost it displayed; a click
 * charges that remembered cost, or opens the single offer when coins are short. Both ways end in
 * the same upgrade step, which stores the new level, announces it and reloads the table, so the
 * rows and the remembered costs are filled afresh. Facilities and levels count from 1, while the
 * lists behind them count from 0.
 */
#include "app/lobby/popui/parkManage.h"

#include <array>

#include "G.h"
#include "Log.h"
#include "app/language/TextFill.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/lobby/popui/OfferParts.h"
#include "app/lobby/popui/ParkEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FarmServices.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/tools/Formatting.h"
#include "app/tools/ListViewTools.h"
#include "app/tools/Utilities.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<parkManage> registration(parkManage::kPath);

// Names given to the nodes built for a cell, by which later fills of the same cell find them
// again.
constexpr const char* kRowName = "facilityRow";
constexpr const char* kDescName = "descText";

struct Facility {
    const char* name;
    const char* image;
};
// The order is the facility number: index 0 is facility 1. The pictures and row titles come from
// here, and the names also stand in when the table has none.
constexpr std::array<Facility, parkManage::kFacilities> kFacilityRows = {{
    {"仓库", "popup/xiaoyuaguanli/ck.png"},
    {"土地", "popup/xiaoyuaguanli/td.png"},
    {"鱼塘", "popup/xiaoyuaguanli/yt.png"},
    {"稻草人", "popup/xiaoyuaguanli/dcr.png"},
}};

// The facility's row of "parkManage.json", or null.
Json tableRowOf(int facility) {
    if (!farmGameReady()) return nullptr;
    const Json& rows = G::BaseDataMgr().ParkManageData;
    if (!rows.is_array() || facility < 1 || facility > static_cast<int>(rows.size())) {
        return nullptr;
    }
    const Json& row = rows[static_cast<std::size_t>(facility - 1)];
    return row.is_object() ? row : Json();
}

// Entry `level` (from 1) of a list of the row, when it is a number.
std::optional<double> entryAt(const Json& row, const char* list, int level) {
    // Level 1 is index 0, so level 3 reads the third value. A missing list, a level outside it or
    // an entry that is not a number all give nothing, and the caller chooses the fallback.
    const Json values = row.is_object() ? row.value(list, Json()) : Json();
    if (!values.is_array() || level < 1 || level > static_cast<int>(values.size())) {
        return std::nullopt;
    }
    const Json& v = values[static_cast<std::size_t>(level - 1)];
    return v.is_number() ? std::optional<double>(v.get<double>()) : std::nullopt;
}

// Before the farm game is ready every facility counts as level 1, so the rows can still be drawn.
int levelOf(int facility) {
    return farmGameReady() ? G::BaseDataMgr().getSomeThingLevel(facility) : 1;
}

std::string nameOf(int facility) {
    const Json row = tableRowOf(facility);
    const std::string named = eng::json::getString(row, "name");
    if (!named.empty()) return named;
    return facility >= 1 && facility <= parkManage::kFacilities
               ? kFacilityRows[static_cast<std::size_t>(facility - 1)].name
               : "";
}

}  // namespace

parkManage::parkManage(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClickClose", [this](const HandlerCall&) { onClickClose(); });
    handle("onClickNotice", [this](const HandlerCall&) { onClickNotice(); });
}

parkManage::~parkManage() {
    // The table's callbacks hold a plain pointer to this view, so they are dropped here in case
    // the table outlives it.
    if (table_) table_->setDataSource({});
}

std::string parkManage::description(int facility, int level) {
    const Json row = tableRowOf(facility);
    const std::string desc = eng::json::getString(row, "desc");
    if (desc.empty()) return {};
    return fillPlaceholders(desc, {entryAt(row, "config", level).value_or(0)});
}

std::optional<double> parkManage::nextCost(int facility, int level) {
    // At level 9 the cost is the tenth entry; at level 10 there is no next level, even if the list
    // is longer. An empty result below the top means the table lacks the entry.
    if (level + 1 > kMaxLevel) return std::nullopt;
    return entryAt(tableRowOf(facility), "upLevelCoin", level + 1);
}

void parkManage::onCreate(const EventArgs&) {
    eng::Node* frame = farmui::child(getResourceNode(), "bgFrame");
    eng::Node* model = farmui::child(frame, "listItem");
    eng::Node* area = farmui::child(frame, "contend");
    if (!model || !area) return;
    // The layout's sample row is hidden and serves only as the model. Its clone is made visible
    // again, since every row is cloned from it.
    model->setVisible(false);
    template_ = eng::cloneTree(*model);
    template_->setVisible(true);
    table_ = tools::createListView(
        area->getContentSize(), model->getContentSize(),
        [this](eng::TableViewCell& cell, std::size_t index) { getListViewItem(cell, index); },
        [this] { return getListViewItemCount(); });
    // The table takes over the position, depth and parent of the placeholder area, so these are
    // read before the area is removed. If the layout lacks the model or the area, there is no
    // table, and later uses check for that.
    table_->setPosition(area->getPosition());
    area->getParent()->addChild(table_, area->getLocalZOrder());
    area->removeFromParent();
    table_->reloadData();
}

void parkManage::getListViewItem(eng::TableViewCell& cell, std::size_t index) {
    const int f = static_cast<int>(index) + 1;
    eng::Node* row = cell.getChildByName(kRowName);
    // The row, its description line and its click listener are made once per cell; later fills
    // only change the contents. Building them each time would pile up rows in a reused cell.
    if (!row) {
        eng::NodePtr made = eng::cloneTree(*template_);
        made->setName(kRowName);
        made->setAnchorPoint({0, 0});
        made->setPosition(0, 0);
        cell.addChild(made);
        row = made.get();
        if (auto* text = farmui::child(row, "t2")) {
            auto line = offerui::lineInPlaceOf(text, 0, "", {0.5f, 0.5f});
            if (line) line->setName(kDescName);
        }
        if (auto* button = dynamic_cast<eng::Widget*>(farmui::child(row, "up_btn"))) {
            // The facility is read from the button's tag at the click, not captured, because a
            // reused cell may by then show another facility.
            button->addClickEventListener([this](eng::Node* sender) {
                tools::playPressButtonSound();
                if (sender) clickUplevel(sender->getTag());
            });
        }
    }
    const int level = levelOf(f);
    const Facility& shown = kFacilityRows[index % kFacilityRows.size()];
    farmui::setImage(farmui::child(row, "pic"), shown.image);
    farmui::setText(row, "t1", std::string(shown.name) + std::to_string(level) + "级");
    if (auto* desc = dynamic_cast<RichTextFormat*>(row->getChildByName(kDescName))) {
        desc->setData(description(f, level));
    }
    if (eng::Node* button = farmui::child(row, "up_btn")) button->setTag(f);
    const std::optional<double> cost = nextCost(f, level);
    // The highest-level mark follows the level, but the button follows the cost. A facility below
    // the top without a cost in the table therefore shows neither.
    const bool top = level + 1 > kMaxLevel;
    farmui::setVisible(row, "state", top);
    for (const char* part : {"cash", "up_btn", "num"})
        farmui::setVisible(row, part, cost.has_value());
    if (cost) {
        farmui::setText(row, "num", tools::plainNumber(*cost));
        // Kept in step with the button: a row without a cost loses its entry, and clickUplevel
        // then does nothing for it.
        costs_[f] = *cost;
    } else {
        costs_.erase(f);
    }
}

eng::Node* parkManage::rowOf(int facility) const {
    // The check for 1 comes before the cast, since facility 0 would become a huge unsigned index.
    eng::TableViewCell* cell = table_ && facility >= 1
                                   ? table_->cellAtIndex(static_cast<std::size_t>(facility - 1))
                                   : nullptr;
    return cell ? cell->getChildByName(kRowName) : nullptr;
}

void parkManage::clickUplevel(int facility) {
    const auto it = costs_.find(facility);
    if (it == costs_.end() || !farmGameReady()) return;
    // Copied out because the upgrade reloads the table, which rewrites the map. With 500 coins and
    // a cost of 300, 200 remain; with 299 nothing is taken and the offer opens instead.
    const double cost = it->second;
    BaseDataMgr& base = G::BaseDataMgr();
    if (base.getGoldCoin() >= cost) {
        base.addGoldCoin(-cost);
        upgrade(facility);
        return;
    }
    // The offer can finish after this popup has closed; then the weak pointer is empty and no
    // upgrade happens. No coins are taken on this path.
    std::weak_ptr<eng::Node> weak = self();
    OneNodeDone watched = [weak, facility](bool isOk, const Json&, const Json&) {
        auto node = weak.lock();
        if (isOk && node) static_cast<parkManage*>(node.get())->upgrade(facility);
    };
    G::app().notify(kOpenOneNodeView, Json{{"index", 1}, {"coinNum", cost}, {"btnState", 2}},
                    watched);
}

void parkManage::upgrade(int facility) {
    // The level is read anew, as an offer may finish long after the click. It is stored before the
    // notices and the reload, because the rows take their level from the store.
    const int level = levelOf(facility) + 1;
    if (level > kMaxLevel || !farmGameReady()) return;
    G::BaseDataMgr().setSomeThingLevel(facility, level);
    G::app().notify(kParkThingUp, facility, level);
    const Json lines = Json::array({"恭喜" + RichTextFormat::escape(nameOf(facility)) +
                                        "成功升级到" + std::to_string(level) + "级",
                                    description(facility, level)});
    G::app().notify(kOpenOtherNotice, lines);
    if (table_) table_->reloadData();
}

void parkManage::onClickNotice() {
    ViewPtr rules;
    // A rules view that cannot be made is logged and leaves this popup usable. Once made it is a
    // child of this view, drawn above the table.
    try {
        rules = G::app().createView(kRulesPath, EventArgs::of(nullptr));
    } catch (const std::exception& e) {
        log_error(e.what());
        return;
    }
    if (!rules) return;
    addChild(rules, kRulesDepth);
    rules->showView();
}

}  // namespace fw
