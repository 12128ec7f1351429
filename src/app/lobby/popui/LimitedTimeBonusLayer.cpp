/*
 * Shows timed fruits as list rows, counts each down to ripeness and claims the ripe ones. onCreate
 * keeps the list's first item as the row template, subscribes to the answers and then asks for the
 * fruits; onInfo stores them and resetListViewBonus builds the rows. From there a one-second timer
 * drives tick, which redraws the rows still growing through drawRow. A claim goes out in onBtnGet
 * and comes back in onClaimed or onClaimFailed, with claiming_ holding the ids in between. rows_
 * and bonusDataList_ describe the same fruits, so a claimed fruit has to leave both.
 */
#include "app/lobby/popui/LimitedTimeBonusLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "G.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/LimitedTimeBonusRecordLayer.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LimitFruitEvents.h"
#include "app/manager/ManorDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/Formatting.h"
#include "app/widgets/RichTextFormat.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

using eng::Json;
using L = LimitedTimeBonusLayer;

const RegisterView<L> registration(L::kPath);

constexpr const char* kList = "Panel_content.ListView_bonus";
constexpr const char* kEmpty = "Panel_content.Text_emptyTips";
constexpr const char* kLoading = "Panel_content.Text_loadingTips";
// schedule and unschedule must be given the same key, or stopTimer would leave the countdown
// running.
constexpr const char* kTimerKey = "bonusTimer";
constexpr float kRulesFontSize = 32;
constexpr float kRulesLine = 40;
constexpr float kRulesPad = 32;
const eng::Color3B kRulesColour{143, 84, 44};

// Reads a whole number, rounding to the nearest one if the value carries a fraction; a missing key
// counts as 0.
std::int64_t number(const Json& obj, const char* key) {
    return static_cast<std::int64_t>(std::llround(eng::json::getNumber(obj, key, 0)));
}

// Callers pass the result of find() straight in, so a null row is accepted; a child that is
// missing or is no text is skipped.
void setText(eng::Node* row, const char* name, const std::string& text) {
    if (!row) return;
    if (auto* t = dynamic_cast<eng::Text*>(row->getChildByName(name))) t->setString(text);
}

void show(eng::Node* row, const char* name, bool shown) {
    if (eng::Node* n = row ? row->getChildByName(name) : nullptr) n->setVisible(shown);
}

double serverNow() {
    return G::BaseDataMgr().getServerTime();
}

}  // namespace

// Anything but an object gives a fruit with id 0, which onInfo takes as the sign to drop it.
L::Fruit L::Fruit::from(const Json& info) {
    Fruit f;
    if (!info.is_object()) return f;
    f.id = static_cast<int>(number(info, "id"));
    f.type = static_cast<int>(number(info, "type"));
    f.limitTime = number(info, "limit_time");
    f.getTime = number(info, "get_time");
    f.redbagCount = number(info, "redbag_count");
    return f;
}

// The result is used as an index into kNames and to pick the icon files, so it has to stay below
// kKinds whatever the server sends.
int L::kindOf(int type) {
    return type >= 0 && type < kKinds ? type : 0;
}

std::int64_t L::secondsLeft(const Fruit& fruit, double now) {
    // The fruit's times lack the zone shift that `now` carries, so the shift is added here before
    // the two are compared.
    const double ripe = static_cast<double>(fruit.getTime + fruit.limitTime) +
                        static_cast<double>(BaseDataMgr::kServerTimeZone);
    // Rounding up keeps a fruit unripe until its last fraction of a second has passed: 0.4 s left
    // counts as 1, and only 0 or less counts as ripe.
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(ripe - now)));
}

std::int64_t L::grownFen(const Fruit& fruit, std::int64_t left) {
    if (fruit.limitTime <= 0 || left <= 0) return fruit.redbagCount;
    // Works back from the full amount: 100 fen over 3 seconds with 1 second left still has 33.3 to
    // grow, rounded up to 34, so 66 is shown. Capping `left` at limitTime keeps a fruit whose
    // start still lies ahead at nothing grown.
    const auto toGrow = static_cast<std::int64_t>(
        std::ceil(static_cast<double>(fruit.redbagCount) / static_cast<double>(fruit.limitTime) *
                  static_cast<double>(std::min(left, fruit.limitTime))));
    return std::max<std::int64_t>(0, fruit.redbagCount - toGrow);
}

std::string L::yuanOfFen(std::int64_t fen) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f元", static_cast<double>(fen) / 100);
    return buf;
}

std::string L::chinaTime(std::int64_t serverSeconds) {
    // The zone shift is added by hand and the sum is then split as UTC, so the device's own zone
    // never enters the result.
    const auto t = static_cast<std::time_t>(
        serverSeconds + static_cast<std::int64_t>(BaseDataMgr::kServerTimeZone));
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &parts);
    return text;
}

L::LimitedTimeBonusLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    // The rows share this one handler; the sender's tag, set in resetListViewBonus, tells which
    // fruit was pressed.
    handle("onBtnGet", [this](const HandlerCall& call) {
        if (call.sender) onBtnGet(call.sender->getTag());
    });
    handle("onBtnExplain", [this](const HandlerCall&) { onBtnExplain(); });
    handle("onBtnRecord", [this](const HandlerCall&) { onBtnRecord(); });
    handle("onBtnClose", [this](const HandlerCall&) { onBtnClose(); });
}

eng::Node* L::find(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByPath(path) : nullptr;
}

void L::onCreate(const EventArgs& /*args*/) {
    setText(find("Panel_content"), "Text_tips", kTips);
    if (eng::Node* n = find(kLoading)) n->setVisible(true);
    if (eng::Node* n = find(kEmpty)) n->setVisible(false);
    if (auto* list = dynamic_cast<eng::ListView*>(find(kList))) {
        // The template needs an owner of its own before the list is emptied, as rows are cloned
        // from it later.
        if (eng::Node* item = list->getItem(0)) template_ = item->self();
        list->removeAllItems();
        list->setScrollBarEnabled(false);
    }
    // The handlers hold the view weakly, so a subscription doesn't keep it alive, and an event
    // that comes after it is gone does nothing. This can't move to the constructor, where
    // weak_from_this would still be empty.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto me = [weak]() -> L* {
        auto self = weak.lock();
        return self ? static_cast<L*>(self.get()) : nullptr;
    };
    connections.push_back(G::app().on(kOnLimitFruitInfoReq, [me](const Json& items) {
        if (auto* v = me()) v->onInfo(items);
    }));
    connections.push_back(G::app().on(kOnLimitFruitRedbagReq, [me](const Json& answer) {
        if (auto* v = me()) v->onClaimed(answer);
    }));
    connections.push_back(G::app().on(kOnLimitFruitRedbagFaild, [me](int id) {
        if (auto* v = me()) v->onClaimFailed(id);
    }));
    // Asked for last, so the handlers are in place however soon the answer comes.
    G::BaseDataMgr().getLimitFruitInfoReq();
}

void L::onInfo(const Json& items) {
    // Hidden before the answer is checked, so a malformed one doesn't leave the loading text
    // standing.
    if (eng::Node* n = find(kLoading)) n->setVisible(false);
    if (!items.is_array()) return;
    for (const Json& item : items) {
        Fruit f = Fruit::from(item.is_object() ? item.value("info", Json()) : Json());
        // The id keys rows_ and tags the button, so an item without one could not be claimed and
        // is left out.
        if (f.id != 0) bonusDataList_.push_back(f);
    }
    resetListViewBonus();
}

void L::refreshEmpty() {
    const bool empty = bonusDataList_.empty();
    if (eng::Node* n = find(kEmpty)) n->setVisible(empty);
    if (eng::Node* n = find(kList)) n->setVisible(!empty);
}

// Rebuilds the list from bonusDataList_. The server clock is read once for the whole pass, so the
// rows are measured against the same moment; afterwards tick counts surplusTime down by itself.
void L::resetListViewBonus() {
    refreshEmpty();
    auto* list = dynamic_cast<eng::ListView*>(find(kList));
    if (!list || !template_) return;
    list->removeAllItems();
    rows_.clear();
    const double now = serverNow();
    for (const Fruit& f : bonusDataList_) {
        eng::NodePtr node = template_->clone();
        list->pushBackCustomItem(node);
        Row& row = rows_[f.id];
        row.fruit = f;
        // A plain pointer: the list owns the node, so a row must leave rows_ when its item leaves
        // the list.
        row.node = node.get();
        row.surplusTime = secondsLeft(f, now);
        // The picture files are numbered from 1 while kNames starts at 0, hence the +1 here and
        // the -1 below: type 2 loads icon3.png and takes kNames[2].
        const int kind = kindOf(f.type) + 1;
        if (auto* icon = dynamic_cast<eng::ImageView*>(node->getChildByName("Image_icon")))
            icon->loadTexture("fenhonguo/items/icon" + std::to_string(kind) + ".png");
        if (auto* name = dynamic_cast<eng::ImageView*>(node->getChildByName("Image_name")))
            name->loadTexture("fenhonguo/items/text" + std::to_string(kind) + ".png");
        // Part minutes count as whole ones: 90 seconds are shown as 2 minutes.
        const auto minutes =
            static_cast<std::int64_t>(std::ceil(static_cast<double>(f.limitTime) / 60));
        setText(node.get(), "Text_nameTime",
                std::string(kNames[static_cast<std::size_t>(kind - 1)]) + "(" +
                    std::to_string(minutes) + "分钟)");
        setText(node.get(), "Text_getTime", chinaTime(f.getTime));
        setText(node.get(), "Text_getMoney", yuanOfFen(f.redbagCount));
        if (eng::Node* get = node->getChildByName("Button_get")) get->setTag(f.id);
        drawRow(row);
    }
    // Started even if the fruits are already ripe; the first tick then finds nothing counting and
    // stops it.
    if (!bonusDataList_.empty()) startTimer();
}

// Draws one row from surplusTime alone: a ripe row shows the button and the full amount, a growing
// one the value so far and the time left. Call it after each change of surplusTime or claiming_.
void L::drawRow(Row& row) {
    const bool ripe = row.surplusTime <= 0;
    setText(row.node, "Text_updateMoney", yuanOfFen(grownFen(row.fruit, row.surplusTime)));
    setText(row.node, "Text_updateTime",
            tools::formateTimeStr(static_cast<double>(row.surplusTime)));
    show(row.node, "Button_get", ripe);
    show(row.node, "Text_getMoney", ripe);
    show(row.node, "Text_updateMoney", !ripe);
    show(row.node, "Text_updateTime", !ripe);
    // While a claim is under way the button stays visible but takes no touches.
    if (auto* get = dynamic_cast<eng::Widget*>(row.node->getChildByName("Button_get")))
        get->setTouchEnabled(ripe && !claiming_.count(row.fruit.id));
}

void L::startTimer() {
    // Stopping first keeps a second rebuild of the list from scheduling the countdown twice.
    stopTimer();
    timer_ = true;
    schedule([this](float) { tick(); }, 1.f, kTimerKey);
}

void L::stopTimer() {
    if (timer_) unschedule(kTimerKey);
    timer_ = false;
}

void L::tick() {
    bool counting = false;
    for (auto& [id, row] : rows_) {
        if (row.surplusTime <= 0) continue;
        --row.surplusTime;
        drawRow(row);
        // Judged after the decrement, so the tick that ripens the last fruit also ends the timer.
        counting = counting || row.surplusTime > 0;
    }
    if (!counting) stopTimer();
}

void L::onBtnGet(int id) {
    auto it = rows_.find(id);
    // The conditions are checked again here and not left to the button's touch state, since this
    // method is public and can be called with any id.
    if (it == rows_.end() || it->second.surplusTime > 0 || claiming_.count(id)) return;
    // One claim per fruit until its answer.
    claiming_.insert(id);
    drawRow(it->second);
    G::BaseDataMgr().getLimitFruitRedbagReq(id);
}

// Frees the id and redraws, which makes the button touchable again for another try.
void L::onClaimFailed(int id) {
    claiming_.erase(id);
    if (auto it = rows_.find(id); it != rows_.end()) drawRow(it->second);
}

void L::onClaimed(const Json& answer) {
    if (!answer.is_object()) return;
    const int id = static_cast<int>(number(answer, "id"));
    claiming_.erase(id);
    if (auto it = rows_.find(id); it != rows_.end()) {
        // The item is looked up by the node pointer held in the row, so it has to go before the
        // row is erased.
        if (auto* list = dynamic_cast<eng::ListView*>(find(kList)))
            list->removeItem(list->getIndex(it->second.node));
        rows_.erase(it);
    }
    // Without this a later rebuild would bring the claimed fruit back; the size left over also
    // feeds the red tip and the empty text.
    std::erase_if(bonusDataList_, [id](const Fruit& f) { return f.id == id; });
    if (bonusDataList_.empty()) stopTimer();
    G::BaseDataMgr().setLuckyFruitRedTip(static_cast<int>(bonusDataList_.size()));
    refreshEmpty();

    const Json info = answer.value("info", Json::object());
    const double count = eng::json::getNumber(info, "count", 0);
    const Json awards = Json::array({{{"category", number(info, "category")}, {"value", count}}});
    // Captures only the amount, so it doesn't depend on this layer still being there when the
    // popup runs it.
    CongratulationsView::Callback credited = [count](const EventArgs&) {
        G::MainGame().get<ManorDataMgr>().addWalletMoney(count);
    };
    ViewPtr popup = G::app().createView(CongratulationsView::kPath,
                                        EventArgs::of(awards, credited, nullptr, 0));
    if (!popup) {
        // With no popup there is nobody to run the callback, so the wallet is credited at once.
        G::MainGame().get<ManorDataMgr>().addWalletMoney(count);
        return;
    }
    addChild(popup, kPopupDepth);
    popup->showView();
}

// Builds the rules panel once; onBtnExplain keeps it in rules_ and shows the same panel again on
// later presses.
void L::buildRules() {
    rules_ = tools::createPopupView(kRulesLayout, this, kRulesDepth);
    if (!rules_) return;
    eng::Node* node = rules_->getNode();
    // The listeners are stored in the panel itself, so an owning pointer in them would keep it
    // alive for good.
    std::weak_ptr<tools::PopupWidget> weak = rules_;
    auto hide = [weak](eng::Node* sender) {
        if (auto r = weak.lock()) r->clickHide(dynamic_cast<eng::Widget*>(sender));
    };
    if (auto* close = dynamic_cast<eng::Widget*>(node->getChildByPath("bg.close")))
        close->addClickEventListener(hide);
    rules_->addClickEventListener(hide);
    // The text's scroll view takes the taps on the panel; the backdrop around it closes it.
    auto* content = dynamic_cast<eng::ScrollView*>(node->getChildByPath("bg.content"));
    if (!content) return;
    content->setScrollBarEnabled(false);
    const float width = content->getContentSize().width;
    // The font is a setting shared by RichTextFormat as a whole, so the former one is put back
    // once this text is laid out.
    const std::string before = RichTextFormat::getFont();
    RichTextFormat::setFont("fonts/ziti.ttf");
    auto label =
        RichTextFormat::create(kRulesFontSize, width, 0.f, kRulesLine, kRulesLine, kRulesColour);
    label->setData(eng::FileUtils::getInstance().getStringFromFile(kRulesText).value_or(""));
    // The inner area is at least as high as the view. With a 600-high view, a 968-high text gives
    // 968 + 32 = 1000 and scrolls, while a 300-high text gives 600 and sits centred.
    RichTextFormat::setFont(before);
    const float height =
        std::max(content->getContentSize().height, label->getH() + kRulesPad);
    content->setInnerContainerSize({width, height});
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(width / 2, height / 2);
    content->addChild(label);
}

void L::onBtnExplain() {
    if (!rules_) buildRules();
    if (rules_) rules_->show();
}

void L::onBtnRecord() {
    if (ViewPtr record = G::app().createView(LimitedTimeBonusRecordLayer::kPath)) {
        addChild(record, kPopupDepth);
        record->showView();
    }
}

void L::onBtnClose() {
    template_.reset();
    // The timer's callback works on this layer, so it is ended before the view closes.
    stopTimer();
    closeView();
}

}  // namespace fw
