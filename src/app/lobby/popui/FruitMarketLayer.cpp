/*
 * Draws the day's fruit tasks from the shared game data and carries the player through submitting
 * and claiming them. onCreate connects the listeners, then asks for the record or fills the rows
 * from the one already held. A submit popup or a claim reply updates that shared record and raises
 * an event, and the handler rebuilds the rows from the record, so the view keeps no copy of the
 * tasks. The player's level picks the texts, the stamp and whether finished tasks are claimed one
 * by one or end the day together.
 */
#include "app/lobby/popui/FruitMarketLayer.h"

#include "G.h"
#include "Log.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/lobby/popui/FruitMarketSubmitLayer.h"
#include "app/lobby/popui/OfferParts.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/FarmServices.h"
#include "app/manager/FruitEvents.h"
#include "app/public/Enumerations.h"
#include "app/table/FruitTable.h"
#include "app/tools/Formatting.h"
#include "app/tools/Utilities.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"
#include "mvc/ViewRegistry.h"

namespace fw {

namespace {

const RegisterView<FruitMarketLayer> registration(FruitMarketLayer::kPath);

constexpr const char* kHintLine = "hintLine";
constexpr float kHintFont = 20, kHintWrap = 290, kHintLineHeight = 28, kHintSection = 40;
const eng::Color3B kSettledTint{180, 180, 180};
const eng::Color3B kPlain{255, 255, 255};

int levelNow() {
    // Before the game data is ready the first level stands in, so the texts can already be drawn.
    return farmGameReady() ? G::BaseDataMgr().exp_bazaar : FruitMarket::kFirstLevel;
}

bool atTop(int level) {
    return level >= FruitMarket::kTopLevel;
}

std::int64_t whole(const eng::Json& row, const char* key, std::int64_t fallback = 0) {
    return eng::json::getInt(row, key, fallback);
}

std::string weight(std::int64_t kilograms) {
    return tools::formateWeightStr(static_cast<double>(kilograms), "kg");
}

}  // namespace

FruitMarketLayer::FruitMarketLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnGet", [this](const HandlerCall& call) {
        tools::playPressButtonSound();
        // The tag carries the fruit id that showRow put on the button, so one handler serves all
        // rows.
        if (call.sender) onBtnGet(call.sender->getTag());
    });
    handle("onBtnSubmit", [this](const HandlerCall& call) {
        tools::playPressButtonSound();
        if (call.sender) onBtnSubmit(call.sender->getTag());
    });
    handle("onBtnClose", [this](const HandlerCall&) {
        tools::playPressButtonSound();
        onBtnClose();
    });
    handle("onRules", [this](const HandlerCall&) { onRules(); });
}

std::string FruitMarketLayer::rulesText(int level) {
    if (atTop(level)) {
        return "1.征收任务每日凌晨刷新。\n2.每天都会发布四种果实征收任务。\n"
               "3.完成每种果实征收都可获得随机道具，更有机会获得现金红包，单次最高可得100元。";
    }
    // Levels under the first count as the first. Level 3 gives a text that names level 3 as
    // unlocked and level 4 as the next to unlock.
    const int n = std::max(level, FruitMarket::kFirstLevel);
    const std::string N = std::to_string(n), next = std::to_string(n + 1);
    return "1.已为您解锁" + N + "级征收任务。\n" +
           "2.完成当前所有征收任务后可获得“提现活动”抽奖机会，单次最高可得5元现金奖励。\n" +
           "3.拥有" + next + "级土地并且完成" + N + "级征收任务后可解锁" + next + "级征收任务。\n" +
           "4.通过水果市场提交果实也会获得相应金币，获得的金币数量与仓库中卖出果实所得相同。";
}

std::string FruitMarketLayer::bannerTitle(int level) {
    return atTop(level) ? "每提交一种果实任务都有概率获得现金红包"
                        : "完成所有征收任务可参与【提现活动】抽奖";
}

// The lists are static, so the returned reference stays valid. Both must keep at least one line,
// because showNextHint reads the first without checking for an empty list.
const std::vector<std::string>& FruitMarketLayer::hintLines(int level) {
    static const std::vector<std::string> below = {
        "解锁<color 255,0,0>9级征收任务</color>后，每完成一种果实征收都有概率获得<color "
        "255,0,0>现金红包</color>，单次最高可得<color 255,0,0>100元</color>。",
        "使用<color 255,0,0>超级采摘</color>可以大大<color "
        "255,0,0>加快</color>完成市场征收任务的速度！",
    };
    static const std::vector<std::string> top = {
        "小小灯笼挂满枝，秋风一吹甜到心——猜猜我是谁？柿子！",
        "枇杷黄时夏正浓，一口下去润喉咙。",
        "穿着芝麻点点衣，红红脸蛋酸又甜，草莓来啦！",
        "像个小铃铛，咬一口脆生生，莲雾就是这么清爽。",
        "蛋黄果：不是鸡蛋，胜似蛋黄，粉粉糯糯。",
        "佛手伸出五指来，满屋清香招财来。",
        "人参果：名字贵气，其实是个清甜的好脾气。",
        "人心果长得不起眼，甜起来却像蜜一样。",
        "蛇皮果外表吓人，剥开却是香甜可口。",
        "吃一颗神秘果，再尝柠檬也变甜，神奇吧！",
    };
    return atTop(level) ? top : below;
}

eng::Json FruitMarketLayer::shownRows(const eng::Json& record) {
    eng::Json rows = eng::Json::array();
    for (const eng::Json& row : FruitMarket::dayRows(record)) {
        // A row without a fruit is passed over and takes no place: ids 0, 101, 102, 103, 104, 105
        // give the rows 101 to 104.
        if (whole(row, "fruit_id") > 0 && rows.size() < static_cast<std::size_t>(kRows)) {
            rows.push_back(row);
        }
    }
    return rows;
}

void FruitMarketLayer::onCreate(const EventArgs&) {
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    farmui::setVisible(bg, "jump", false);
    // The rows stay hidden until a record fills them, so the layout's sample content is not seen
    // while waiting.
    for (int i = 1; i <= kRows; ++i) {
        if (eng::Node* s = slot(i)) s->setVisible(false);
    }
    if (eng::Node* text = farmui::child(bg, "bubble.text")) {
        // The bubble's line wraps at 290 points, 28 a line, from the text area's top left.
        auto line = RichTextFormat::create(kHintFont, kHintWrap, std::nullopt, kHintLineHeight,
                                           kHintSection, eng::Color3B{91, 55, 24});
        // showNextHint finds the line again by this name.
        line->setName(kHintLine);
        line->setAnchorPoint({0, 1});
        const eng::Size area = text->getContentSize();
        // The label's position is taken as its centre. An area of 290 by 60 at (150, 40) puts the
        // line's top left corner at (5, 70).
        line->setPosition(text->getPositionX() - area.width / 2,
                          text->getPositionY() + area.height / 2);
        text->setVisible(false);
        text->getParent()->addChild(line);
    }
    farmui::setVisible(bg, "bubble", false);
    // The listeners are connected before the record is asked for below, so an event raised by that
    // request already finds fill listening.
    connections.push_back(G::app().on(kPassTime, [this](long long s) { passTime(s); }));
    connections.push_back(G::app().on(kReqFruitMarkInfo, [this] { fill(); }));
    connections.push_back(G::app().on(kFruitMarkSaleBack, [this] { onSubmitted(); }));
    connections.push_back(
        G::app().on(kFruitMarkGetBack, [this](const eng::Json& data) { onClaimed(data); }));
    const int level = levelNow();
    // The texts depend only on the level, so they are set at once and do not wait for the record.
    farmui::setText(bg, "rules.text", rulesText(level));
    farmui::setText(bg, "banner", bannerTitle(level));
    if (!farmGameReady()) return;
    // A null record means none has been loaded: it is requested and the rows wait for the event,
    // while a held record is shown straight away.
    if (G::BaseDataMgr().FruitMarkInfo.is_null()) {
        G::BaseDataMgr().getFruitMarkInfo();
    } else {
        fill();
    }
}

eng::Node* FruitMarketLayer::slot(int index) const {
    return farmui::child(farmui::child(getResourceNode(), "bg"), "row" + std::to_string(index));
}

// Used whenever a whole record arrives. It reads the level again, as the texts drawn in onCreate
// may belong to the fallback level.
void FruitMarketLayer::fill() {
    rebuildRows();
    showNextHint();
    const int level = levelNow();
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    farmui::setText(bg, "rules.text", rulesText(level));
    farmui::setText(bg, "banner", bannerTitle(level));
}

// Reuses the layout's four row nodes and leaves the hint bubble alone, which lets the submit and
// claim handlers call it without skipping a line. With two tasks, rows 1 and 2 are filled and rows
// 3 and 4 hidden.
void FruitMarketLayer::rebuildRows() {
    if (!farmGameReady()) return;
    const eng::Json rows = shownRows(G::BaseDataMgr().FruitMarkInfo);
    const bool top = atTop(levelNow());
    for (int i = 1; i <= kRows; ++i) {
        eng::Node* s = slot(i);
        if (!s) continue;
        const bool has = static_cast<std::size_t>(i) <= rows.size();
        s->setVisible(has);
        if (has) showRow(*s, rows[static_cast<std::size_t>(i - 1)], top);
    }
}

void FruitMarketLayer::showRow(eng::Node& slot, const eng::Json& row, bool top) {
    const int fruit = static_cast<int>(whole(row, "fruit_id"));
    const auto config = fruitConfigById(fruit);
    // A fruit's id is its tree's id plus 100, so fruit 103 takes its title from tree 3.
    const auto tree = fruitTreeConfigById(fruit - 100);
    farmui::setImage(farmui::child(&slot, "icon"), config ? config->imagePath : "");
    farmui::setText(&slot, "title", tree ? tree->name : "");
    const bool settled = FruitMarket::settled(row);
    const bool complete = FruitMarket::complete(row);
    const std::int64_t all = whole(row, "all_count", 999);
    // A settled row shows the full need whatever was submitted: 30 of 50 reads as 50 of 50 once
    // settled. A row without a need is shown against 999.
    farmui::setText(&slot, "amount",
                    weight(settled ? all : whole(row, "submit_count")) + "/" + weight(all));
    if (auto* get = dynamic_cast<eng::Widget*>(farmui::child(&slot, "btnGet"))) {
        // Claiming needs the top level and a complete, unsettled task; submitting needs an
        // incomplete, unsettled one. A complete but unsettled row below the top level therefore
        // shows neither button.
        get->setVisible(top && complete && !settled);
        get->setTag(fruit);
        // onBtnGet switches touch off and the node is reused for later rows, so each redraw
        // switches it on again.
        get->setTouchEnabled(true);
    }
    if (auto* submit = farmui::child(&slot, "btnSubmit")) {
        submit->setVisible(!complete && !settled);
        submit->setTag(fruit);
    }
    eng::Node* stamp = farmui::child(&slot, "stamp");
    farmui::setImage(stamp, top ? kStampAt9 : kStampBelow9);
    if (stamp) stamp->setVisible(settled);
    if (eng::Node* back = farmui::child(&slot, "rowBg")) {
        // Plain white undoes the grey left by a settled row drawn earlier in the same node.
        back->setColor(settled ? kSettledTint : kPlain);
    }
}

void FruitMarketLayer::showNextHint() {
    // The count restarts here, so a line called up by a tap also gets its full five seconds.
    hintSeconds_ = 0;
    eng::Node* bubble = farmui::child(farmui::child(getResourceNode(), "bg"), "bubble");
    if (bubble) bubble->setVisible(true);
    const auto& lines = hintLines(levelNow());
    // The index counts from 1, and 0 means nothing shown yet. With two lines it runs 0, 1, 2, 1;
    // an index beyond a shorter list also returns to 1.
    hintIndex_ = hintIndex_ + 1 > static_cast<int>(lines.size()) ? 1 : hintIndex_ + 1;
    if (auto* line = dynamic_cast<RichTextFormat*>(farmui::child(bubble, kHintLine))) {
        line->setData(lines[static_cast<std::size_t>(hintIndex_ - 1)]);
    }
}

void FruitMarketLayer::passTime(long long seconds) {
    if (hintIndex_ == 0) return;  // no line shown before the first fill
    hintSeconds_ += seconds;
    // One call moves on by one line at most: 12 seconds passed at once show the next line, and the
    // surplus is dropped.
    if (hintSeconds_ >= kHintSeconds) showNextHint();
}

void FruitMarketLayer::onBtnSubmit(int fruitId) {
    const auto config = fruitConfigById(fruitId);
    const auto tree = fruitTreeConfigById(fruitId - 100);
    // Without the fruit's config there is nothing to submit and no popup opens; a missing tree
    // merely leaves its name empty.
    if (!config) return;
    // The popup takes a pair, the fruit first and its tree second, and reads the fruit's id, name
    // and image from the first.
    const eng::Json pair = eng::Json::array(
        {{{"id", config->id}, {"name", config->name}, {"imagePath", config->imagePath}},
         {{"name", tree ? tree->name : ""}}});
    ViewPtr popup = G::app().createView(FruitMarketSubmitLayer::kPath, EventArgs::of(pair));
    addChild(popup, kTopDepth);
    popup->showView();
}

void FruitMarketLayer::onBtnGet(int fruitId) {
    if (!farmGameReady()) return;
    eng::Node* button = nullptr;
    // The button is found by its tag, since the row a fruit stands in depends on the day's record.
    for (int i = 1; i <= kRows && !button; ++i) {
        eng::Node* b = farmui::child(slot(i), "btnGet");
        if (b && b->getTag() == fruitId) button = b;
    }
    auto* widget = dynamic_cast<eng::Widget*>(button);
    if (widget) widget->setTouchEnabled(false);
    // The reply may come after the view is gone. The button is part of this view's tree, so its
    // plain pointer is used only once the weak pointer has been locked.
    std::weak_ptr<eng::Node> weak = self();
    G::BaseDataMgr().sendClaim(fruitId, [weak, widget](const NetReply& reply) {
        auto node = weak.lock();
        if (!node) return;
        if (!reply.data) {
            // Only a failure gives the button back here; after a success, rebuilding the rows
            // decides what it shows.
            if (widget) widget->setTouchEnabled(true);
            offerui::toastFailure(reply);
            return;
        }
        bus::notify(kFruitMarkGetBack, *reply.data);
    });
}

// Shows one award and then runs the follow-up. The two counts are added, so 5 and 3 show as 8. An
// award of nothing opens no popup but still runs the follow-up, so a chain of awards is not broken
// by an empty one.
void FruitMarketLayer::showAward(const eng::Json& award, int category, std::function<void()> then) {
    const double amount =
        eng::json::getNumber(award, "count") + eng::json::getNumber(award, "count1");
    if (amount <= 0) {
        if (then) then();
        return;
    }
    std::vector<CongratulationsView::AwardEntry> list{{category, amount}};
    PopupCallback done = [then](const EventArgs&) {
        if (then) then();
    };
    ViewPtr popup = G::app().createView(CongratulationsView::kPath, EventArgs::of(list, done));
    addChild(popup, kTopDepth);
    popup->showView();
}

void FruitMarketLayer::onClaimed(const eng::Json& data) {
    // Award1 pays coins, Award2 red envelopes; each is `count` with `count1` added.
    const eng::Json second = data.value("Award2", eng::Json());
    std::weak_ptr<eng::Node> weak = self();
    // The second award waits until the first popup is done, so the two do not cover each other. It
    // is captured by value because the event's data may be gone by then.
    showAward(data.value("Award1", eng::Json()), EC_DataType::coin, [weak, second] {
        auto node = weak.lock();
        if (node)
            static_cast<FruitMarketLayer*>(node.get())->showAward(second, EC_DataType::red, {});
    });
    if (!farmGameReady()) return;
    BaseDataMgr& base = G::BaseDataMgr();
    // The shared record changes first, since both the rebuilt rows and the red dot below are
    // worked out from it.
    base.ChangeFruitMarkState(static_cast<int>(whole(data, "fruit_id")), 1);
    rebuildRows();
    G::app().notify(kRefreshLobbyRedTip, EC_redType::FruitMarket, base.backIsFruitMarkpoint());
}

// Redraws after a submit. Below the top level, a record with no point left means the day's work is
// done, so the server is told, and its answer redraws the rows and opens the activity. At the top
// level tasks are claimed singly, and the redraw is all that happens.
void FruitMarketLayer::onSubmitted() {
    rebuildRows();
    if (!farmGameReady() || atTop(levelNow())) return;
    const bool flag = G::BaseDataMgr().backIsFruitMarkpoint();
    if (!flag) {
        std::weak_ptr<eng::Node> weak = self();
        G::BaseDataMgr().sendFruitParkDown([weak] {
            auto node = weak.lock();
            if (!node) return;
            auto* market = static_cast<FruitMarketLayer*>(node.get());
            market->rebuildRows();
            market->openActivity();
        });
    }
    G::app().notify(kRefreshLobbyRedTip, EC_redType::FruitMarket, flag);
}

void FruitMarketLayer::openActivity() {
    // The activity is added beside the market, not inside it, so closing the market does not take
    // it away.
    eng::Node* popupNode = getParent();
    if (!popupNode) return;
    // The registry is asked first, so a client without that view gets a toast and a log entry and
    // creates nothing.
    if (!ViewRegistry::find(kActivityPath)) {
        log_error("the withdrawal activity is not in this client");
        G::app().showFadeOnTop("今日征收任务已全部完成");
        return;
    }
    ViewPtr activity = G::app().createView(kActivityPath, EventArgs::of(nullptr, kActivityTab));
    popupNode->addChild(activity, kTopDepth);
    activity->showView();
}

}  // namespace fw
