/*
 * Lists past claims page by page. onCreate keeps the list's first item as the row template,
 * subscribes to the answers and asks for the first page; onPage appends the rows, and onListView
 * asks for more once the list stands at its bottom. held_ is both the number of records received
 * and the offset sent with the next request, so it must grow by the full size of each page.
 * asking_ and ended_ guard against asking twice or past the end.
 */
#include "app/lobby/popui/LimitedTimeBonusRecordLayer.h"

#include <cmath>

#include "G.h"
#include "app/lobby/popui/LimitedTimeBonusLayer.h"
#include "app/lobby/popui/WithdrawalActivityRecordLayer.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LimitFruitEvents.h"
#include "app/tools/TimeHelpers.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

using eng::Json;
using R = LimitedTimeBonusRecordLayer;
using Bonus = LimitedTimeBonusLayer;

const RegisterView<R> registration(R::kPath);

constexpr const char* kList = "Panel_content.ListView_record";
constexpr const char* kEmpty = "Panel_content.Text_emptyTips";
constexpr const char* kLoading = "Panel_content.Text_loadingTips";

// Gives the view behind a weak pointer, or null once it is gone; the callbacks below test for that
// before touching it.
constexpr auto alive = &eng::aliveAs<R>;

void setText(eng::Node& row, const char* name, const std::string& text) {
    if (auto* t = dynamic_cast<eng::Text*>(row.getChildByName(name))) t->setString(text);
}

}  // namespace

R::LimitedTimeBonusRecordLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnClose", [this](const HandlerCall&) { onBtnClose(); });
}

eng::Node* R::find(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByPath(path) : nullptr;
}

void R::onCreate(const EventArgs& /*args*/) {
    if (eng::Node* n = find(kLoading)) n->setVisible(true);
    if (eng::Node* n = find(kEmpty)) n->setVisible(false);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    if (auto* list = dynamic_cast<eng::ListView*>(find(kList))) {
        // Owned here before the list is emptied, since addRow clones it for each record.
        if (eng::Node* item = list->getItem(0)) template_ = item->self();
        list->removeAllItems();
        list->setScrollBarEnabled(false);
        list->addEventListener([weak](eng::Node*, int) {
            if (R* v = alive(weak)) v->onListView();
        });
    }
    connections.push_back(G::app().on(kOnLimitFruitRedbagRecord, [weak](const Json& items) {
        if (R* v = alive(weak)) v->onPage(items);
    }));
    connections.push_back(G::app().on(kOnLimitFruitRedbagRecordFaild, [weak] {
        // Only the flag is cleared: held_ is unchanged, so the next scroll at the bottom asks for
        // the same page again.
        if (R* v = alive(weak)) v->asking_ = false;
    }));
    ask();
}

// asking_ is set before the request goes out, so an answer that came at once would still find it
// set and clear it.
void R::ask() {
    asking_ = true;
    G::BaseDataMgr().getLimitFruitRedbagRecordReq(static_cast<int>(held_));
}

void R::onListView() {
    auto* list = dynamic_cast<eng::ListView*>(find(kList));
    // The inner container's y is negative while rows remain below the view and reaches 0 at the
    // bottom; half a unit of slack absorbs rounding.
    if (!list || list->getInnerContainerPosition().y < -0.5f) return;
    // One page at a time; a short or empty page was the last.
    if (asking_ || ended_) return;
    ask();
}

void R::onPage(const Json& items) {
    asking_ = false;
    if (eng::Node* n = find(kLoading)) n->setVisible(false);
    // An answer that is no array counts as an empty page, which also ends the paging.
    const Json page = items.is_array() ? items : Json::array();
    addNewLen_ = page.size();
    // With 45 records the pages hold 30 and 15, and the second ends it. With exactly 30 the first
    // page looks full, so one more request is needed, and its empty answer ends it.
    ended_ = addNewLen_ < kPage;
    // Taken before held_ grows, to tell the first page, which needs no scrolling, from later ones.
    const bool before = held_ > 0;
    for (const Json& item : page) addRow(item.is_object() ? item.value("info", Json()) : Json());
    // Counts the items received, not the rows drawn, so the offset keeps step with the server's
    // list.
    held_ += addNewLen_;
    if (eng::Node* n = find(kEmpty)) n->setVisible(held_ == 0);
    auto* list = dynamic_cast<eng::ListView*>(find(kList));
    if (!list) return;
    list->setVisible(held_ > 0);
    if (!before || !template_ || addNewLen_ == 0) return;
    // The new rows must be laid out before the jump, or the percentage would apply to the old,
    // shorter content.
    list->forceDoLayout();
    // held_ already includes the new page here. No value means the list stays where it is.
    if (auto percent = WithdrawalActivityRecordLayer::jumpPercent(
            addNewLen_, held_, template_->getContentSize().height, list->getContentSize().height))
        list->jumpToPercentVertical(*percent);
}

void R::addRow(const Json& info) {
    auto* list = dynamic_cast<eng::ListView*>(find(kList));
    if (!list || !template_) return;
    eng::NodePtr row = template_->clone();
    // A record without a usable `info` gives zeros, so it still gets a row, with the first kind's
    // name and an amount of 0.00.
    const auto number = [&info](const char* key) {
        return info.is_object()
                   ? static_cast<std::int64_t>(std::llround(eng::json::getNumber(info, key, 0)))
                   : 0;
    };
    // Records carry the type as fruit_type, not type as in the fruit list, but share its kinds and
    // names.
    const int kind = Bonus::kindOf(static_cast<int>(number("fruit_type")));
    setText(*row, "Text_nameTime",
            std::string(Bonus::kNames[static_cast<std::size_t>(kind)]) + "(" +
                tools::formatTimeBySecond(static_cast<double>(number("limit_time"))) + ")");
    setText(*row, "Text_getTime", Bonus::chinaTime(number("date")));
    setText(*row, "Text_money", "+" + Bonus::yuanOfFen(number("count")));
    list->pushBackCustomItem(row);
}

void R::onBtnClose() {
    template_.reset();
    closeView();
}

}  // namespace fw
