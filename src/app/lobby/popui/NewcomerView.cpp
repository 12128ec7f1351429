/*
 * Shows a task programme in stages, one page per stage reached, with the task rows, a progress bar
 * and the withdraw button that fits the state. onCreate lifts a page and a row out of the layout
 * as templates, subscribes to the events and asks for the record. The record comes back through
 * kNewcomerInfo to onInfo, which stores it in record_ and rebuilds the pages from the templates.
 * The other events just ask for the record again, so progress is never changed locally.
 */
#include "app/lobby/popui/NewcomerView.h"

#include <cmath>

#include "G.h"
#include "app/language/TextFill.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/DataEvents.h"
#include "app/manager/NewcomerMgr.h"
#include "app/manager/ServerLinks.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/PopupAnimation.h"
#include "app/widgets/ProgressBarEx.h"
#include "engine/scene/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Sprite.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

using eng::Json;

const RegisterView<NewcomerView> registration(NewcomerView::kPath);

constexpr const char* kStagePicture = "popup/xinrenyouli/xrlq_jd%d.png";
constexpr const char* kBarPicture = "popup/xinrenyouli/xrlq_jd_.png";
constexpr const char* kBarName = "bar";
constexpr const char* kHarvestHint = "收获任意10次果实即可完成任务";
constexpr int kBackdropOpacity = 180;
constexpr float kOpenSeconds = 0.2f;
constexpr double kSecondsPerDay = 86400;
// The server's slot (from 1) that each row reads, in row order; slot 2 counts in tenths.
constexpr int kSlotOfRow[NewcomerView::kSlots] = {3, 4, 5, 6, 2, 1};
constexpr int kTenthsSlot = 2;

NewcomerMgr& newcomer() {
    return G::MainGame().get<NewcomerMgr>();
}

// Reads entry i, counted from 0, of a list in the record. A missing list, a short one or a
// non-numeric entry gives 0, so callers need no checks of their own.
double at(const Json& record, const char* key, std::size_t i) {
    const Json& list = record.is_object() ? record.value(key, Json()) : Json();
    return list.is_array() && i < list.size() && list[i].is_number() ? list[i].get<double>() : 0;
}

double field(const Json& record, const char* key) {
    return record.is_object() ? eng::json::getNumber(record, key, 0) : 0;
}

// A record without a phase reads as 0, which onInfo takes to mean that all stages are finished.
int phaseOf(const Json& record) {
    return int(field(record, "newusertask_phase"));
}

std::string stagePicture(int stage) {
    return fillPlaceholders(kStagePicture, {double(stage)});
}

void setPicture(eng::Node* root, const char* path, const std::string& file) {
    if (auto* image = taskui::find<eng::ImageView>(root, path)) image->loadTexture(file);
}

// The sprite bar inside the progress background, made once per page.
void setBar(eng::Node& page, double percent) {
    eng::Node* bg = page.getChildByName("perBg");
    if (!bg) return;
    auto* sprite = dynamic_cast<eng::Sprite*>(bg->getChildByName(kBarName));
    if (!sprite) {
        auto bar = ProgressBarEx::create(kBarPicture, std::nullopt, false);
        eng::SpritePtr made = bar ? bar->getSprite() : nullptr;
        if (!made) return;
        made->setName(kBarName);
        const eng::Size size = bg->getContentSize();
        made->setPosition(size.width / 2, size.height / 2);
        bg->addChild(made);
        // The background holds the node after addChild, so the raw pointer stays valid when the
        // local shared pointer goes out of scope.
        sprite = made.get();
    }
    if (auto bar = ProgressBarEx::of(*sprite)) bar->setPercent(percent);
}

}  // namespace

NewcomerView::NewcomerView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClickClose", [this](const HandlerCall&) { onClickClose(); });
    handle("onBtnShareFriend", [this](const HandlerCall&) { onBtnShareFriend(); });
}

void NewcomerView::onCreate(const EventArgs&) {
    eng::Node* bg = taskui::find(getResourceNode(), "bg");
    taskui::setShown(bg, "prompt", true);
    pageView_ = taskui::find<eng::PageView>(bg, "stage.PageView_1");
    if (pageView_) {
        if (eng::Node* page = pageView_->getChildByName("Panel_1")) {
            // The shared reference must be taken before removeFromParent, which could otherwise
            // free the node.
            pageTemplate_ = page->self();
            page->removeFromParent();
        }
        pageView_->removeAllPages();
    }
    if (pageTemplate_) {
        // The row is taken out of the page template, not out of a shown page, so every page cloned
        // later starts without the sample row.
        if (eng::Node* row = pageTemplate_->getChildByPath("ListView_1.item")) {
            rowTemplate_ = row->self();
            row->removeFromParent();
        }
    }
    std::weak_ptr<eng::Node> weak = self();
    const auto requestAgain = [weak] {
        if (auto node = weak.lock()) static_cast<NewcomerView&>(*node).request();
    };
    connections.push_back(G::app().on(kNewcomerInfo, [weak](const Json& info) {
        if (auto node = weak.lock()) static_cast<NewcomerView&>(*node).onInfo(info);
    }));
    connections.push_back(G::app().on(kNeedZeroRefresh, requestAgain));
    connections.push_back(G::app().on(kGetwithdraw, [requestAgain] {
        G::app().showFadeOnTop(LobbyEvent::kWithdrawDone);
        requestAgain();
    }));
    connections.push_back(G::app().on(kNowbtnwithdraw, requestAgain));
    // Comes after the subscriptions so that the answer finds its handler in place.
    request();
}

void NewcomerView::onEnterTransitionFinish() {
    eng::Node* root = getResourceNode();
    if (!root) return;
    // The shelter is a child of the view, one step below the layout root, so it stays full size
    // behind the root while the root alone grows and fades in.
    addChild(tools::createShelterLayer(kBackdropOpacity), root->getLocalZOrder() - 1);
    // Starting values for the opening action, which takes the root from 0.9 to full scale and from
    // transparent to opaque in 0.2 seconds.
    root->setScale(0.9f);
    root->setOpacity(0);
    root->runAction(eng::Spawn::create(
        {eng::ScaleTo::create(kOpenSeconds, 1.f), eng::FadeIn::create(kOpenSeconds)}));
}

void NewcomerView::request() {
    newcomer().getNewcomerdata(Json::object());
}

void NewcomerView::onInfo(const Json& record) {
    // Replies that arrive while the screen is closing are dropped, as are records that cannot be
    // shown for want of a page view or a template.
    if (closing_ || !record.is_object() || !pageView_ || !pageTemplate_) return;
    record_ = record;
    pageView_->removeAllPages();
    // Read before built_ is set, so it is false for the first record and true for later ones. The
    // page positioning below depends on this.
    const bool rebuild = built_;
    if (!built_) taskui::setShown(getResourceNode(), "bg.prompt", false);
    built_ = true;
    const int phase = phaseOf(record);
    // Phase 2 gives two pages, stage 1 as finished and stage 2 filled from the record. Phase 0
    // gives kStages pages, all drawn as finished.
    const int shown = phase == 0 ? NewcomerMgr::kStages : phase;
    for (int stage = 1; stage <= shown; ++stage) {
        auto page = std::dynamic_pointer_cast<eng::Widget>(eng::cloneTree(*pageTemplate_));
        if (!page) continue;
        page->setVisible(true);
        pageView_->addPage(page);
        if (stage == shown && phase != 0) {
            buildCurrent(*page, stage);
        } else {
            buildEarlier(*page, stage, shown);
        }
        bindPageControls(*page, stage);
    }
    // Page indexes start at 0, so stage 3 is page 2. When a later record rebuilds the pages, the
    // view jumps to the page before the current stage and scrolls on from there: with 3 pages,
    // index 1 and then index 2. With a single page there is no earlier one to start from, so it is
    // set directly.
    if (phase == 0 || shown == 1 || !rebuild) {
        pageView_->setCurrentPageIndex(shown - 1);
    } else {
        pageView_->setCurrentPageIndex(shown - 2);
        pageView_->scrollToPage(shown - 1);
    }
}

// Draws the stage in progress from record_. It starts with btnwithdraw on show, which merely
// explains why nothing can be paid yet, and swaps it for nowbtnwithdraw once the payout condition
// holds, so just one of the two is visible.
void NewcomerView::buildCurrent(eng::Widget& page, int stage) {
    if (stage == NewcomerMgr::kStages) taskui::setShown(&page, "Image_27", false);
    setPicture(&page, "nowstage", stagePicture(stage));
    taskui::setShown(&page, "btnwithdraw", true);
    if (auto* b = taskui::find<eng::Widget>(&page, "btnwithdraw")) b->setEnabled(true);
    taskui::setShown(&page, "nowbtnwithdraw", false);
    taskui::setShown(&page, "btnwithdrawcomplete", false);
    taskui::setShown(&page, "review", false);
    taskui::setShown(&page, "BtnUp", stage > 1);
    taskui::setShown(&page, "BtnDown", false);
    // The amount is divided by 100 for display, so 200 shows as 2元.
    taskui::setText(&page, "hongbaobg.hongbaonum",
                    tools::plainNumber(field(record_, "this_phase_redpacket_count") / 100) + "元");
    int done = 0;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::size_t i = std::size_t(slot - 1);
        // Both values of a slot are in the same unit, so the raw numbers can be compared without
        // the tenths divisor that fillRows applies.
        if (at(record_, "newusertask_com", i) >= at(record_, "newusertask_need", i)) ++done;
    }
    // The cast avoids integer division, which would give 0 until every slot was done. With 6
    // slots, 3 done gives 50 and the text 3/6.
    setBar(page, double(done) / kSlots * 100);
    taskui::setText(&page, "perNum", std::to_string(done) + "/" + std::to_string(kSlots));
    // Turns the server's seconds into a whole day number: 172799 is day 1 and 172800 is day 2. A
    // stage finished on day 100 fails the test on day 100 and passes on day 101, whatever the
    // hour. The completed flag is needed as well, because a missing finish day reads as 0 and
    // would pass the day test by itself.
    const double today = std::floor(links::serverTime() / kSecondsPerDay);
    if (today - field(record_, "newusertask_finish_day") >= 1 &&
        field(record_, "this_phase_completed") == 1) {
        taskui::setShown(&page, "nowbtnwithdraw", true);
        taskui::setShown(&page, "btnwithdraw", false);
    }
    fillRows(page, stage, false);
}

// Draws a finished stage without reading record_: the amount is fixed, the bar is full and the
// rows show their top values.
void NewcomerView::buildEarlier(eng::Widget& page, int stage, int shownStages) {
    setPicture(&page, "nowstage", stagePicture(stage));
    for (const char* hidden : {"btnwithdraw", "nowbtnwithdraw", "review", "Textno"}) {
        taskui::setShown(&page, hidden, false);
    }
    taskui::setShown(&page, "btnwithdrawcomplete", true);
    taskui::setShown(&page, "BtnUp", stage > 1);
    // The down button needs a page after this one. With 3 pages shown, stages 1 and 2 have it;
    // stage 2 loses it when it is the last page.
    taskui::setShown(&page, "BtnDown", stage == 1 || (stage == 2 && shownStages > 2));
    taskui::setText(&page, "hongbaobg.hongbaonum", "1元");
    setBar(page, 100);
    taskui::setText(&page, "perNum", std::to_string(kSlots) + "/" + std::to_string(kSlots));
    fillRows(page, stage, true);
}

void NewcomerView::fillRows(eng::Widget& page, int stage, bool completed) {
    auto* list = taskui::find<eng::ListView>(&page, "ListView_1");
    if (!list || !rowTemplate_) return;
    list->setScrollBarEnabled(false);
    // Touches are passed on so that a swipe that starts on the list can still reach the page view
    // around it.
    list->setSwallowTouches(false);
    list->setPropagateTouchEvents(true);
    const auto& rows = NewcomerMgr::stageTasks(stage);
    // The limit of kSlots also keeps r inside kSlotOfRow, which has no entry for further tasks.
    for (std::size_t r = 0; r < rows.size() && r < std::size_t(kSlots); ++r) {
        const NewcomerTask& task = rows[r];
        auto item = eng::cloneTree(*rowTemplate_);
        item->setVisible(true);
        const int slot = kSlotOfRow[r];
        // The fifth row reads slot 2, so a stored 15 out of 20 is shown as 1.5 out of 2. The first
        // row reads slot 3 undivided. The lists count from 0, hence slot - 1 below.
        const int divisor = slot == kTenthsSlot ? 10 : 1;
        double progress = completed ? task.top : at(record_, "newusertask_com", slot - 1) / divisor;
        double target = completed ? task.top : at(record_, "newusertask_need", slot - 1) / divisor;
        const bool reached = progress >= target;
        // Progress is capped at the target, so 12 out of 10 is shown as 10/10. On a finished page
        // both values are task.top, so every row counts as reached.
        if (reached) progress = target;
        setPicture(item.get(), "goods", task.pic);
        taskui::setText(item.get(), "name", fillPlaceholders(task.name, {target}));
        taskui::setText(item.get(), "frequency.frequencynum",
                        tools::plainNumber(progress) + "/" + tools::plainNumber(target));
        auto* finish = taskui::find<eng::Widget>(item.get(), "BtnTofinish");
        if (finish) {
            finish->setVisible(!reached);
            finish->setTag(int(r) + 1);
            // Counted from 1 to match the cases in onFinish, and captured by value so that each
            // button keeps its own row number.
            const int row = int(r) + 1;
            taskui::onClick(finish, [this, row] { onFinish(row); });
        }
        taskui::setShown(item.get(), "Completed", reached);
        list->pushBackCustomItem(item);
    }
}

void NewcomerView::bindPageControls(eng::Widget& page, int stage) {
    // Steps from the page now in view, without a range check. The builders keep the step in range
    // by hiding BtnUp on the first page and BtnDown on the last.
    auto scrollBy = [this](long step) {
        if (!pageView_) return;
        pageView_->scrollToPage(pageView_->getCurrentPageIndex() + step);
    };
    taskui::onClick(taskui::find<eng::Widget>(&page, "BtnUp"), [scrollBy] { scrollBy(-1); });
    taskui::onClick(taskui::find<eng::Widget>(&page, "BtnDown"), [scrollBy] { scrollBy(1); });
    // This button never requests a payout. A completed flag of 0, or none, says the goal is not
    // reached; otherwise the message says to come back the next day.
    taskui::onClick(taskui::find<eng::Widget>(&page, "btnwithdraw"), [this] {
        G::app().showFadeOnTop(field(record_, "this_phase_completed") == 0 ? "提现进度未达标"
                                                                           : "次日可提现");
    });
    auto* now = taskui::find<eng::Widget>(&page, "nowbtnwithdraw");
    taskui::onClick(now, [now] {
        // Disabled before the request goes out, so a second tap cannot send another one. Pages
        // rebuilt from the next record carry a fresh copy of the button.
        now->setEnabled(false);
        newcomer().getkwithdraw(Json{{"nan", 0}});
    });
    (void)stage;
}

void NewcomerView::openInto(eng::Node* parent, const char* path, int depth) {
    // A screen this client does not have opens nothing.
    if (!parent || !ViewRegistry::find(path)) return;
    ViewPtr view = G::app().createView(path);
    parent->addChild(view, depth);
    view->showView();
}

// Row numbers are those given out in fillRows. The screens opened here go into this view's parent,
// because closeView follows and would take a child of this view down with it.
void NewcomerView::onFinish(int row) {
    switch (row) {
        case 1:
            G::app().showFadeOnTop(kHarvestHint);
            break;
        case 2:
            openInto(getParent(), kFruitsBook, kTopDepth);
            break;
        case 3:
            openInto(getParent(), kSuperPicking, kTopDepth);
            break;
        case 4:
            G::app().notify(kOpenOnlineRewards);
            break;
        case 5:
            openInto(getParent(), LobbyEvent::kManor, ORDER_SCENE);
            break;
        case 6:
            // Returns before closeView, since the invite screen is opened as a child of this view
            // and needs it to stay.
            return onBtnShareFriend();
        default:
            return;
    }
    closeView();
}

void NewcomerView::onBtnShareFriend() {
    openInto(this, LobbyEvent::kInviteFriend, kTopDepth);
}

void NewcomerView::onClickClose() {
    if (closing_) return;
    // The lobby's money tip stays on while a stage is still running. If record_ is not an object,
    // the answer is unknown and the tip stays on as well.
    const bool more = record_.is_object() ? phaseOf(record_) != 0 : true;
    G::app().notify(kRefreshLobbyRedTip, EC_redType::Money, more);
    // Makes a second tap do nothing and onInfo ignore a late reply.
    closing_ = true;
    closeView();
}

}  // namespace fw
