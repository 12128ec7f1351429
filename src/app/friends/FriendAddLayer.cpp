/*
 * Shows either the friend requests waiting for an answer or, when there are none, recommended
 * players, and opens a search by player id. Button taps become requests to FriendDataMgr; its
 * answers come back as app events, upon which the view copies the manager's lists into applies_
 * and recommended_ and reloads the tables. choosePanel() decides which panel is visible. The
 * request list grows page by page as its rows are drawn, and the swap button is locked by a
 * countdown that must be stopped when the view leaves.
 */
#include "app/friends/FriendAddLayer.h"

#include "G.h"
#include "app/friends/FriendDataMgr.h"
#include "app/friends/FriendEvents.h"
#include "app/friends/FriendRows.h"
#include "app/lobby/popui/ListRows.h"
#include "app/lobby/popui/PersonalParts.h"
#include "app/models/MainGame.h"
#include "app/tools/EditBoxReplacement.h"
#include "app/tools/PopupAnimation.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<FriendAddLayer> registration(FriendAddLayer::kPath);

using eng::Json;
using rows::setText;
using rows::show;

constexpr const char* kSwapKey = "friendSwap";
constexpr const char* kRecommendPanel = "bg.Panel_recommend";
constexpr const char* kApplyPanel = "bg.Panel_apply";

// The event and click callbacks hold a weak pointer and test this result for null, so that they do
// not keep the view alive or touch it once it is gone.
constexpr auto alive = &eng::aliveAs<FriendAddLayer>;

std::int64_t uidOf(const Json& entry) {
    return eng::json::getInt(entry, "uid", 0);
}

// Rounds up to a full page of ten through integer division: 12 gives 21 / 10 * 10 = 20, and 20
// stays 20. The values 0 and 1 are returned unchanged.
std::size_t roundUp10(std::size_t n) {
    return n <= 1 ? n : (n + 9) / 10 * 10;
}

}  // namespace

FriendAddLayer::FriendAddLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnClose", [this](const HandlerCall&) { onBtnClose(); });
    handle("onBtnSearch", [this](const HandlerCall&) { onBtnSearch(); });
    handle("onBtnAllRefuse", [this](const HandlerCall&) { onBtnAllRefuse(); });
    handle("onBtnAllAgree", [this](const HandlerCall&) { onBtnAllAgree(); });
}

FriendDataMgr& FriendAddLayer::mgr() const {
    return G::MainGame().get<FriendDataMgr>();
}

eng::Node* FriendAddLayer::part(const char* path) const {
    return getResourceNode() ? getResourceNode()->getChildByPath(path) : nullptr;
}

void FriendAddLayer::onCreate(const EventArgs&) {
    show(part("bg"), "Text_wait", true);
    // Both panels stay hidden behind the waiting text until choosePanel() runs.
    for (const char* panel : {kRecommendPanel, kApplyPanel}) {
        if (eng::Node* p = part(panel)) p->setVisible(false);
    }
    eng::Node* field = part("bg.Panel_search.Image_box.TextField_id");
    if (auto tf = field ? std::dynamic_pointer_cast<eng::TextField>(field->self()) : nullptr) {
        tools::EditBoxRecord record;
        record.textField = tf;
        record.inputMode = eng::EditBox::InputMode::NUMERIC;
        idBox_ = tools::temptToEditBox1(record);
    }
    // Swap is its own: no click sound, and nothing while the countdown runs.
    if (auto* swap = dynamic_cast<eng::Widget*>(part("bg.Panel_recommend.Button_swap"))) {
        // placeSwap() shifts the button during the countdown and needs this position to put it
        // back.
        swapHome_ = swap->getPositionX();
        std::weak_ptr<eng::Node> weak = weak_from_this();
        swap->addClickEventListener([weak](eng::Node*) {
            if (auto* v = alive(weak)) v->onBtnSwap();
        });
    }
    show(part(kRecommendPanel), "Text_time", false);

    eng::Node* recommendList = part("bg.Panel_recommend.Panel_list");
    // The template has to be taken first, since the table is built from it. The table reads the
    // row count from the member at each reload, so new data needs only reloadData().
    recommendTpl_ = rows::takeTemplate(recommendList, "Panel_item");
    recommendTable_ = rows::tableOver(
        recommendList, recommendTpl_,
        [this](eng::TableViewCell& c, std::size_t i) { fillRecommend(c, i); },
        [this] { return recommended_.size(); });
    eng::Node* applyList = part("bg.Panel_apply.Panel_list");
    applyTpl_ = rows::takeTemplate(applyList, "Panel_item");
    applyTable_ = rows::tableOver(
        applyList, applyTpl_, [this](eng::TableViewCell& c, std::size_t i) { fillApply(c, i); },
        [this] { return applies_.size(); });

    // Listening starts before the requests so that an early answer is not missed. The
    // recommendation answer picks the panel, going by the requests held at that moment, so the
    // request list is asked for first.
    listen();
    mgr().reqApplyDataList(true);
    mgr().reqRecommendDataList();
}

void FriendAddLayer::onEnterTransitionFinish() {
    tools::viewScaleAction(this, {}, 1);
}

void FriendAddLayer::onExitTransitionStart() {
    stopSwap();
}

void FriendAddLayer::listen() {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    connections.push_back(G::app().on(kReqApplyDataList, [weak](bool isReset) {
        if (auto* v = alive(weak)) v->onApplyList(isReset);
    }));
    connections.push_back(G::app().on(kReqRecommendDataList, [weak](bool haveUsers) {
        if (auto* v = alive(weak)) v->onRecommendList(haveUsers);
    }));
    connections.push_back(G::app().on(kApplyOperation, [weak] {
        if (auto* v = alive(weak)) v->onApplyOperation();
    }));
    connections.push_back(G::app().on(kReqSearch, [weak](const Json& record) {
        if (auto* v = alive(weak)) v->onSearch(record);
    }));
}

void FriendAddLayer::onApplyList(bool isReset) {
    // A reset counts from an empty list, so every entry is new. For a further page only the growth
    // counts: 10 entries before and 20 now give 10, and an unchanged list gives 0, which ends the
    // paging in fillApply().
    if (isReset) {
        isInitReqApply_ = true;
        applies_ = Json::array();
    }
    const std::size_t before = applies_.size();
    applies_ = mgr().getApplyDataList();
    newAddApplyNum_ = applies_.size() > before ? applies_.size() - before : 0;
    redrawApplies();
}

void FriendAddLayer::onRecommendList(bool haveUsers) {
    recommended_ = haveUsers ? mgr().getRecommendDataList() : Json::array();
    choosePanel();
}

void FriendAddLayer::onApplyOperation() {
    applies_ = mgr().getApplyDataList();
    // Once the last request is dealt with, new recommendations are fetched, and their answer
    // switches the panel.
    if (applies_.empty()) {
        mgr().reqRecommendDataList();
    } else {
        choosePanel();
    }
}

void FriendAddLayer::onSearch(const Json& record) {
    // A record without "info" opens the search view with an empty object.
    const Json info = record.is_object() ? record.value("info", Json::object()) : Json::object();
    personal::openChild(*this, kSearchPath, EventArgs::of(info));
}

void FriendAddLayer::choosePanel() {
    show(part("bg"), "Text_wait", false);
    const bool requests = !applies_.empty();
    if (eng::Node* p = part(kApplyPanel)) p->setVisible(requests);
    if (eng::Node* p = part(kRecommendPanel)) p->setVisible(!requests);
    if (requests) {
        redrawApplies();
    } else {
        redrawRecommend();
    }
}

void FriendAddLayer::redrawRecommend() {
    if (recommendTable_) recommendTable_->reloadData();
    show(part(kRecommendPanel), "Text_empty", recommended_.empty());
}

void FriendAddLayer::redrawApplies() {
    setText(part(kApplyPanel), "Text_count",
            "申请数:" + std::to_string(applies_.size()) + "/" + std::to_string(kApplyLimit));
    if (!applyTable_) return;
    // Read before the reload, which may move the list. After a further page the offset is lowered
    // by the height of the new rows, ten rows meaning 10 * kRowHeight, so the rows in view stay
    // where they were.
    const eng::Vec2 offset = applyTable_->getContentOffset();
    applyTable_->reloadData();
    if (!isInitReqApply_) {
        applyTable_->setContentOffset(
            {offset.x, offset.y - static_cast<float>(newAddApplyNum_) * kRowHeight});
    }
}

void FriendAddLayer::fillRecommend(eng::TableViewCell& cell, std::size_t index) {
    if (index >= recommended_.size() || !recommendTpl_) return;
    eng::Node* item = rows::cellItem(cell, recommendTpl_);
    const Json& entry = recommended_[index];
    friendrows::showPlayer(item, entry, kNameWidth);
    // A nonzero "action" means this player has already been asked, so the text takes the button's
    // place.
    const bool asked = eng::json::getInt(entry, "action", 0) != 0;
    show(item, "Button_apply", !asked);
    show(item, "Text_asked", asked);
    const std::int64_t uid = uidOf(entry);
    friendrows::onTap(
        item, "Button_apply", *this, [this, uid, item] { onBtnApply(uid, item); }, true);
}

void FriendAddLayer::fillApply(eng::TableViewCell& cell, std::size_t index) {
    if (index >= applies_.size() || !applyTpl_) return;
    eng::Node* item = rows::cellItem(cell, applyTpl_);
    const Json& entry = applies_[index];
    friendrows::showPlayer(item, entry, kNameWidth);
    const std::int64_t uid = uidOf(entry);
    // The second argument is the answer: 2 refuses and 1 agrees. The uid is copied into the
    // callbacks because applies_ may be replaced before a tap.
    friendrows::onTap(
        item, "Button_refuse", *this, [this, uid] { mgr().reqApplyOperation(uid, 2); }, true);
    friendrows::onTap(
        item, "Button_agree", *this, [this, uid] { mgr().reqApplyOperation(uid, 1); }, true);

    const std::size_t count = applies_.size();
    // Drawing the last row but one of a full page asks for the next: with 20 entries that is index
    // 18. With 12 entries index 18 does not exist, so the short page ends the paging. It also ends
    // when the last answer brought nothing new or the limit is reached.
    if (index + 2 == roundUp10(count) && newAddApplyNum_ > 0 && count < kApplyLimit) {
        // Tells redrawApplies() to keep the scroll position when the page arrives.
        isInitReqApply_ = false;
        mgr().reqApplyDataList();
    }
}

void FriendAddLayer::onBtnClose() {
    stopSwap();
    closeView();
}

void FriendAddLayer::onBtnSearch() {
    const std::string typed = idBox_ ? idBox_->getText() : std::string();
    // Without an edit box the text is empty and ends here too. A valid id is passed on as typed,
    // not as the parsed number.
    if (typed.empty() || typed == kPlaceholder || !FriendDataMgr::parsePlayerId(typed)) {
        G::app().showFadeOnTop(kPlaceholder);
        return;
    }
    mgr().reqSearch(typed);
}

void FriendAddLayer::onBtnApply(std::int64_t uid, eng::Node* row) {
    // The row changes at once, without waiting for the answer, so the same button cannot be tapped
    // twice.
    show(row, "Button_apply", false);
    show(row, "Text_asked", true);
    mgr().reqApplyFriend(uid);
}

void FriendAddLayer::onBtnAllRefuse() {
    // A uid of 0 addresses all requests at once.
    mgr().reqApplyOperation(0, 2);
}

void FriendAddLayer::onBtnAllAgree() {
    mgr().reqApplyOperation(0, 1);
}

void FriendAddLayer::placeSwap(bool counting) {
    eng::Node* panel = part(kRecommendPanel);
    auto* swap = dynamic_cast<eng::Widget*>(part("bg.Panel_recommend.Button_swap"));
    eng::Node* time = panel ? panel->getChildByName("Text_time") : nullptr;
    if (!swap || !time) return;
    swap->setEnabled(!counting);
    swap->setBright(!counting);
    time->setVisible(counting);
    if (!counting) {
        swap->setPositionX(swapHome_);
        return;
    }
    // The button and the countdown side by side, centred where the button stood.
    const float half = time->getContentSize().width / 2;
    // With the button at 300 and 100 wide and a text 40 wide, the button moves to 280 and the text
    // to 280 + 50 + 20 + 4 = 354. If both are anchored at their centres, that leaves a gap of 4
    // between them.
    swap->setPositionX(swapHome_ - half);
    time->setPositionX(swapHome_ - half + swap->getContentSize().width / 2 + half + 4);
}

void FriendAddLayer::onBtnSwap() {
    if (swapTime_ > 0) return;
    swapTime_ = kSwapSeconds;
    setText(part(kRecommendPanel), "Text_time", "(" + std::to_string(swapTime_) + "s)");
    placeSwap(true);
    schedule([this](float) { tickSwap(); }, 1.0f, kSwapKey);
    // Takes the list the manager holds now; an empty one leaves the shown rows alone.
    const Json& fresh = mgr().getRecommendDataList();
    if (!fresh.empty()) {
        recommended_ = fresh;
        redrawRecommend();
    }
}

void FriendAddLayer::tickSwap() {
    // Starting from 3, the text shows 3, 2 and 1, and the third tick reaches 0 and frees the
    // button.
    if (--swapTime_ > 0) {
        setText(part(kRecommendPanel), "Text_time", "(" + std::to_string(swapTime_) + "s)");
        return;
    }
    stopSwap();
}

// May be called with no countdown running, as closing and leaving both do; it then merely puts the
// button back in its normal state.
void FriendAddLayer::stopSwap() {
    unschedule(kSwapKey);
    swapTime_ = 0;
    placeSwap(false);
}

}  // namespace fw
