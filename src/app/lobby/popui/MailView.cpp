/*
 * Shows the mailbox, claims its gifts and deletes claimed mails, with mails_ as the working list.
 * onCreate builds two tables, subscribes to the mail events and then asks for the list, which
 * onList filters and sorts and redraw shows. A claim puts its id in pending_ before it is sent;
 * onClaimed and onClaimFailed take the answers, and settleBatch marks the mails and opens one
 * result window when no claim is outstanding. Deletions go out as id ranges, and mails leave
 * mails_ when onDeleted hears success. onClose drops the subscriptions before it closes the view.
 */
#include "app/lobby/popui/MailView.h"

#include <algorithm>
#include <map>

#include "G.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/ListRows.h"
#include "app/lobby/popui/YiJianLingQuView.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/MailDataMgr.h"
#include "app/manager/MailEvents.h"
#include "app/manager/PropDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetEvents.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/PopupAnimation.h"
#include "app/widgets/SoundMng.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<MailView> registration(MailView::kPath);

using eng::Json;
using rows::setText;
using rows::show;

constexpr const char* kLoading = "数据刷新中...";
constexpr const char* kNoMail = "暂无邮件信息";
constexpr const char* kDetails = "GiftInfo";
constexpr const char* kDeleteBox = "DelBox";
constexpr const char* kClaimAll = "YJLQ";
// Tool types below this use the fixed table in giftOf and have their amounts divided by 10000.
// kWater has the same number, so it is the first type past that group and must be tested for
// separately.
constexpr int kMoneyKinds = 10;
constexpr int kWater = 10;
constexpr int kDepth = 999;

MailDataMgr& mailMgr() {
    return G::MainGame().get<MailDataMgr>();
}

std::int64_t idOf(const Json& mail) {
    return eng::json::getInt(mail, "eid", 0);
}

// Any non-zero status counts as claimed and a missing one as unclaimed. markClaimed writes 1 here,
// so the sorting, the buttons and the deletion checks all follow this one field.
bool claimed(const Json& mail) {
    return eng::json::getInt(mail, "n_status", 0) != 0;
}

int kindOf(const Json& mail) {
    return static_cast<int>(eng::json::getInt(mail, "tool_type", 0));
}

void showIcon(eng::Node* parent, const std::string& icon) {
    auto* img =
        parent ? dynamic_cast<eng::ImageView*>(parent->getChildByName("Image_icon")) : nullptr;
    if (!img) return;
    // Visibility is set both ways because the details frame is filled again for the next mail: an
    // icon hidden for a gift without a picture has to come back for one that has it.
    img->setVisible(!icon.empty());
    if (!icon.empty()) img->loadTexture(icon);
}

}  // namespace

MailView::MailView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    // Three of these names (hideYIJLQWD, onCancelDel and onCloseGiftInfo) just hide a panel
    // through showPanel; the others run the method of the same name.
    handle("onClose", [this](const HandlerCall&) { onClose(); });
    handle("onGetAll", [this](const HandlerCall&) { onGetAll(); });
    handle("onYiJianLingQu", [this](const HandlerCall&) { onYiJianLingQu(); });
    handle("hideYIJLQWD", [this](const HandlerCall&) { showPanel(kClaimAll, false); });
    handle("onDeleteAll", [this](const HandlerCall&) { onDeleteAll(); });
    handle("onDeletemails", [this](const HandlerCall&) { onDeletemails(); });
    handle("onCancelDel", [this](const HandlerCall&) { showPanel(kDeleteBox, false); });
    handle("onReceiveMail", [this](const HandlerCall&) { onReceiveMail(); });
    handle("onDeleteMail", [this](const HandlerCall&) { onDeleteMail(); });
    handle("onCloseGiftInfo", [this](const HandlerCall&) { showPanel(kDetails, false); });
}

// Types below kMoneyKinds come from the table, and one that is not in it, such as 5, gives an
// empty name and icon. Other types are looked up as props, with mail type 10 translated to the
// prop id PropDataMgr::kWater first. A prop that is not found is named "null" and has no icon, so
// showIcon hides the image.
MailView::Gift MailView::giftOf(const Json& mail) {
    static const std::map<int, Gift> kinds{
        {0, {"万法奇异果", "fenhonguo/items/icon1.png"}},
        {1, {"天山雪莲果", "fenhonguo/items/icon2.png"}},
        {2, {"妙绝人参果", "fenhonguo/items/icon3.png"}},
        {3, {"七彩琉璃果", "fenhonguo/items/icon4.png"}},
        {9, {"邀请红包", "public/gongxi_yqhongbao.png"}},
    };
    const int kind = kindOf(mail);
    if (kind < kMoneyKinds) {
        auto it = kinds.find(kind);
        return it == kinds.end() ? Gift{} : it->second;
    }
    const auto prop = PropDataMgr::getPropConfigById(kind == kWater ? PropDataMgr::kWater : kind);
    return prop ? Gift{prop->name, prop->imagePath} : Gift{"null", ""};
}

// The unit follows the type. Type 2 with tool_num 25000 passes 2.5 to formateScoreStr and adds the
// currency sign; type 10 passes the raw number to formateWeightStr; a type such as 300 gets the
// plain number, with an "x" before it in the claim-all panel but not in the details.
std::string MailView::amountText(const Json& mail, bool inDetails) {
    const int kind = kindOf(mail);
    const double num = eng::json::getNumber(mail, "tool_num");
    const std::string name = giftOf(mail).name;
    std::string amount;
    if (kind < kMoneyKinds) {
        amount = tools::formateScoreStr(num / 10000) + "元";
    } else if (kind == kWater) {
        amount = tools::formateWeightStr(num);
    } else {
        amount = (inDetails ? "" : "x") + tools::plainNumber(num);
    }
    return inDetails ? name + ":" + amount : name + "（" + amount + "）";
}

std::string MailView::senderText(const Json& mail) {
    return "送礼人:" + tools::subString(eng::json::getString(mail, "name"), kNameWidth);
}

void MailView::sortMails(Json& mails) {
    // The sort has to be stable: the comparator looks at the claimed state alone, so mails of one
    // group compare equal and a plain sort could shuffle them at each redraw.
    std::stable_sort(mails.begin(), mails.end(),
                     [](const Json& a, const Json& b) { return !claimed(a) && claimed(b); });
}

// Walks the mails in id order and lets an unclaimed one end the current run. Claimed 3, 4 and 9
// with unclaimed 5 give (3,4) and (9,9). Neighbours are neighbours in the sorted list, not in
// number: claimed 4 and 7 with nothing between them in the mailbox give (4,7). An empty list gives
// no ranges.
std::vector<std::pair<std::int64_t, std::int64_t>> MailView::claimedRanges(const Json& mails) {
    std::vector<std::pair<std::int64_t, bool>> ids;
    for (const Json& m : mails) ids.emplace_back(idOf(m), claimed(m));
    std::sort(ids.begin(), ids.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    bool open = false;
    for (const auto& [id, isClaimed] : ids) {
        if (!isClaimed) {
            open = false;
            continue;
        }
        if (open) {
            // The run is still open, so its upper end moves up to this id; the lower end stays at
            // the id that opened it.
            out.back().second = id;
        } else {
            out.emplace_back(id, id);
            open = true;
        }
    }
    return out;
}

eng::Node* MailView::panel(const char* name) const {
    return getResourceNode() ? getResourceNode()->getChildByName(name) : nullptr;
}

void MailView::onCreate(const EventArgs&) {
    eng::Node* root = getResourceNode();
    setText(root->getChildByName("bg"), "Text_status", kLoading);
    show(root->getChildByName("bg"), "Text_status", true);
    for (const char* p : {kDetails, kDeleteBox, kClaimAll}) {
        if (eng::Node* n = panel(p)) n->setVisible(false);
    }
    eng::Node* list = root->getChildByPath("bg.Panel_list");
    // The sample row is taken from the list before the table is built over it, and the fill
    // callbacks do nothing without it.
    template_ = rows::takeTemplate(list, "Panel_item");
    table_ = rows::tableOver(
        list, template_, [this](eng::TableViewCell& c, std::size_t i) { fill(c, i); },
        [this] { return mails_.size(); });
    // The claim-all panel lists every mail it claims; past its height the list scrolls.
    eng::Node* claimList = root->getChildByPath("YJLQ.frame.Panel_yjlq");
    claimTemplate_ = rows::takeTemplate(claimList, "Panel_row");
    claimTable_ = rows::tableOver(
        claimList, claimTemplate_,
        [this](eng::TableViewCell& c, std::size_t i) { fillClaimRow(c, i); },
        [this] { return claimList_.size(); }, true);
    // The application object outlives this view, so the subscriptions hold a weak pointer and look
    // the view up at each event; an answer that comes after the view is gone is dropped.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto self = [weak]() -> MailView* {
        auto p = weak.lock();
        return p ? static_cast<MailView*>(p.get()) : nullptr;
    };
    connections.push_back(G::app().on(kMailListSecuccs, [self](bool ok, const Json& reply) {
        if (auto* v = self()) v->onList(ok, reply);
    }));
    connections.push_back(G::app().on(kMailListFaild, [self] {
        if (auto* v = self()) {
            setText(v->getResourceNode()->getChildByName("bg"), "Text_status", "请求邮件失败");
        }
    }));
    connections.push_back(G::app().on(kGetmailOk, [self](const Json& record) {
        if (auto* v = self()) v->onClaimed(record);
    }));
    connections.push_back(G::app().on(kGetmailFaild, [self](std::int64_t gid) {
        if (auto* v = self()) v->onClaimFailed(gid);
    }));
    connections.push_back(
        G::app().on(kDeleMailok, [self](std::int64_t lo, std::int64_t hi, const Json& r) {
            if (auto* v = self()) v->onDeleted(lo, hi, r, false);
        }));
    connections.push_back(
        G::app().on(kDeleMailAllok, [self](std::int64_t lo, std::int64_t hi, const Json& r) {
            if (auto* v = self()) v->onDeleted(lo, hi, r, true);
        }));
    // Asked for last, when the handlers are in place and the tables exist, so that even an
    // immediate answer is heard and can be drawn.
    mailMgr().requestMailData();
}

void MailView::onEnterTransitionFinish() {
    tools::viewScaleAction(this, {}, 1);
}

// A reply is accepted when its code is a number equal to 0 and data.EmailList is an array. The
// order of the tests matters, since a constant Json may not be indexed by a key it lacks. A
// refused reply still empties mails_, so the view then shows the no-mail text. Entries that are
// not objects are left out, because the field readers expect objects.
void MailView::onList(bool ok, const Json& reply) {
    const Json* data = ok && reply.is_object() && reply.contains("data") ? &reply["data"] : nullptr;
    const bool accepted = data && data->is_object() && eng::json::getInt(reply, "code", -1) == 0 &&
                          reply["code"].is_number() && data->contains("EmailList") &&
                          (*data)["EmailList"].is_array();
    mails_ = Json::array();
    if (accepted) {
        for (const Json& m : (*data)["EmailList"]) {
            if (m.is_object()) mails_.push_back(m);
        }
        sortMails(mails_);
    }
    redraw();
    refreshRedTip();
}

// Has to follow each change of mails_, since the table reads its row count and contents from that
// list. The status text shares its place with the loading message: it is replaced when the list is
// empty and hidden otherwise.
void MailView::redraw() {
    eng::Node* bg = getResourceNode()->getChildByName("bg");
    show(bg, "Text_status", mails_.empty());
    if (mails_.empty()) setText(bg, "Text_status", kNoMail);
    if (table_) table_->reloadData();
}

void MailView::refreshRedTip() {
    // The manager is given this view's list before hasUnclaimed is asked, so that the lobby's red
    // dot is based on the mails as they stand now.
    mailMgr().updata(mails_);
    G::app().notify(kRefreshLobbyRedTip, EC_redType::Mail, mailMgr().hasUnclaimed());
}

// The pointer goes into mails_ itself and must not be kept across anything that sorts, replaces or
// filters the list. An id that is not there gives null, as happens when the open mail has been
// deleted.
const Json* MailView::mailOf(std::int64_t gid) const {
    for (const Json& m : mails_) {
        if (idOf(m) == gid) return &m;
    }
    return nullptr;
}

void MailView::fill(eng::TableViewCell& cell, std::size_t index) {
    if (index >= mails_.size() || !template_) return;
    eng::Node* item = rows::cellItem(cell, template_);
    const Json& mail = mails_[index];
    const Gift gift = giftOf(mail);
    setText(item, "Text_sender", senderText(mail));
    setText(item, "Text_name", gift.name);
    showIcon(item, gift.icon);
    setText(item, "Text_status", claimed(mail) ? "已领取" : "未领取");
    if (auto* open = dynamic_cast<eng::Widget*>(item->getChildByName("Button_open"))) {
        // The listener keeps the mail's id, not its row index, because markClaimed re-sorts the
        // list and deletions shift the rows; openDetails looks the mail up again at the click.
        const std::int64_t gid = idOf(mail);
        std::weak_ptr<eng::Node> weak = weak_from_this();
        open->addClickEventListener([weak, gid](eng::Node*) {
            auto self = weak.lock();
            if (!self) return;
            G::SoundMng().playEffect(kClickSound);
            static_cast<MailView*>(self.get())->openDetails(gid);
        });
    }
}

// Showing and hiding run through the same scale animation with mode 1 or 2. When hiding, the node
// is made invisible in the end callback, so it can still be seen while it shrinks. The details
// panel alone gets a backdrop callback, which hides it at once without the closing animation.
void MailView::showPanel(const char* name, bool shown) {
    eng::Node* p = panel(name);
    if (!p) return;
    if (shown) {
        std::function<void()> backdrop;
        if (std::string(name) == kDetails) {
            std::weak_ptr<eng::Node> weak = p->weak_from_this();
            backdrop = [weak] {
                if (auto n = weak.lock()) n->setVisible(false);
            };
        }
        tools::viewScaleAction(p, {}, 1, backdrop);
        return;
    }
    std::weak_ptr<eng::Node> weak = p->weak_from_this();
    tools::viewScaleAction(
        p,
        [weak] {
            if (auto n = weak.lock()) n->setVisible(false);
        },
        2);
}

void MailView::openDetails(std::int64_t gid) {
    const Json* mail = mailOf(gid);
    if (!mail) return;
    // The claim and delete buttons of the panel act on this id, and it stays set after the panel
    // is closed, so a late answer can still update the buttons of the mail last opened.
    detailsId_ = gid;
    fillDetails(*mail);
    showPanel(kDetails, true);
}

void MailView::fillDetails(const Json& mail) {
    eng::Node* frame = getResourceNode()->getChildByPath("GiftInfo.frame");
    if (!frame) return;
    setText(frame, "Text_receiver",
            "收礼人:" + tools::subString(G::BaseDataMgr().name, kNameWidth));
    showIcon(frame, giftOf(mail).icon);
    setText(frame, "Text_gift", amountText(mail, true));
    // The conditional makes a temporary copy, which the reference keeps alive to the end of the
    // method. A string time is shown as it is, a missing or null one as empty text, and any other
    // value as its Json text.
    const Json& tm = mail.contains("tm") ? mail["tm"] : Json();
    setText(frame, "Text_time",
            tm.is_string() ? tm.get<std::string>()
            : tm.is_null() ? ""
                           : tm.dump());
    setText(frame, "Text_sender", senderText(mail));
    show(frame, "Button_get", !claimed(mail));
    show(frame, "Button_delete", claimed(mail));
}

void MailView::onReceiveMail() {
    const Json* mail = mailOf(detailsId_);
    if (!mail || claimed(*mail)) return;
    // Reopening the details of a mail whose claim is under way shows the claim button again, since
    // the mail is still unclaimed in mails_; this test keeps a second request from going out.
    if (std::find(pending_.begin(), pending_.end(), detailsId_) != pending_.end()) return;
    // Recorded before the request is sent, because onClaimed and onClaimFailed ignore ids that are
    // not in pending_.
    pending_.push_back(detailsId_);
    // The claim button stays away while the claim is on its way; delete comes with its answer.
    eng::Node* frame = getResourceNode()->getChildByPath("GiftInfo.frame");
    show(frame, "Button_get", false);
    show(frame, "Button_delete", false);
    mailMgr().receiveMail(detailsId_);
}

void MailView::onGetAll() {
    const bool any =
        std::any_of(mails_.begin(), mails_.end(), [](const Json& m) { return !claimed(m); });
    if (!any) {
        G::app().showFadeOnTop("没有可领取的邮件");
        return;
    }
    fillClaimAll();
    if (auto* b = dynamic_cast<eng::Widget*>(
            getResourceNode()->getChildByPath("YJLQ.frame.Button_claim"))) {
        // onYiJianLingQu switches the button off when it is pressed, so it is switched on again at
        // each opening of the panel.
        b->setTouchEnabled(true);
    }
    showPanel(kClaimAll, true);
}

// Copies the unclaimed mails, so the rows of the panel stay as they were listed even if mails_
// changes while it is open. onYiJianLingQu therefore checks each one against mails_ again.
void MailView::fillClaimAll() {
    claimList_ = Json::array();
    for (const Json& m : mails_) {
        if (!claimed(m)) claimList_.push_back(m);
    }
    if (claimTable_) claimTable_->reloadData();
}

void MailView::fillClaimRow(eng::TableViewCell& cell, std::size_t index) {
    if (index >= claimList_.size() || !claimTemplate_) return;
    eng::Node* row = rows::cellItem(cell, claimTemplate_);
    const Json& m = claimList_[index];
    setText(row, "Text_sender", senderText(m));
    showIcon(row, giftOf(m).icon);
    setText(row, "Text_gift", amountText(m, false));
}

void MailView::onYiJianLingQu() {
    if (auto* b = dynamic_cast<eng::Widget*>(
            getResourceNode()->getChildByPath("YJLQ.frame.Button_claim"))) {
        b->setTouchEnabled(false);
    }
    // What the panel lists is what goes: the unclaimed mails it showed, less any already on
    // their way.
    std::vector<std::int64_t> ids;
    for (const Json& m : claimList_) {
        const std::int64_t gid = idOf(m);
        const bool inFlight = std::find(pending_.begin(), pending_.end(), gid) != pending_.end();
        const Json* now = mailOf(gid);
        if (now && !claimed(*now) && !inFlight) ids.push_back(gid);
    }
    std::sort(ids.begin(), ids.end());
    // All ids are recorded before the first request goes out. settleBatch compares counts, so
    // recording and sending one at a time could let an early answer settle a batch of one and open
    // a window for each mail. With 5, 8 and 9 recorded, the window waits for three answers.
    pending_.insert(pending_.end(), ids.begin(), ids.end());
    showPanel(kClaimAll, false);
    for (std::int64_t gid : ids) mailMgr().receiveMail(gid);
}

void MailView::onClaimed(const Json& record) {
    const std::int64_t gid = eng::json::getInt(record, "gid", 0);
    // Each mail pays once: a reply for a mail not waited for (a second one, or one of a
    // claim this mailbox did not send) is not counted.
    if (std::find(pending_.begin(), pending_.end(), gid) == pending_.end()) return;
    for (const Json& r : results_) {
        if (eng::json::getInt(r, "gid", 0) == gid) return;
    }
    // A confirmed id stays in pending_ until the batch settles; the batch is complete when both
    // lists have the same length. Until then mails_ still has the mail as unclaimed, and pending_
    // is what blocks a repeated claim.
    results_.push_back(record);
    if (gid == detailsId_) {
        eng::Node* frame = getResourceNode()->getChildByPath("GiftInfo.frame");
        show(frame, "Button_delete", true);
    }
    settleBatch();
    refreshRedTip();
}

void MailView::onClaimFailed(std::int64_t gid) {
    auto it = std::find(pending_.begin(), pending_.end(), gid);
    if (it == pending_.end()) return;
    // A failure lowers the number of answers awaited and so can be what completes the batch: with
    // 5, 8 and 9 pending and 5 and 8 confirmed, the failure of 9 leaves two against two. The mail
    // stays unclaimed and can be tried again.
    pending_.erase(it);
    if (gid == detailsId_) {
        eng::Node* frame = getResourceNode()->getChildByPath("GiftInfo.frame");
        show(frame, "Button_get", true);
    }
    settleBatch();
}

// Runs after each answer and returns until none is outstanding. A single claim made while a batch
// is open joins it, and its result appears in the same window. If every claim failed, both lists
// are empty and no window opens.
void MailView::settleBatch() {
    if (results_.size() != pending_.size()) return;
    // Both lists are emptied before the window is made, so that a claim started from here on
    // begins a new batch.
    const std::vector<Json> results = std::exchange(results_, {});
    pending_.clear();
    if (results.empty()) return;
    markClaimed(results);
    // The mail manager has credited every confirmed claim as its reply came; the result
    // window only shows what the batch brought.
    ViewPtr popup = results.size() == 1
                        ? singleResult(results.front())
                        : G::app().createView(
                              YiJianLingQuView::kPath,
                              EventArgs::of(MailDataMgr::totals(results), std::function<void()>{}));
    if (popup) {
        addChild(popup, kDepth);
        popup->showView();
    }
    refreshRedTip();
}

// Turns the item id of a reply into the reward window's category. Ids in the table map directly;
// of the rest, those below 10, such as 9, become MANOR_Red and higher ones become 0. A reply
// without get_item_id reads as item 0 and so gets the first entry.
CongratulationsView::AwardEntry MailView::awardOf(const Json& record) {
    const int item = static_cast<int>(eng::json::getInt(record, "get_item_id", 0));
    const double count = eng::json::getNumber(record, "count");
    static const std::map<int, int> categories{
        {0, EC_DataType::LimitFruit_WF},
        {1, EC_DataType::LimitFruit_TS},
        {2, EC_DataType::LimitFruit_MJ},
        {3, EC_DataType::LimitFruit_QC},
        {kWater, EC_DataType::Water},
        {300, EC_DataType::Fertilizer},
        {1200, EC_DataType::RapidWaterDrop},
        {1300, EC_DataType::SeniorFertilizer},
        {EC_PropCid::HerbicideCid, EC_DataType::Herbicide},
        {EC_PropCid::InsecticideCid, EC_DataType::Insecticide},
    };
    if (auto it = categories.find(item); it != categories.end()) return {it->second, count};
    // The invitation red envelope and the kinds without a name go to the estate's wallet.
    return {item < kMoneyKinds ? EC_DataType::MANOR_Red : 0, count};
}

ViewPtr MailView::singleResult(const Json& record) {
    // Shown only: the claim was credited when the server confirmed it.
    return G::app().createView(
        CongratulationsView::kPath,
        EventArgs::of(std::vector<CongratulationsView::AwardEntry>{awardOf(record)},
                      CongratulationsView::Callback{[](const EventArgs&) {}}, Json(), -1, Json(),
                      CongratulationsView::kCredited));
}

// Changes the local copies, not the server's, so the list needs no new request. The re-sort then
// moves the newly claimed mails behind the unclaimed ones.
void MailView::markClaimed(const std::vector<Json>& results) {
    for (Json& m : mails_) {
        for (const Json& r : results) {
            if (eng::json::getInt(r, "gid", 0) == idOf(m)) m["n_status"] = 1;
        }
    }
    sortMails(mails_);
    redraw();
}

void MailView::onDeleteMail() {
    const Json* mail = mailOf(detailsId_);
    if (!mail || !claimed(*mail)) return;
    // A single mail goes as a range whose ends are equal. The row stays in the list until
    // onDeleted hears that the server accepted it.
    mailMgr().deleteMails(detailsId_, detailsId_, false);
    showPanel(kDetails, false);
}

// Deletes nothing itself: it opens the confirmation box, and onDeletemails sends the requests once
// the player agrees.
void MailView::onDeleteAll() {
    if (std::none_of(mails_.begin(), mails_.end(), claimed)) {
        G::app().showFadeOnTop("没有可删除的邮件");
        return;
    }
    showPanel(kDeleteBox, true);
}

void MailView::onDeletemails() {
    showPanel(kDeleteBox, false);
    // Only claimed mails go: one range per run of claimed ids, so that no unclaimed mail lies
    // inside a range the server deletes.
    for (const auto& [lo, hi] : claimedRanges(mails_)) mailMgr().deleteMails(lo, hi, true);
}

// Single and bulk deletions are handled alike. A reply without a result reads as -1 and changes
// nothing. Both ends of the range are included, so 3 to 7 removes claimed 3, 5 and 7 and keeps 8;
// an unclaimed mail inside the range is kept too.
void MailView::onDeleted(std::int64_t lo, std::int64_t hi, const Json& record, bool) {
    if (eng::json::getInt(record, "result", -1) != 0) return;
    Json kept = Json::array();
    for (const Json& m : mails_) {
        const std::int64_t gid = idOf(m);
        if (!(claimed(m) && gid >= lo && gid <= hi)) kept.push_back(m);
    }
    mails_ = std::move(kept);
    redraw();
    refreshRedTip();
}

void MailView::onClose() {
    // The member is swapped for an empty list first, so a second close finds no subscriptions left
    // to remove.
    for (const auto& s : std::exchange(connections, {})) s.remove();
    closeView();
}

}  // namespace fw
