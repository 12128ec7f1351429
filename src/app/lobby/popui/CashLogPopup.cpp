/*
 * Opening builds the popup once from its layout, lifts the row template out of it, empties the
 * list and sends a web request for one withdrawal type. The reply then either fills the list with
 * clones of that template, shows the placeholder text for an empty log, or ends in a toast.
 * Building has to come first, because the reply and row code use the popup and the template it
 * leaves in the members.
 */
#include "app/lobby/popui/CashLogPopup.h"

#include "G.h"
#include "Log.h"
#include "app/cash/Money.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/NodeTools.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

constexpr const char* kList = "content.list";
constexpr const char* kItem = "content.item";
constexpr const char* kNone = "content.none";
constexpr const char* kClose = "bgbox.close";

struct Status {
    const char* text;
    eng::Color4B color;
};
// Indexed directly by the status number of a log entry, so the order must follow the numbers 0 to
// 3. Another entry also needs the bound of 4 raised in statusText and statusColor.
constexpr Status kStatuses[] = {{"提现成功", {0x10, 0xAE, 0x01, 255}},
                                {"审核中", {0xD6, 0x24, 0x00, 255}},
                                {"提现失败", {0xE9, 0x73, 0x45, 255}},
                                {"拒绝提现", {0xED, 0x1C, 0x24, 255}}};
const eng::Color4B kUnknownColor{120, 110, 100, 255};

eng::Text* textOf(eng::Node* parent, const char* name) {
    return parent ? dynamic_cast<eng::Text*>(parent->getChildByName(name)) : nullptr;
}

void toast(const std::string& text) {
    G::app().showFadeOnTop(text);
}

}  // namespace

CashLogPopup::CashLogPopup(eng::Node& owner, Options options)
    : owner_(owner), options_(std::move(options)) {}

std::string CashLogPopup::statusText(std::int64_t status) {
    return status >= 0 && status < 4 ? kStatuses[status].text : "";
}

eng::Color4B CashLogPopup::statusColor(std::int64_t status) {
    return status >= 0 && status < 4 ? kStatuses[status].color : kUnknownColor;
}

// When the layout throws, popup_ stays null, so the next opening tries again.
bool CashLogPopup::make() {
    if (popup_) return true;
    try {
        popup_ = tools::createPopupView(kLayout, &owner_);
    } catch (const std::exception& e) {
        log_error(e.what());
        return false;
    }
    popup_->setScale(options_.scale);
    eng::Node* node = popup_->getNode();
    if (eng::Node* item = node->getChildByPath(kItem)) {
        // The reference is taken before the removal, so the node outlives its place in the layout.
        template_ = item->self();
        item->removeFromParent();
    }
    if (auto* close = dynamic_cast<eng::Widget*>(node->getChildByPath(kClose))) {
        // Held weakly, since the button is part of the popup and a strong reference would form a
        // cycle.
        std::weak_ptr<eng::Node> weak = popup_;
        close->addClickEventListener([weak](eng::Node* sender) {
            if (auto p = weak.lock())
                static_cast<tools::PopupWidget&>(*p).clickHide(dynamic_cast<eng::Widget*>(sender));
        });
    }
    return true;
}

void CashLogPopup::open(int type) {
    if (!make()) return;
    eng::Node* node = popup_->getNode();
    if (auto* list = dynamic_cast<eng::ListView*>(node->getChildByPath(kList))) {
        list->removeAllItems();
        list->setVisible(true);
    }
    if (eng::Node* none = node->getChildByPath(kNone)) none->setVisible(false);
    popup_->show();
    // The callback also captures this, which the owner's lifetime covers only as long as this
    // object is a member of the owner.
    std::weak_ptr<eng::Node> owner = owner_.weak_from_this();
    withdraw::get(withdraw::cashLogUrl(type), [this, owner, type](const withdraw::Reply& reply) {
        // The popup belongs to its owner: gone with it, nothing is drawn.
        if (owner.lock()) onReply(type, reply);
    });
}

void CashLogPopup::onReply(int type, const withdraw::Reply& reply) {
    const eng::Json data = withdraw::dataOf(reply);
    if (withdraw::succeeded(reply) && data.is_object()) {
        eng::Node* node = popup_->getNode();
        // A missing LogList becomes an empty array, and a value that is no array counts as empty
        // too.
        const eng::Json log = data.value("LogList", eng::Json::array());
        auto* list = dynamic_cast<eng::ListView*>(node->getChildByPath(kList));
        const bool empty = !log.is_array() || log.empty();
        if (auto* none = textOf(node->getChildByName("content"), "none")) {
            none->setVisible(empty);
            if (empty) none->setString(withdraw::message(reply));
        }
        if (list) {
            // Emptied again after open(): with two requests under way, an earlier reply may have
            // added its rows already.
            list->removeAllItems();
            if (!empty) {
                for (const eng::Json& entry : log) addRow(*list, type, entry);
            }
        }
        return;
    }
    // Success without a data object is reported as bad data, and onRefused is not called.
    if (withdraw::succeeded(reply)) {
        toast(withdraw::kBadData);
        return;
    }
    if (options_.onRefused) options_.onRefused();
    const std::string msg = withdraw::message(reply);
    toast(msg.empty() ? std::string(withdraw::kBusy) : msg);
}

void CashLogPopup::addRow(eng::Node& list, int type, const eng::Json& entry) {
    if (!template_ || !entry.is_object()) return;
    eng::NodePtr row = template_->clone();
    row->setVisible(true);
    if (type == kCashCoinType) {
        if (auto* t = textOf(row.get(), "type")) t->setString(kCashCoinTitle);
    }
    if (auto* t = textOf(row.get(), "date")) t->setString(eng::json::getString(entry, "cash_tm"));
    if (auto* t = textOf(row.get(), "money"))
        t->setString(money::fenFixed(money::field(entry, "cash_val")) + "元");
    if (auto* t = textOf(row.get(), "status")) {
        // The default of -1 lies outside the table, so the row gets an empty text in the fallback
        // colour.
        const std::int64_t status = eng::json::getInt(entry, "cash_status", -1);
        t->setString(statusText(status));
        t->setTextColor(statusColor(status));
    }
    static_cast<eng::ListView&>(list).pushBackCustomItem(row);
}

// The pointers are borrowed, so don't keep them past the next opening or reply, which empties the
// list.
std::vector<eng::Node*> CashLogPopup::rows() const {
    if (!popup_) return {};
    auto* list = dynamic_cast<eng::ListView*>(popup_->getNode()->getChildByPath(kList));
    return list ? list->getItems() : std::vector<eng::Node*>{};
}

}  // namespace fw
