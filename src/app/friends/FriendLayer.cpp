/*
 * Runs a popup of three tabbed tables whose rows are copies of lists held by FriendDataMgr.
 * Opening a tab asks the manager for data, the manager's event reaches a handler bound in listen,
 * and the handler copies the list and reloads its table. Filling a row near the end of a friend or
 * visit page asks for the next page, so scrolling drives the paging. The first-page flags and
 * added-row counts link that request to the redraw that keeps the scroll position. Visits to a
 * farm pass through one lock, which is released by events or by a failed request.
 */
#include "app/friends/FriendLayer.h"

#include <algorithm>

#include "G.h"
#include "Log.h"
#include "app/friends/FriendDataMgr.h"
#include "app/friends/FriendEvents.h"
#include "app/friends/FriendInteractionDataMgr.h"
#include "app/friends/FriendRows.h"
#include "app/friends/FriendVisitEvents.h"
#include "app/lobby/popui/ListRows.h"
#include "app/lobby/popui/PersonalParts.h"
#include "app/manager/AdsTools.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/LocalSettings.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/PopupAnimation.h"
#include "app/widgets/SoundMng.h"
#include "engine/ui/Button.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<FriendLayer> registration(FriendLayer::kPath);

using eng::Json;
using rows::setText;
using rows::show;
using Menu = FriendLayer::MenuType;

constexpr const char* kNoStranger = "暂无可参观的神秘人";
constexpr const char* kFirstRequestKey = "friendFirstRequest";
constexpr const char* kTabOn = "common/ui/tab_on.png";
constexpr const char* kTabOff = "common/ui/tab_off.png";

// Ties a tab to its button and panel paths. onCreate hides the panels through this table and
// selectMenu switches both parts through it, so a new tab needs an entry here as well as a menu
// type.
struct Tab {
    Menu type;
    const char* button;
    const char* panel;
};
constexpr Tab kTabs[] = {
    {Menu::FriendList, "bg.Button_menu1", "bg.Panel_friend"},
    {Menu::FriendDynamic, "bg.Button_menu2", "bg.Panel_dynamic"},
    {Menu::MessageDynamic, "bg.Button_menu3", "bg.Panel_message"},
};

std::int64_t uidOf(const Json& entry) {
    return eng::json::getInt(entry, "uid", 0);
}

// Turns a weak node pointer back into the popup, or null once it is gone; event handlers and the
// stranger reply check it before touching the view.
constexpr auto alive = &eng::aliveAs<FriendLayer>;

// The next-page rule of a list: the row at `index` is the one before the last of a rounded
// page, the last update added rows and the list is below its limit.
bool asksNextPage(std::size_t index, std::size_t rounded, std::size_t added, std::size_t size,
                  std::size_t limit) {
    // Adding 2 to the index, instead of subtracting it from the page size, avoids unsigned
    // wraparound for lists of 0 or 1. The check on added rows ends the paging once an update
    // brings nothing new.
    return index + 2 == rounded && added > 0 && size < limit;
}

}  // namespace

FriendLayer::Links FriendLayer::Links::ofFrame() {
    Links l;
    // Reports success as soon as the visit is asked for; a later failure arrives as an event,
    // which listen uses to release the lock.
    l.visit = [](std::int64_t uid) {
        G::MainGame().get<FriendInteractionDataMgr>().inFriendsOrchard(uid);
        return true;
    };
    return l;
}

FriendLayer::FriendLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnClose", [this](const HandlerCall&) { onBtnClose(); });
    handle("onPanelMenuFriendList", [this](const HandlerCall&) { selectMenu(Menu::FriendList); });
    // The dots are refreshed on every tap of this tab, even when it is already open and selectMenu
    // returns early.
    handle("onPanelMenuFriendDynamic", [this](const HandlerCall&) {
        selectMenu(Menu::FriendDynamic);
        refreshVisitRedDot();
        G::app().notify(kRefreshLobbyRedTip, EC_redType::Friend, mgr().checkFriendRedDot());
    });
    handle("onPanelMenuMessageDynamic",
           [this](const HandlerCall&) { selectMenu(Menu::MessageDynamic); });
    handle("onBtnAddFriend", [this](const HandlerCall&) { onBtnAddFriend(); });
    handle("onBtnInviteFriend", [this](const HandlerCall&) { onBtnInviteFriend(); });
}

FriendDataMgr& FriendLayer::mgr() const {
    return G::MainGame().get<FriendDataMgr>();
}

eng::Node* FriendLayer::part(const char* path) const {
    return getResourceNode() ? getResourceNode()->getChildByPath(path) : nullptr;
}

eng::TableView* FriendLayer::table(MenuType type) const {
    switch (type) {
        case Menu::FriendList:
            return friendTable_.get();
        case Menu::FriendDynamic:
            return visitTable_.get();
        case Menu::MessageDynamic:
            return messageTable_.get();
        default:
            return nullptr;
    }
}

std::string FriendLayer::countText(int count) {
    return "当前伙伴数:" + std::to_string(std::max(0, count)) + "/100";
}

// Integer division does the rounding: with step 10, 14 becomes 23 / 10 * 10 = 20, while 20 becomes
// 29 / 10 * 10 = 20 and stays as it is.
std::size_t FriendLayer::roundUp(std::size_t n, std::size_t step) {
    if (n <= 1) return n;
    return (n + step - 1) / step * step;
}

// Rows that open a new day are taller to make room for the heading, and the very first row needs
// slightly less. An index past the end gets the plain height, so a size query never reads outside
// the list.
float FriendLayer::dayRowHeight(const Json& list, std::size_t index, float plain) const {
    if (index >= list.size() || !eng::json::getBool(list[index], "isShowDay", false)) return plain;
    return index == 0 ? kFirstDayRowHeight : kDayRowHeight;
}

void FriendLayer::onCreate(const EventArgs&) {
    for (const Tab& t : kTabs) {
        if (eng::Node* p = part(t.panel)) p->setVisible(false);
    }
    setText(part("bg.Panel_dynamic"), "Text_note", "注：记录只保留最近50条");
    setText(part("bg.Panel_message"), "Text_note", "注：留言只保留最近100条");
    showWaiting(false);

    eng::Node* friendList = part("bg.Panel_friend.Panel_list");
    // The template has to be taken out of the panel before the table is built, because the table
    // and the later row fills work from it. The same order holds for the other two lists.
    friendTpl_ = rows::takeTemplate(friendList, "Panel_item");
    friendTable_ = rows::tableOver(
        friendList, friendTpl_, [this](eng::TableViewCell& c, std::size_t i) { fillFriend(c, i); },
        [this] { return friends_.size(); });
    eng::Node* visitList = part("bg.Panel_dynamic.Panel_list");
    visitTpl_ = rows::takeTemplate(visitList, "Panel_item");
    visitTable_ = rows::tableOver(
        visitList, visitTpl_, [this](eng::TableViewCell& c, std::size_t i) { fillVisit(c, i); },
        [this] { return visits_.size(); });
    eng::Node* messageList = part("bg.Panel_message.Panel_list");
    messageTpl_ = rows::takeTemplate(messageList, "Panel_item");
    messageTable_ = rows::tableOver(
        messageList, messageTpl_,
        [this](eng::TableViewCell& c, std::size_t i) { fillMessage(c, i); },
        [this] { return messages_.size(); });
    const float visitWidth = visitTpl_ ? visitTpl_->getContentSize().width : 0;
    const float messageWidth = messageTpl_ ? messageTpl_->getContentSize().width : 0;
    if (visitTable_) {
        // Row heights differ with the day heading, so the size is worked out per index from the
        // current list. It must agree with the heights summed in redrawVisits, or the restored
        // scroll position drifts.
        visitTable_->dataSource().cellSizeForIndex = [this, visitWidth](eng::TableView&,
                                                                        std::size_t i) {
            return eng::Size{visitWidth, dayRowHeight(visits_, i, kRowHeight)};
        };
    }
    if (messageTable_) {
        messageTable_->dataSource().cellSizeForIndex = [this, messageWidth](eng::TableView&,
                                                                            std::size_t i) {
            return eng::Size{messageWidth, dayRowHeight(messages_, i, kMessageRowHeight)};
        };
    }

    redrawCount();
    show(part("bg.Button_menu2"), "Image_red", mgr().checkFriendDynamicRedDot());
    show(part("bg.Button_menu3"), "Image_red", mgr().checkMessageDynamicRedDot());
    show(part("bg.Button_add"), "Image_red", false);
    // Listening starts before the first tab is selected, so no answer to its requests can be
    // missed. The selection takes effect because the menu starts as Null.
    listen();
    selectMenu(Menu::FriendList);
}

void FriendLayer::onEnterTransitionFinish() {
    tools::viewScaleAction(this, {}, 1);
}

void FriendLayer::onExitTransitionStart() {
    // The delayed first request captures the raw view pointer, so it is cancelled by its key if
    // the popup leaves before the 0.2 seconds are over.
    unschedule(kFirstRequestKey);
}

// Binds each event to a function that receives the view only while it still exists. The
// connections are stored in the view's own list.
void FriendLayer::listen() {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto on = [this, weak](const auto& event, auto fn) {
        connections.push_back(G::app().on(event, [weak, fn](const auto&... args) {
            if (auto* v = alive(weak)) fn(*v, args...);
        }));
    };
    on(kReqFriendCount, [](FriendLayer& v) { v.redrawCount(); });
    on(kReqFriendDataList, [](FriendLayer& v, bool isReset) { v.onFriendList(isReset); });
    on(kReqApplyDataList, [](FriendLayer& v, bool) { v.refreshAddRedDot(); });
    on(kApplyOperation, [](FriendLayer& v) { v.refreshAddRedDot(); });
    // A deletion copies the manager's list directly instead of going through takeList, so the
    // first-page flag and the added-row count keep their values.
    on(kDelectFriend, [](FriendLayer& v) {
        v.friends_ = v.mgr().getFriendDataList();
        v.redrawFriends();
    });
    on(kReqDynamicDataList, [](FriendLayer& v, bool isReset) { v.onDynamicList(isReset); });
    // This event and the next one both release the visit lock: one when entering the farm failed,
    // the other when the visit screen has left. Without them the visit buttons would stay dead
    // after the first visit.
    on(kEnterFOrchardFaild, [](FriendLayer& v) { v.isTouchBtnVisit_ = false; });
    on(kDeleteFOrchard, [](FriendLayer& v) { v.isTouchBtnVisit_ = false; });
    on(kFriendCloseBannerAds, [](FriendLayer& v) {
        if (v.isShowBanner) tools::closeBannerAds();
    });
    on(kReqMessageDynamicList, [](FriendLayer& v) { v.onMessageList(); });
}

void FriendLayer::showWaiting(bool shown) {
    show(part("bg"), "Text_wait", shown);
}

// Switches buttons and panels, then loads what the tab still lacks. Friends and visits are asked
// for once per popup, guarded by flags set before the request, so flipping between tabs does not
// repeat it. Choosing the current tab does nothing.
void FriendLayer::selectMenu(MenuType type) {
    if (type == menu_) return;
    menu_ = type;
    for (const Tab& t : kTabs) {
        const bool on = t.type == type;
        if (auto* b = dynamic_cast<eng::Button*>(part(t.button)))
            b->loadTextureNormal(on ? kTabOn : kTabOff);
        if (eng::Node* p = part(t.panel)) p->setVisible(on);
    }
    // The previous tab's waiting text is cleared first; the branches below show it again only if
    // this tab sends or schedules a request.
    showWaiting(false);
    show(part("bg.Panel_message"), "Text_empty", false);
    if (type == Menu::FriendList && !friendsAsked_) {
        friendsAsked_ = true;
        showWaiting(true);
        scheduleOnce(
            [this](float) {
                mgr().reqFriendDataList(true);
                mgr().reqApplyDataList(true);
                mgr().reqFriendCount();
            },
            kFirstRequestDelay, kFirstRequestKey);
    } else if (type == Menu::FriendDynamic && !visitsAsked_) {
        visitsAsked_ = true;
        mgr().reqDynamicDataList(true);
        showWaiting(true);
    } else if (type == Menu::MessageDynamic && messages_.empty()) {
        // There is no asked flag here: messages are requested on each switch to this tab as long
        // as the list is empty.
        mgr().reqMessageDynamicList();
        showWaiting(true);
    }
}

void FriendLayer::onFriendList(bool isReset) {
    takeList(friends_, mgr().getFriendDataList(), isReset, isInitReqFriend_, newAddFriendNum_);
    redrawFriends();
}

// Counts new rows by comparing sizes before and after the copy. Going from 21 rows to 31 gives 10,
// while a reset empties the old list first, so all 31 count as new and the first-page flag is set
// again. A list that shrank counts as 0 instead of wrapping around.
void FriendLayer::takeList(Json& mine, const Json& theirs, bool isReset, bool& firstPage,
                           std::size_t& added) {
    if (isReset) {
        firstPage = true;
        mine = Json::array();
    }
    const std::size_t before = mine.size();
    mine = theirs;
    added = mine.size() > before ? mine.size() - before : 0;
    showWaiting(false);
}

// Lowers the earlier offset by the height of the added rows, so the rows on screen stay put while
// the content grows. Ten more friend rows of 87 lower it by 870.
void FriendLayer::keepInView(eng::TableView* table, eng::Vec2 offset, float added) {
    if (!table) return;
    table->setContentOffset({offset.x, offset.y - added});
}

void FriendLayer::redrawFriends() {
    eng::Node* panel = part("bg.Panel_friend");
    // One row means that only the stranger row is there, so the no-friends text appears while the
    // list itself stays visible.
    show(panel, "Text_empty", friends_.size() == 1);
    show(panel, "Panel_list", !friends_.empty());
    if (!friendTable_) return;
    // The offset is read before the reload and put back only for later pages; a first page has no
    // earlier position worth keeping.
    const eng::Vec2 offset = friendTable_->getContentOffset();
    friendTable_->reloadData();
    if (!isInitReqFriend_) keepInView(friendTable_.get(), offset, newAddFriendNum_ * kRowHeight);
}

void FriendLayer::redrawCount() {
    setText(part("bg.Panel_friend"), "Text_count", countText(mgr().getFriendCount()));
}

void FriendLayer::refreshAddRedDot() {
    show(part("bg.Button_add"), "Image_red", !mgr().getApplyDataList().empty());
}

void FriendLayer::refreshVisitRedDot() {
    show(part("bg.Button_menu2"), "Image_red", mgr().checkFriendDynamicRedDot());
}

void FriendLayer::fillFriend(eng::TableViewCell& cell, std::size_t index) {
    if (index >= friends_.size() || !friendTpl_) return;
    eng::Node* item = rows::cellItem(cell, friendTpl_);
    const Json& entry = friends_[index];
    const std::int64_t uid = uidOf(entry);
    // A uid of 0 marks the stranger row: its level is hidden and it offers neither deletion nor
    // gifts, but its visit button works and passes the 0 on to onBtnVisit.
    const bool stranger = uid == 0;
    friendrows::showPlayer(item, entry, kNameWidth, stranger);
    show(item, "Button_delete", !stranger);
    show(item, "Button_gift", !stranger);
    friendrows::onTap(item, "Button_delete", *this, [this, uid] { onBtnDelect(uid); });
    friendrows::onTap(item, "Button_visit", *this, [this, uid] { onBtnVisit(uid); });
    friendrows::onTap(item, "Button_gift", *this, [this, uid] { onBtnGift(uid); });

    // The stranger row is left out of the count. With 21 rows n is 20, which rounds to 20, so
    // filling row 18 asks for more; with 15 rows n is 14, which rounds to 20, and row 18 does not
    // exist, so nothing is asked.
    const std::size_t n = friends_.size() - 1;
    if (asksNextPage(index, roundUp(n, 10), newAddFriendNum_, friends_.size(), kFriendLimit)) {
        // Cleared before the request so that the redraw caused by its answer keeps the scroll
        // position.
        isInitReqFriend_ = false;
        mgr().reqFriendDataList();
    }
}

void FriendLayer::onDynamicList(bool isReset) {
    takeList(visits_, mgr().getDynamicDataList(), isReset, isInitReqDynamic_, newAddDynamicNum_);
    redrawVisits();
}

void FriendLayer::redrawVisits() {
    eng::Node* panel = part("bg.Panel_dynamic");
    show(panel, "Text_empty", visits_.empty());
    show(panel, "Panel_list", !visits_.empty());
    if (!visitTable_) return;
    const eng::Vec2 offset = visitTable_->getContentOffset();
    visitTable_->reloadData();
    if (!visits_.empty() && G::hasLocalData()) {
        // Remembers the time of the first row in the local settings, on every redraw of a list
        // that is not empty.
        G::LocalData().setFriendDynamicTime(eng::json::getNumber(visits_[0], "tm", 0));
        G::LocalData().save();
    }
    if (isInitReqDynamic_) return;
    float added = 0;
    // Added rows are taken to be at the end of the list. The count never exceeds the list size, so
    // the start index cannot wrap. One row with a day heading and one without add 140 + 87 = 227.
    for (std::size_t i = visits_.size() - newAddDynamicNum_; i < visits_.size(); ++i) {
        added += eng::json::getBool(visits_[i], "isShowDay", false) ? kDayRowHeight : kRowHeight;
    }
    keepInView(visitTable_.get(), offset, added);
}

void FriendLayer::fillVisit(eng::TableViewCell& cell, std::size_t index) {
    if (index >= visits_.size() || !visitTpl_) return;
    eng::Node* item = rows::cellItem(cell, visitTpl_);
    const Json& entry = visits_[index];
    const bool day = eng::json::getBool(entry, "isShowDay", false);
    // Visibility is set both ways, because a reused cell may still show the heading of the row it
    // held before.
    show(item, "Text_day", day);
    setText(item, "Text_day", eng::json::getString(entry, "timeStr1"));
    friendrows::showHead(item, entry);
    friendrows::showFrame(item, entry);
    setText(item, "Text_title", "来拜访你的牧场");
    setText(item, "Text_time", eng::json::getString(entry, "timeStr2"));
    // The entry is captured by value, so the tap still opens this visit after the list has been
    // replaced by an update.
    friendrows::onTap(item, "Button_details", *this, [this, entry] { onBtnDetails(entry, false); });

    const std::size_t n = visits_.size() - 1;
    if (asksNextPage(index, roundUp(n, 20), newAddDynamicNum_, visits_.size(), kVisitLimit)) {
        isInitReqDynamic_ = false;
        mgr().reqDynamicDataList();
    }
}

// Messages come as one whole list without paging, so there are no added rows to count and no
// offset to restore.
void FriendLayer::onMessageList() {
    showWaiting(false);
    messages_ = mgr().getMessageDataList();
    eng::Node* panel = part("bg.Panel_message");
    show(panel, "Text_empty", messages_.empty());
    show(panel, "Panel_list", !messages_.empty());
    if (messageTable_) messageTable_->reloadData();
    if (!messages_.empty() && G::hasLocalData()) {
        // The time is stored before the red dots are checked below, so those checks run after the
        // shown messages have been recorded.
        G::LocalData().setFriendMessageTime(eng::json::getNumber(messages_[0], "tm", 0));
        G::LocalData().save();
    }
    show(part("bg.Button_menu3"), "Image_red", mgr().checkMessageDynamicRedDot());
    G::app().notify(kRefreshLobbyRedTip, EC_redType::Friend, mgr().checkFriendRedDot());
}

void FriendLayer::fillMessage(eng::TableViewCell& cell, std::size_t index) {
    if (index >= messages_.size() || !messageTpl_) return;
    eng::Node* item = rows::cellItem(cell, messageTpl_);
    const Json& entry = messages_[index];
    show(item, "Text_day", eng::json::getBool(entry, "isShowDay", false));
    setText(item, "Text_day", eng::json::getString(entry, "timeStr1"));
    friendrows::showHead(item, entry);
    friendrows::showFrame(item, entry, true);
    setText(item, "Text_title",
            tools::subString(eng::json::getString(entry, "name"), kNameWidth) + "给你留言");
    setText(item, "Text_time", eng::json::getString(entry, "timeStr2"));
    friendrows::onTap(item, "Button_details", *this, [this, entry] { onBtnDetails(entry, true); });
}

void FriendLayer::onBtnClose() {
    closeView();
}

void FriendLayer::onBtnAddFriend() {
    personal::openChild(*this, kAddPath);
}

void FriendLayer::onBtnInviteFriend() {
    personal::openChild(*this, kInvitePath);
}

void FriendLayer::onBtnDelect(std::int64_t uid) {
    mgr().delectFriendData(uid);
}

void FriendLayer::onBtnGift(std::int64_t uid) {
    personal::openChild(*this, kGiftPath, EventArgs::of(uid));
}

void FriendLayer::onBtnDetails(const Json& entry, bool message) {
    // The details screen is looked up first; if it is not registered, the tap is logged and the
    // popup stays as it is.
    if (!ViewRegistry::find(kDetailsPath)) {
        log_error(std::string("FriendLayer: no screen ") + kDetailsPath);
        return;
    }
    personal::openChild(*this, kDetailsPath, EventArgs::of(entry, message));
}

// Starts at most one visit at a time. A known uid goes straight to the visit link; 0 first asks
// the manager for a stranger, with the lock held until the answer comes.
void FriendLayer::onBtnVisit(std::int64_t uid) {
    if (isTouchBtnVisit_) return;
    // Locked before anything is asked, so a failure reported during the call itself still ends
    // with the lock open.
    isTouchBtnVisit_ = true;
    if (uid != 0) {
        if (!links_.visit(uid)) isTouchBtnVisit_ = false;
    } else {
        std::weak_ptr<eng::Node> weak = weak_from_this();
        mgr().reqRecommendStranger([weak](std::int64_t stranger) {
            FriendLayer* v = alive(weak);
            if (!v) return;
            // A stranger counts only if it is neither 0 nor the player's own uid. If the visit
            // starts, the lock is kept; otherwise it is released, and the notice appears only when
            // no usable stranger was found.
            if (stranger != 0 && stranger != G::BaseDataMgr().uid() && v->links_.visit(stranger))
                return;
            v->isTouchBtnVisit_ = false;
            if (stranger == 0 || stranger == G::BaseDataMgr().uid())
                G::app().showFadeOnTop(kNoStranger);
        });
    }
    if (isShowBanner) tools::closeBannerAds();
}

}  // namespace fw
