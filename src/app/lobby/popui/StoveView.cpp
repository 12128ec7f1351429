/*
 * Runs the kitchen popup, where dishes from a list are cooked on stoves, sped up and collected.
 * StoveDataMgr holds the stove states; this view asks it to act and redraws from it, both after
 * its own calls and on the time, stove and item events taken in onCreate. A dish that cannot be
 * made for want of ingredients leads to the hint popup, whose result comes back into openHint.
 * Unlocking waits for an advert event, and speeding up is handed to an offer that answers by
 * callback. A guide finger may point at the next useful control until the player acts or scrolls.
 */
#include "app/lobby/popui/StoveView.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/lobby/popui/OfferEvents.h"
#include "app/lobby/popui/StoveHintView.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/FarmServices.h"
#include "app/manager/GreensDataMgr.h"
#include "app/manager/StoveDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/ListViewTools.h"
#include "app/widgets/SoundMng.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<StoveView> registration(StoveView::kPath);

constexpr const char* kRowName = "greensRow";
constexpr const char* kWarehouse = "app.lobby.popui.WarehouseView";
constexpr int kStoveFacility = 5;  // EC_ParkArticle zaotai
constexpr int kFingerDepth = 1000;
const eng::Vec2 kFingerOffset{90, -15};

// Gives null until the game is ready, so callers check it before use; a non-null result also means
// that G::MainGame() may be used.
StoveDataMgr* stoves() {
    return farmGameReady() ? &G::MainGame().get<StoveDataMgr>() : nullptr;
}

}  // namespace

StoveView::StoveView(std::string name, std::string path)
    : FarmPopup(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onStove", [this](const HandlerCall& c) {
        if (c.sender) onStove(c.sender->getTag());
    });
    handle("onJiaSu", [this](const HandlerCall&) { onJiaSu(); });
    handle("onGoOrder", [this](const HandlerCall&) { onGoOrder(); });
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

StoveView::~StoveView() {
    // The table's callbacks capture this view, so the data source is emptied before the view goes,
    // in case the table outlives it.
    if (table_) table_->setDataSource({});
}

std::string StoveView::listTime(double makTime, double ratio) {
    const double total = makTime * ratio;
    const double minutes = std::floor(total / 60);
    // Both parts are rounded down, because the format alone would round 59.7 seconds up to 60. A
    // time of 120 with ratio 0.75 is 90 seconds and gives "1:30"; 65 seconds give "1:05".
    const double seconds = std::floor(total - minutes * 60);
    return fmt::format("{:.0f}:{:02.0f}", minutes, seconds);
}

void StoveView::onCreate(const EventArgs& args) {
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    // The ratio and the dish list must be set before reloadData, since fillRow reads both.
    if (StoveDataMgr* s = stoves()) ratio_ = s->speedRatio();
    if (farmGameReady()) {
        dishes_ = G::MainGame().get<GreensDataMgr>().getGreensList();
        const int level = G::MainGame().get<BaseDataMgr>().getSomeThingLevel(kStoveFacility);
        farmui::setText(bg, "levelText", std::to_string(level));
    }
    if (eng::Node* area = farmui::child(bg, "listArea")) {
        const eng::Size rowSize = tools::createCSNodeWithEvent(kRowLayout)->getContentSize();
        table_ = tools::createListView(
            area->getContentSize(), rowSize,
            [this](eng::TableViewCell& cell, std::size_t index) { fillRow(cell, index); },
            [this] { return dishes_.size(); });
        // The finger is a child of the view and not of a row, so it would stay behind when the
        // list moves; scrolling removes it.
        table_->setDelegate(
            {.cellTouched = {}, .scrolled = [this](eng::TableView&) { removeFinger(); }});
        area->addChild(table_);
        table_->reloadData();
    }
    connections.push_back(G::app().on({&kPassTime, &kRefreshAllStove}, [this] { refreshAll(); }));
    connections.push_back(G::app().on(kUnlockStove, [this](int idx, bool) { drawStove(idx); }));
    connections.push_back(G::app().on(kRecvStove, [this](int idx) { drawStove(idx); }));
    connections.push_back(G::app().on(kGreensItemData, [this](int id) {
        for (std::size_t i = 0; i < dishes_.size(); ++i) {
            if (dishes_[i].id == id && table_) table_->updateCellAtIndex(i);
        }
    }));
    connections.push_back(G::app().on(
        kWatchGuangGao,
        [this](const NetReply& reply, const AdRequest& request) { onWatched(reply, request); }));
    refreshAll();
    // The guide comes last because it needs the filled list and the current stove states. Without
    // a numeric argument no finger is shown.
    const Json wanted = args.json(0);
    if (wanted.is_number()) pointAtGuide(wanted.get<int>());
}

eng::Node* StoveView::stoveNode(int idx) const {
    return farmui::child(getResourceNode(), "bg.stove" + std::to_string(idx));
}

eng::Node* StoveView::rowNode(std::size_t index) const {
    eng::TableViewCell* cell = table_ ? table_->cellAtIndex(index) : nullptr;
    return cell ? cell->getChildByName(kRowName) : nullptr;
}

void StoveView::refreshAll() {
    // The manager brings its states up to date first, so that a stove whose time has run out is
    // not drawn from old data.
    if (StoveDataMgr* s = stoves()) s->updateStoveInfo();
    for (int i = 1; i <= kStoves; ++i) drawStove(i);
}

void StoveView::drawStove(int idx) {
    StoveDataMgr* s = stoves();
    eng::Node* node = stoveNode(idx);
    const StoveInfo* info = s ? s->getStoveInfo(idx) : nullptr;
    if (!node || !info) return;
    const int state = info->state;
    // The marks follow the one state value, so showing one hides the others, with the two lock
    // pictures going together.
    farmui::setVisible(node, "timerBox", state == StoveState::make);
    farmui::setVisible(node, "lockMark", state == StoveState::lock);
    farmui::setVisible(node, "lockImg", state == StoveState::lock);
    farmui::setVisible(node, "freeMark", state == StoveState::free);
    farmui::setVisible(node, "overMark", state == StoveState::over);
    std::string picture = kEmptyStove;
    if (info->makeInfo && (state == StoveState::make || state == StoveState::over)) {
        const MakeInfo& make = *info->makeInfo;
        if (auto dish = G::MainGame().get<GreensDataMgr>().getConfigById(make.greensId);
            dish && !dish->image.empty()) {
            picture = dish->image;
        }
        if (state == StoveState::make) {
            // Time left is the adjusted cooking time less the time already passed on the server's
            // clock: with 120 to cook and 45 passed, 75 remain.
            const double left = StoveDataMgr::realMakeTime(make.makeTime, ratio_) -
                                (farmServerTime() - make.beginTime);
            farmui::setText(node, "timerBox.timeText", tools::formateTimeStr(left));
        }
    }
    farmui::setImage(farmui::child(node, "pic"), picture);
}

void StoveView::fillRow(eng::TableViewCell& cell, std::size_t index) {
    eng::Node* row = &farmui::cellRow(cell, kRowName, kRowLayout, [&]() -> tools::WidgetHandlers {
        return {{"onMake", [this](eng::Widget* sender, std::optional<int>) {
                     G::SoundMng().playEffect(kClickSound);
                     if (sender) onMake(sender->getTag());
                 }}};
    });
    if (index >= dishes_.size()) return;
    const GreensRow& dish = dishes_[index];
    farmui::setText(row, "name", dish.name);
    farmui::setImage(farmui::child(row, "image"), dish.image);
    farmui::setText(row, "timeText", listTime(dish.makTime, ratio_));
    farmui::setText(row, "redText", std::to_string(dish.redpack));
    farmui::setText(row, "coinText", std::to_string(dish.coin));
    const std::int64_t held = farmui::heldGreens(dish.id);
    // The cap applies to the shown number alone; the stock itself is not changed.
    farmui::setText(row, "stockText", "库存" + std::to_string(std::min(held, kMaxShown)));
    farmui::setVisible(row, "lockMask", !dish.lockState);
    // Tags count from 1, so index 0 becomes 1, and onMake takes the 1 off again. The tag is set on
    // each fill so that the button matches the dish its row now shows.
    if (eng::Node* make = farmui::child(row, "btnMake")) make->setTag(static_cast<int>(index) + 1);
}

void StoveView::setStovesTouchable(bool on) {
    for (int i = 1; i <= kStoves; ++i) {
        if (auto* w = dynamic_cast<eng::Widget*>(stoveNode(i))) w->setTouchEnabled(on);
    }
}

void StoveView::onStove(int idx) {
    removeFinger();
    StoveDataMgr* s = stoves();
    const auto state = s ? s->getStoveState(idx) : std::nullopt;
    if (!state) return;
    switch (*state) {
        case StoveState::lock: {
            // All stoves stop taking touches while the unlock video is pending, so no second
            // request can start from another stove.
            setStovesTouchable(false);
            waitingUnlock_ = true;
            std::weak_ptr<eng::Node> weak = self();
            // A played video leaves waitingUnlock_ set for onWatched; one that did not play undoes
            // the wait here, if the view still exists.
            video(kUnlockRole, [weak](bool played) {
                auto node = weak.lock();
                auto* view = static_cast<StoveView*>(node.get());
                if (played || !view) return;
                view->waitingUnlock_ = false;
                view->setStovesTouchable(true);
            });
            break;
        }
        case StoveState::make:
            // The speed-up is not tied to the touched stove: the request carries no stove index.
            requestSpeedUp();
            break;
        case StoveState::over:
            if (auto got = s->recvStoveGreens(idx)) {
                G::app().showFadeOnTop(got->name + "+" + std::to_string(got->count));
            }
            break;
        default:
            break;
    }
}

void StoveView::onWatched(const NetReply& reply, const AdRequest& request) {
    // The event also brings replies to other adverts, so the role must match and an unlock must be
    // pending.
    if (farmvideo::roleOf(request) != kUnlockRole || !waitingUnlock_) return;
    waitingUnlock_ = false;
    setStovesTouchable(true);
    if (reply.data) {
        // No index is passed, so the manager decides which stove opens, whichever locked one was
        // touched.
        if (StoveDataMgr* s = stoves()) s->unLockStove();
        return;
    }
    if (auto code = reply.errCode()) G::app().showFadeOnTop(cmd::err(*code));
}

void StoveView::requestSpeedUp() {
    // The callback captures nothing of the view and fetches the manager anew, so it can still
    // finish the dishes if this popup has closed before the answer.
    SpeedOfferDone answered = [](bool isOk, bool) {
        if (!isOk) return;
        if (StoveDataMgr* s = stoves()) s->overMakeGreens();
    };
    G::app().notify(kOpenAllupSpeed, Json{{"index", kSpeedUpIndex}}, answered);
}

void StoveView::onJiaSu() {
    StoveDataMgr* s = stoves();
    if (!s || !s->ismakeStove()) {
        G::app().showFadeOnTop(kNothingToSpeed);
        return;
    }
    removeFinger();
    requestSpeedUp();
}

void StoveView::onMake(int row) {
    removeFinger();
    StoveDataMgr* s = stoves();
    if (!s || row < 1 || static_cast<std::size_t>(row) > dishes_.size()) return;
    const int id = dishes_[static_cast<std::size_t>(row) - 1].id;
    const int stove = s->makeGreens(id);
    // A positive result is the number of the stove now cooking, which alone needs a redraw. A
    // result of -1 opens the ingredient hint, and others leave the view as it is.
    if (stove > 0) {
        drawStove(stove);
    } else if (stove == -1) {
        openHint(id);
    }
}

void StoveView::openHint(int greensId) {
    std::weak_ptr<eng::Node> weak = self();
    std::function<void(int)> ended = [weak, greensId](int result) {
        auto node = weak.lock();
        auto* view = static_cast<StoveView*>(node.get());
        if (!view) return;
        if (result == StoveHintView::kCookFree) {
            StoveDataMgr* s = stoves();
            // The dish is tried again with the free flag set. A result of 0 or below draws nothing
            // and does not reopen the hint.
            const int stove = s ? s->makeGreens(greensId, true) : 0;
            if (stove > 0) view->drawStove(stove);
        } else if (result == StoveHintView::kWentPlanting) {
            // The planting event follows this callback, so the stove popup is already told to
            // close when it is sent. A plain close of the hint has no branch and leaves this view
            // open.
            view->closeWith(true);
        }
    };
    popup(G::app().createView(StoveHintView::kPath, EventArgs::of(greensId, ended)));
}

void StoveView::onGoOrder() {
    closeWith();
    // The warehouse opens only if a view is registered under that path.
    if (ViewRegistry::find(kWarehouse)) popup(G::app().createView(kWarehouse));
}

void StoveView::pointAtGuide(int greensId) {
    StoveDataMgr* s = stoves();
    const auto row = std::find_if(dishes_.begin(), dishes_.end(),
                                  [greensId](const GreensRow& d) { return d.id == greensId; });
    if (!s || row == dishes_.end()) return;
    const auto index = static_cast<std::size_t>(row - dishes_.begin());
    // The speed-up button is the fallback when the loop finds neither a free stove nor this dish
    // ready.
    eng::Node* target = farmui::child(getResourceNode(), "bg.btnJiaSu");
    // Stoves are tried in order and the first match wins: if stove 1 is cooking, 2 holds this dish
    // finished and 3 is free, the finger points at 2. The first locked stove ends the search.
    for (int i = 1; i <= kStoves; ++i) {
        const StoveInfo* info = s->getStoveInfo(i);
        if (!info || info->state == StoveState::lock) break;
        if (info->state == StoveState::free) {
            if (table_) {
                const float listHeight = table_->getViewSize().height;
                const float rowHeight =
                    table_->dataSource().cellSizeForIndex(*table_, index).height;
                // Moves just far enough to bring the row's lower edge into the list: with rows of
                // 100 and a list of 250, index 4 gives 500 - 250 = 250, while index 1 gives 0.
                const float move =
                    std::max(rowHeight * static_cast<float>(index + 1) - listHeight, 0.f);
                const float y =
                    std::min(table_->minContainerOffset().y + move, table_->maxContainerOffset().y);
                table_->setContentOffset({table_->getContentOffset().x, y});
            }
            // The row is looked up after the scroll, because rowNode finds nothing for an index
            // without a cell. The finger also comes later, since scrolling removes it.
            eng::Node* rowNode = this->rowNode(index);
            target = farmui::child(rowNode, "btnMake");
            break;
        }
        if (info->state == StoveState::over && info->makeInfo &&
            info->makeInfo->greensId == greensId) {
            target = stoveNode(i);
            break;
        }
    }
    showFinger(target);
}

void StoveView::showFinger(eng::Node* target) {
    removeFinger();
    if (!target) return;
    auto [node, timeline] = tools::createTimeLine(kFinger, true, false, {});
    const eng::Size size = target->getContentSize();
    // The target's anchor point in its own coordinates: a 200 by 80 button anchored at its middle
    // gives (100, 40), which then goes through world space into this view's.
    const eng::Vec2 anchor{size.width * target->getAnchorPoint().x,
                           size.height * target->getAnchorPoint().y};
    const eng::Vec2 at = convertToNodeSpace(target->convertToWorldSpace(anchor));
    node->setPosition(at.x + kFingerOffset.x, at.y + kFingerOffset.y);
    addChild(node, kFingerDepth);
    timeline->gotoFrameAndPlay(0, true);
    finger_ = node;
    fingerTarget_ = target;
}

void StoveView::removeFinger() {
    if (finger_) finger_->removeFromParent();
    finger_.reset();
    // The target is a bare pointer, so it is cleared together with the finger.
    fingerTarget_ = nullptr;
}

}  // namespace fw
