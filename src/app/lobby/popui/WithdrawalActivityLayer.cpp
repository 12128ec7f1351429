/*
 * Runs a prize wheel: the player picks a kind of draw, the server decides the result, and a light
 * moves cell by cell to the winning cell before the result popup opens. Counts and results arrive
 * as app events; takeCounts stores them and the draw methods copy the stored state onto the nodes.
 * A draw goes from onStart through onDraw and a chain of delayed step calls to finishRun, and
 * drawing_ stays set all that way. Kinds and cells count from 1, so array lookups subtract 1.
 */
#include "app/lobby/popui/WithdrawalActivityLayer.h"

#include <algorithm>

#include "G.h"
#include "Log.h"
#include "app/cash/CashEvents.h"
#include "app/cash/Money.h"
#include "app/lobby/popui/CashPopupTools.h"
#include "app/lobby/popui/WholeNumbers.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/PersonalCenterDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/HeadIcon.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/Utilities.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/Random.h"
#include "engine/scene/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

// Registers the class under kPath during static initialisation, so that createView can build it
// from the path string.
const RegisterView<WithdrawalActivityLayer> registration(WithdrawalActivityLayer::kPath);

using eng::Json;
using L = WithdrawalActivityLayer;
using Self = std::weak_ptr<eng::Node>;

constexpr const char* kTaskView = "app.lobby.popui.TaskView";
constexpr const char* kManor = "app.manor.ManorScene";
constexpr const char* kHeadMask = "common/box/head_da.png";
constexpr int kLoops = 32;
constexpr float kResultDelay = 0.5f;

// Turns a weak node pointer into the layer, or null once the layer is gone. Event and delayed
// callbacks capture the weak pointer and test the result before they touch a member.
constexpr auto alive = &eng::aliveAs<L>;

using eng::setText;

BaseDataMgr& base() {
    return G::BaseDataMgr();
}

// Plays a looping timeline of a node from its first frame, or stops it there.
void loopOrStop(eng::Node* node, bool play) {
    auto tl = node ? eng::Timeline::of(*node) : nullptr;
    if (!tl) return;
    if (play) {
        tl->gotoFrameAndPlay(0, true);
    } else {
        tl->gotoFrameAndPause(0);
    }
}

}  // namespace

// The row is kind - 1 and the column is cell - 1. Each row rises from left to right, and onCreate
// relies on that when it shows back() as a tab's top prize. The amount won comes from the server's
// "count", so a change here alters the labels and not the winnings.
const std::array<std::array<std::int64_t, L::kCells>, L::kKinds>& L::activityConfig() {
    static const std::array<std::array<std::int64_t, kCells>, kKinds> table = {{
        {20, 30, 40, 50, 80, 150, 300, 500},
        {20, 30, 50, 80, 100, 150, 200, 1000},
        {100, 120, 150, 200, 500, 1000, 2000, 5000},
        {20, 30, 40, 50, 80, 150, 300, 500},
    }};
    return table;
}

// The count includes the first step, which lights the resting cell itself. From 3 to 5 it gives 32
// + 6 + 5 = 43 steps: the 42 moves after the first step are five turns and two cells, which ends
// on cell 5. kLoops has to stay a multiple of kCells, or the light stops on a cell other than the
// winning one.
int L::stepsOf(int resting, int winning) {
    return kLoops + (kCells + 1 - resting) + winning;
}

// In seconds. The run speeds up over its first six steps and brakes much harder over its last six,
// because that term is squared. With 1 step made the wait is 0.02 + 5 * 0.02 = 0.12; with 1 left
// it is 0.02 + 25 * 0.02 = 0.52. The shortest run has 32 + 1 + 1 = 34 steps, so the two ramps do
// not overlap.
float L::stepWait(int made, int left) {
    float wait = 0.02f;
    if (made <= 6) wait += static_cast<float>(6 - made) * 0.02f;
    if (left <= 6) wait += static_cast<float>((6 - left) * (6 - left)) * 0.02f;
    return wait;
}

L::WithdrawalActivityLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { onClose(); });
    handle("onStart", [this](const HandlerCall&) { onStart(); });
    handle("onGoto", [this](const HandlerCall&) { onGoto(); });
    handle("onAllWithdrawal", [this](const HandlerCall&) { onWithdrawAll(); });
    handle("onRecord", [this](const HandlerCall&) { onRecord(); });
    handle("onExplain", [this](const HandlerCall&) { onExplain(); });
    // The tag is the kind number that onCreate puts on each tab; selectMenu drops a tag outside
    // the kinds.
    handle("onMenu", [this](const HandlerCall& c) {
        if (c.sender) selectMenu(c.sender->getTag());
    });
}

eng::Node* L::find(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByPath(path) : nullptr;
}

eng::Node* L::menuItem(int kind) const {
    eng::Node* menu = find("Panel_center.Panel_menu");
    return menu ? menu->getChildByName("Panel_menuItem" + std::to_string(kind)) : nullptr;
}

eng::Node* L::rewardItem(int cell) const {
    eng::Node* list = find("Panel_center.Panel_rewardList");
    return list ? list->getChildByName("Panel_rewardItem" + std::to_string(cell)) : nullptr;
}

void L::onCreate(const EventArgs& args) {
    if (const auto* node = args.get<eng::NodePtr>(0)) popupNode_ = *node;
    const Json start = args.json(1);
    // Anything but a number selects Menu_2. A number outside 1 to 4 is refused by selectMenu, and
    // the screen then has no kind selected.
    const int startKind = start.is_number() ? start.get<int>() : Menu_2;
    base().getWithdrawalAcivityCount();
    // A random cell for the first run to start from; later runs start from the last winning cell.
    actionIndex_ = eng::random().range(1, kCells);
    if (auto head = std::dynamic_pointer_cast<eng::ImageView>(
            find("Panel_top.Image_head") ? find("Panel_top.Image_head")->self() : nullptr))
        tools::cacheClippingHeadIcon(head, base().headurl, kHeadMask);
    if (auto* frame = dynamic_cast<eng::ImageView*>(find("Panel_top.Image_headFrame"))) {
        PersonalCenterDataMgr& centre = G::MainGame().get<PersonalCenterDataMgr>();
        frame->loadTexture(centre.getHead(centre.getHeadIdx()));
    }
    drawConditions();
    for (int kind = Menu_2; kind <= Menu_4; ++kind) {
        eng::Node* item = menuItem(kind);
        if (!item) continue;
        item->setTag(kind);
        const std::int64_t top = activityConfig()[static_cast<std::size_t>(kind - 1)].back();
        setText(item->getChildByName("Text_money"), "(" + money::fenShort(top) + "元)");
        if (eng::Node* dot = item->getChildByName("FileNode_redDot")) {
            if (eng::NodePtr node = cashpopup::animationNode(kRedDot)) dot->addChild(node);
            // Hidden until the first counts arrive, when drawRedDots decides.
            dot->setVisible(false);
        }
    }
    for (auto [path, file] :
         {std::pair{"Panel_center.Panel_rewardList.Button_start.FileNode_light", kStartGlow},
          std::pair{"Panel_center.Panel_rewardList.FileNode_itemLight", kItemLight}}) {
        eng::Node* holder = find(path);
        eng::NodePtr node = holder ? cashpopup::animationNode(file) : nullptr;
        if (!node) continue;
        // The code that starts and stops these animations finds them by this name. The red dots
        // need none, since drawRedDots goes through all their children.
        node->setName("anim");
        holder->addChild(node);
    }
    drawBalance();
    // Comes after the animation nodes are attached, because selectMenu stops the item light and
    // sets the start glow through them.
    selectMenu(startKind);
    subscribe();
}

void L::subscribe() {
    Self weak = weak_from_this();
    connections.push_back(G::app().on(kWithdrawalCount, [weak](const Json& record) {
        if (auto* v = alive(weak)) v->onCounts(record);
    }));
    connections.push_back(G::app().on(kWithdrawalAcivityLottery, [weak](const Json& record) {
        if (auto* v = alive(weak)) v->onDraw(record);
    }));
    connections.push_back(G::app().on(kWithdrawalAcivityWithdrawal, [weak] {
        if (auto* v = alive(weak)) v->drawBalance();
    }));
    // Asks for the counts again when the payload is the boolean true; the answer comes back
    // through kWithdrawalCount into onCounts.
    connections.push_back(G::app().on(kUserLoginData, [weak](const Json& refreshed) {
        if (alive(weak) && refreshed.is_boolean() && refreshed.get<bool>())
            base().getWithdrawalAcivityCount();
    }));
}

// Kind 1 passes the range test although the loops below cover 2 to 4: it leaves the tabs
// unselected, hides the condition panels and still fills the wheel with its prizes.
void L::selectMenu(int kind) {
    if (kind == currentMenuType_ || kind < Menu_1 || kind > Menu_4) return;
    // Set before the draw calls below, which read it to choose the count they show.
    currentMenuType_ = kind;
    for (int k = Menu_2; k <= Menu_4; ++k) {
        eng::Node* item = menuItem(k);
        if (!item) continue;
        if (eng::Node* n = item->getChildByName("Image_normal")) n->setVisible(k != kind);
        if (eng::Node* n = item->getChildByName("Image_select")) n->setVisible(k == kind);
        if (eng::Node* n = item->getChildByName("Image_titleSelect")) n->setVisible(true);
    }
    for (int k = Menu_2; k <= Menu_4; ++k) {
        const std::string name = "Panel_top.Panel_condition" + std::to_string(k);
        if (eng::Node* panel = find(name.c_str())) panel->setVisible(k == kind);
    }
    drawCountText();
    drawGlow();
    const auto& prizes = activityConfig()[static_cast<std::size_t>(kind - 1)];
    for (int cell = 1; cell <= kCells; ++cell) {
        if (eng::Node* item = rewardItem(cell))
            setText(item->getChildByName("Text_rewardNum"),
                    money::fenShort(prizes[static_cast<std::size_t>(cell - 1)]) + "元");
    }
    // The light marks a cell won under the earlier kind, so it goes out until onDraw shows it
    // again.
    if (eng::Node* light = find("Panel_center.Panel_rewardList.FileNode_itemLight")) {
        loopOrStop(light->getChildByName("anim"), false);
        light->setVisible(false);
    }
}

// Callers check first that the record is an object, since value() throws on other types. A missing
// list becomes all zeros. Draw answers pass false for withContribute, which keeps the contribute_
// of the last counts event.
void L::takeCounts(const Json& record, bool withContribute) {
    surplusCountList_ = wholeNumbers<kKinds>(record.value("item", Json()));
    adsCountList_ = wholeNumbers<kKinds>(record.value("advset_need", Json()));
    nextUpgradeLevel_ = static_cast<int>(money::field(record, "next_level"));
    if (withContribute) contribute_ = money::field(record, "contribute");
    // A level of 0 or 1 is stored as 2.
    collect_ = std::max(kCollectLeast, static_cast<int>(money::field(record, "exp_bazzar_lev")));
    // From a next_level of 255 on, kind 1 has no draws left, whatever the list says.
    if (nextUpgradeLevel_ >= kMaxLevel) surplusCountList_[0] = 0;
}

void L::onCounts(const Json& record) {
    if (!record.is_object()) return;
    takeCounts(record, true);
    drawCountText();
    drawGlow();
    drawConditions();
    drawRedDots();
    drawBalance();
}

void L::onStart() {
    // One draw at a time: a second press while one is asked for or runs does nothing.
    if (drawing_) return;
    const auto k = static_cast<std::size_t>(currentMenuType_ - 1);
    // With Null, k has wrapped round to a huge number, so the Null test must stand before the
    // array lookup.
    if (currentMenuType_ == Null || surplusCountList_[k] <= 0)
        return G::app().showFadeOnTop(std::string("抽奖次数不足"));
    // While ads are still owed, a press just tells how many and sends no request.
    if (adsCountList_[k] > 0)
        return G::app().showFadeOnTop("需要看广告" + std::to_string(adsCountList_[k]) + "次");
    drawing_ = true;
    Self weak = weak_from_this();
    // Failure alone frees drawing_ here. After success it stays set until finishRun's callback;
    // clearing it here would let a second draw start under a moving light.
    base().withdrawalAcivityLottery(currentMenuType_, [weak](bool answered) {
        if (auto* v = alive(weak); v && !answered) v->drawing_ = false;
    });
}

// The result is complete before the light moves, and the run merely leads up to it. The amount
// waits in getRewardNum_ for the popup that finishRun opens.
void L::onDraw(const Json& record) {
    if (!record.is_object()) return;
    const Json info = record.value("info", Json::object());
    getRewardNum_ = money::field(info, "count");
    takeCounts(record, false);
    if (eng::Node* glow = find("Panel_center.Panel_rewardList.Button_start.FileNode_light")) {
        loopOrStop(glow->getChildByName("anim"), false);
        glow->setVisible(false);
    }
    if (eng::Node* light = find("Panel_center.Panel_rewardList.FileNode_itemLight")) {
        loopOrStop(light->getChildByName("anim"), false);
        light->setVisible(true);
    }
    // win_index counts from 0 and cells from 1: 0 becomes cell 1 and 7 becomes cell 8. The clamp
    // turns a stray 9 into cell 8, so the run still ends on an existing cell.
    rewardIndex_ = std::clamp(static_cast<int>(money::field(info, "win_index")) + 1, 1, kCells);
    // Both counters must be set before the first step, which counts playCount_ down and takes the
    // difference as the steps made.
    playCount_ = playTotalCount_ = stepsOf(actionIndex_, rewardIndex_);
    // Set here as well, so that the run is guarded even when the event did not follow a press.
    drawing_ = true;
    step(actionIndex_);
    drawCountText();
    if (eng::Node* touch = find("Panel_touch")) touch->setVisible(true);
    drawConditions();
    drawRedDots();
}

// Each call lights one cell, counts down and schedules the next call. The winning cell keeps its
// Image_bg2 visible after the run; the next run starts on that same cell, and its first callback
// hides it.
void L::step(int cell) {
    G::SoundMng().playEffect(kStepSound);
    eng::Node* item = rewardItem(cell);
    // The light and the cells are children of the same panel, so the position needs no conversion.
    if (eng::Node* light = find("Panel_center.Panel_rewardList.FileNode_itemLight"); light && item)
        light->setPosition(item->getPosition());
    if (eng::Node* bg = item ? item->getChildByName("Image_bg2") : nullptr) bg->setVisible(true);
    --playCount_;
    if (playCount_ <= 0) return finishRun();
    const int made = playTotalCount_ - playCount_;
    Self weak = weak_from_this();
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(stepWait(made, playCount_)), eng::CallFunc::create([weak, cell] {
             L* v = alive(weak);
             if (!v) return;
             if (eng::Node* item = v->rewardItem(cell)) {
                 if (eng::Node* bg = item->getChildByName("Image_bg2")) bg->setVisible(false);
             }
             // Wraps round the wheel: 3 leads to 4 and 8 leads to 1.
             v->step(cell % kCells + 1);
         })}));
}

void L::finishRun() {
    if (eng::Node* light = find("Panel_center.Panel_rewardList.FileNode_itemLight"))
        loopOrStop(light->getChildByName("anim"), true);
    // The next run starts where the light now rests.
    actionIndex_ = rewardIndex_;
    Self weak = weak_from_this();
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(kResultDelay), eng::CallFunc::create([weak] {
             L* v = alive(weak);
             if (!v) return;
             // openChild catches exceptions, so even when the popup fails the lines below still
             // hide Panel_touch and free drawing_.
             v->openChild(kResultPath, EventArgs::of(v->getRewardNum_), kChildDepth);
             G::SoundMng().playEffect(kResultSound);
             v->drawGlow();
             v->drawBalance();
             if (eng::Node* touch = v->find("Panel_touch")) touch->setVisible(false);
             v->drawing_ = false;
         })}));
}

void L::drawCountText() {
    if (currentMenuType_ == Null) return;
    setText(find("Panel_center.Panel_rewardList.Button_start.Text_count"),
            "剩余：" +
                std::to_string(surplusCountList_[static_cast<std::size_t>(currentMenuType_ - 1)]) +
                "次");
}

// Follows the draws left for the selected kind and ignores ads still owed, so the button can glow
// while onStart asks for ads.
void L::drawGlow() {
    eng::Node* glow = find("Panel_center.Panel_rewardList.Button_start.FileNode_light");
    if (!glow || currentMenuType_ == Null) return;
    const bool left = surplusCountList_[static_cast<std::size_t>(currentMenuType_ - 1)] > 0;
    loopOrStop(glow->getChildByName("anim"), left);
    glow->setVisible(left);
}

void L::drawConditions() {
    const auto [done, all] = G::MainGame().get<TaskDataMgr>().GetTaskGitData();
    setText(find("Panel_top.Panel_condition2.Text_num"),
            "(" + std::to_string(done) + "/" + std::to_string(all) + ")");
    // Puts the next label at the right edge of the number: x 100, width 40 and anchor 0.5 give
    // 120. It has to run after setText, because the width depends on the new text.
    const auto follow = [](eng::Node* number, eng::Node* next) {
        if (!number || !next) return;
        next->setPositionX(number->getPositionX() +
                           number->getContentSize().width * (1 - number->getAnchorPoint().x));
    };
    eng::Node* c3 = find("Panel_top.Panel_condition3");
    if (c3) {
        setText(c3->getChildByName("Text_num"), money::shortest(contribute_, 1));
        follow(c3->getChildByName("Text_num"), c3->getChildByName("Text_2"));
    }
    eng::Node* c4 = find("Panel_top.Panel_condition4");
    if (!c4) return;
    // From 9 on, the finished text takes the place of the counter and its words.
    const bool finished = collect_ >= kCollectDone;
    for (const char* name : {"Text_1", "Text_num", "Text_2", "Text_3"}) {
        if (eng::Node* n = c4->getChildByName(name)) n->setVisible(!finished);
    }
    if (eng::Node* n = c4->getChildByName("Text_conditionFinish")) n->setVisible(finished);
    setText(c4->getChildByName("Text_num"), std::to_string(collect_));
    follow(c4->getChildByName("Text_num"), c4->getChildByName("Text_2"));
}

void L::drawRedDots() {
    for (int kind = Menu_2; kind <= Menu_4; ++kind) {
        eng::Node* item = menuItem(kind);
        eng::Node* dot = item ? item->getChildByName("FileNode_redDot") : nullptr;
        if (!dot) continue;
        const bool left = surplusCountList_[static_cast<std::size_t>(kind - 1)] > 0;
        dot->setVisible(left);
        for (const eng::NodePtr& anim : dot->getChildren()) loopOrStop(anim.get(), left);
    }
}

void L::drawBalance() {
    setText(find("Panel_bottom.Text_totalMoney"),
            money::fenShort(base().getWithdrawalActivitValue()));
}

// Falls back to this view's own parent when the popup node is gone; with neither, nothing opens.
void L::openChild(const char* path, const EventArgs& args, int depth) {
    auto holder = popupNode_.lock();
    eng::Node* parent = holder ? holder.get() : getParent();
    if (!parent) return;
    try {
        if (ViewPtr view = G::app().createView(path, args)) {
            parent->addChild(view, depth);
            view->showView();
        }
    } catch (const std::exception& e) {
        log_error(e.what());
    }
}

void L::onGoto() {
    switch (currentMenuType_) {
        case Menu_2:
            openChild(kTaskView, {}, kChildDepth);
            break;
        case Menu_3:
            openChild(kManor, {}, kSceneDepth);
            break;
        case Menu_4:
            G::app().notify(kGoFruitMarket);
            break;
        // A kind with no target leaves the screen open.
        default:
            return;
    }
    // Closing comes last, since openChild may need getParent() while this view is still attached.
    closeView();
}

// 29 fen is refused and 30 passes. The callback frees withdrawing_ on success and failure alike;
// the balance label is redrawn by the kWithdrawalAcivityWithdrawal event.
void L::onWithdrawAll() {
    if (base().getWithdrawalActivitValue() < kLeastWithdrawal)
        return G::app().showFadeOnTop(std::string("满0.3元可提现"));
    if (withdrawing_) return;
    withdrawing_ = true;
    Self weak = weak_from_this();
    base().withdrawalAcivityWithdrawal([weak](bool) {
        if (auto* v = alive(weak)) v->withdrawing_ = false;
    });
}

void L::onRecord() {
    openChild(kRecordPath, {}, kChildDepth);
}

void L::onExplain() {
    openChild(kExplainPath, {}, kChildDepth);
}

void L::onClose() {
    closeView();
}

}  // namespace fw
