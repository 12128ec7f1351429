/*
 * Fetches one kind of withdrawal log from the web service and shows it as table rows. onCreate
 * builds the table first and then sends the request; onReply turns the answer into withdrawData_
 * and posts kUpdateWithdrawRecordData, whose handler redraw copies the rows to applyDataList_. The
 * table's row count and fill read that second list, so what is on show changes in redraw and not
 * while a reply is being parsed.
 */
#include "app/lobby/popui/MyWithdrawalsRecordLayer.h"

#include "G.h"
#include "app/cash/CashEvents.h"
#include "app/cash/WithdrawWeb.h"
#include "app/lobby/popui/CashPopupTools.h"
#include "app/lobby/popui/ListRows.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/Utilities.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<MyWithdrawalsRecordLayer> registration(MyWithdrawalsRecordLayer::kPath);

constexpr const char* kListPath = "Panel_content.Panel_redinfo.Panel_list";

using rows::setText;

}  // namespace

MyWithdrawalsRecordLayer::MyWithdrawalsRecordLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBack", [this](const HandlerCall&) { onBack(); });
}

std::string MyWithdrawalsRecordLayer::titleOf(int type) {
    if (type == 0) return "元宝提现";
    if (type == 1) return "红包提现";
    return {};
}

void MyWithdrawalsRecordLayer::onCreate(const EventArgs& args) {
    const eng::Json type = args.json(0);
    type_ = type.is_number() ? type.get<int>() : 0;
    eng::Node* list = getResourceNode()->getChildByPath(kListPath);
    template_ = rows::takeTemplate(list, "Panel_item1");
    table_ = rows::tableOver(
        list, template_, [this](eng::TableViewCell& c, std::size_t i) { fill(c, i); },
        [this] { return applyDataList_.size(); });
    withdrawData_.clear();
    // The reply may arrive after the view is gone, so both callbacks hold a weak pointer and do
    // nothing once it no longer locks.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    withdraw::get(withdraw::cashLogUrl(type_), [weak](const withdraw::Reply& reply) {
        if (auto self = weak.lock()) static_cast<MyWithdrawalsRecordLayer&>(*self).onReply(reply);
    });
    connections.push_back(G::app().on(kUpdateWithdrawRecordData, [weak] {
        if (auto self = weak.lock()) static_cast<MyWithdrawalsRecordLayer&>(*self).redraw();
    }));
}

void MyWithdrawalsRecordLayer::onEnterTransitionFinish() {
    tools::viewScaleAction(this, {}, 1);
}

void MyWithdrawalsRecordLayer::onReply(const withdraw::Reply& reply) {
    // Cleared before the success test, so a failed request leaves an empty list. The event at the
    // end is posted either way, which lets redraw show the no-record text after a failure too.
    withdrawData_.clear();
    if (withdraw::succeeded(reply)) {
        const eng::Json data = withdraw::dataOf(reply);
        const eng::Json log = data.is_object() ? data.value("LogList", eng::Json()) : eng::Json();
        if (log.is_array()) {
            for (const auto& e : log) {
                if (!e.is_object()) continue;
                Row row;
                row.money = eng::json::getNumber(e, "cash_val");
                row.date = eng::json::getString(e, "cash_tm");
                // An entry without a status is passed on as -1, so it still gets a row, with
                // whatever text statusText has for that value.
                row.status = withdraw::statusText(eng::json::getInt(e, "cash_status", -1),
                                                  withdraw::StatusTable::Records);
                withdrawData_.push_back(std::move(row));
            }
        }
    } else if (const std::string msg = withdraw::message(reply); !msg.empty()) {
        G::app().showFadeOnTop(msg);
    }
    G::app().notify(kUpdateWithdrawRecordData);
}

void MyWithdrawalsRecordLayer::redraw() {
    // Once rows are on show, only the counts are compared: with 3 rows shown, an update that also
    // has 3 leaves the table as it is. While shown_ is false the check never stops the redraw, so
    // an empty first result still reaches the no-record text.
    if (shown_ && applyDataList_.size() == withdrawData_.size()) return;
    applyDataList_ = withdrawData_;
    shown_ = !applyDataList_.empty();
    eng::Node* list = getResourceNode()->getChildByPath(kListPath);
    eng::Node* none = list ? list->getChildByName("Text_norecord") : nullptr;
    if (none) none->setVisible(applyDataList_.empty());
    if (!applyDataList_.empty() && table_) table_->reloadData();
}

void MyWithdrawalsRecordLayer::fill(eng::TableViewCell& cell, std::size_t index) {
    // onBack drops the template before the view closes, so a cell requested after that is left
    // unfilled.
    if (index >= applyDataList_.size() || !template_) return;
    eng::Node* item = cashpopup::cellItem(cell, *template_);
    const Row& row = applyDataList_[index];
    setText(item, "Text_money", withdraw::fenText(row.money));
    setText(item, "Text_title", titleOf(type_));
    setText(item, "Text_time", row.date);
    setText(item, "Text_status", row.status);
}

void MyWithdrawalsRecordLayer::onBack() {
    tools::playPressButtonSound();
    template_.reset();
    closeView();
}

}  // namespace fw
