/*
 * Shows past withdrawals in a list that grows by a page whenever the player scrolls to its end.
 * ask requests entries from offset held_, the answer comes as an event to onPage, and onPage adds
 * a row for each entry and advances held_. asking_ keeps requests from overlapping, and ended_
 * stops them after the last page. Rows are clones of the layout's first list item, which onCreate
 * must save before it empties the list.
 */
#include "app/lobby/popui/WithdrawalActivityRecordLayer.h"

#include <algorithm>
#include <ctime>

#include "G.h"
#include "app/cash/CashEvents.h"
#include "app/cash/Money.h"
#include "app/manager/BaseDataMgr.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<WithdrawalActivityRecordLayer> registration(
    WithdrawalActivityRecordLayer::kPath);

using eng::Json;
using L = WithdrawalActivityRecordLayer;
using Self = std::weak_ptr<eng::Node>;

constexpr const char* kList = "Panel_content.ListView_record";
constexpr int kStates = 3;

constexpr auto alive = &eng::aliveAs<L>;

// Reads a number from the entry's nested "info" object. The type test is needed because value()
// throws on anything but an object.
std::int64_t infoField(const Json& entry, const char* key) {
    return money::field(entry.is_object() ? entry.value("info", Json::object()) : Json(), key);
}

}  // namespace

L::WithdrawalActivityRecordLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

eng::Node* L::find(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByPath(path) : nullptr;
}

// Shifting the seconds first and then formatting as UTC makes the text independent of the device's
// time zone. 0 gives "70/01/01   08:00:00".
std::string L::timeText(std::int64_t seconds) {
    const auto t =
        static_cast<std::time_t>(seconds + static_cast<std::int64_t>(BaseDataMgr::kServerTimeZone));
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%y/%m/%d   %H:%M:%S", &parts);
    return text;
}

// Keeps the player near the first new row after a page is added. With 10 new rows of 30, height 50
// and a list of 400, the content is 1500, the span 1500 - 400 + 25 = 1125 and the result 100 -
// 50000 / 1125, about 55.6. The clamp matters when the new rows are taller than the span, which
// would give a negative percent.
std::optional<float> L::jumpPercent(std::size_t n, std::size_t rows, float h, float listHeight) {
    const float content = static_cast<float>(rows) * h;
    if (content <= listHeight) return std::nullopt;
    const float span = content - listHeight + h / 2;
    const float percent = 100.f - 100.f * (static_cast<float>(n) * h) / span;
    return std::clamp(percent, 0.f, 100.f);
}

void L::onCreate(const EventArgs&) {
    if (eng::Node* n = find("Panel_content.Text_loadingTips")) n->setVisible(true);
    if (eng::Node* n = find("Panel_content.Text_emptyTips")) n->setVisible(false);
    auto* list = dynamic_cast<eng::ListView*>(find(kList));
    if (list) {
        // The strong pointer keeps the item alive when the list drops it on the next line.
        if (eng::Node* item = list->getItem(0)) template_ = item->self();
        list->removeAllItems();
        list->setScrollBarEnabled(false);
        Self weak = weak_from_this();
        list->addEventListener([weak](eng::Node* sender, int) {
            auto* view = dynamic_cast<eng::ScrollView*>(sender);
            L* v = alive(weak);
            // The inner container's y rises to 0 at the bottom of the list; the half unit allows
            // for rounding. Events can repeat there, and onListEnd sorts out the surplus ones.
            if (v && view && view->getInnerContainerPosition().y >= -0.5f) v->onListEnd();
        });
    }
    Self weak = weak_from_this();
    connections.push_back(G::app().on(kWithdrawalAcivityWithdrawalRecord, [weak](const Json& p) {
        if (auto* v = alive(weak)) v->onPage(p);
    }));
    // Asked after the subscription above, so that the first page finds a listener.
    ask();
}

void L::ask() {
    asking_ = true;
    Self weak = weak_from_this();
    G::BaseDataMgr().withdrawalAcivityWithdrawalRecord(static_cast<int>(held_), [weak](bool ok) {
        // A failure frees asking_, so another scroll to the end can retry. After success onPage
        // frees it.
        if (auto* v = alive(weak); v && !ok) v->asking_ = false;
    });
}

void L::onListEnd() {
    // One page at a time, from the rows held; a short or empty page was the last.
    if (asking_ || ended_) return;
    ask();
}

void L::onPage(const Json& entries) {
    // Freed before the type check, so an answer that is no list does not block later requests.
    asking_ = false;
    if (!entries.is_array()) return;
    if (eng::Node* n = find("Panel_content.Text_loadingTips")) n->setVisible(false);
    for (const Json& entry : entries) addRow(entry);
    held_ += entries.size();
    // When the total is an exact multiple of the page size, one more request is made and its empty
    // answer ends the list.
    ended_ = static_cast<int>(entries.size()) < WithdrawalActivity::kRecordPage;
    if (eng::Node* n = find("Panel_content.Text_emptyTips")) n->setVisible(held_ == 0);
    auto* list = dynamic_cast<eng::ListView*>(find(kList));
    if (!list) return;
    list->setVisible(held_ > 0);
    // held_ already includes this page, so the test is false for the first page, which stays at
    // the top. An empty later page gives 100 and stays at the bottom.
    if (held_ > entries.size() && template_) {
        const auto percent = jumpPercent(entries.size(), held_, template_->getContentSize().height,
                                         list->getContentSize().height);
        if (percent) list->jumpToPercentVertical(*percent);
    }
}

void L::addRow(const Json& entry) {
    auto* list = dynamic_cast<eng::ListView*>(find(kList));
    if (!list || !template_) return;
    eng::NodePtr row = template_->clone();
    row->setVisible(true);
    if (auto* t = dynamic_cast<eng::Text*>(row->getChildByName("Text_time")))
        t->setString(timeText(infoField(entry, "date")));
    if (auto* t = dynamic_cast<eng::Text*>(row->getChildByName("Text_value")))
        t->setString("+" + money::fenShort(infoField(entry, "money")) + "元");
    // Shows the one label whose number equals the status; a status outside 1 to 3 hides all three.
    const std::int64_t status = infoField(entry, "status");
    for (int s = 1; s <= kStates; ++s) {
        if (eng::Node* t = row->getChildByName("Text_state" + std::to_string(s)))
            t->setVisible(s == status);
    }
    list->pushBackCustomItem(row);
}

void L::onClose() {
    closeView();
}

}  // namespace fw
