/*
 * Draws the sign-in calendar as a scrolling grid and runs the signing of one day. The step of
 * TaskDataMgr is the shared state: days up to it are stamped, and the one after it is next to
 * sign. A tap locks the buttons and sends an offer event; the outcome comes back through app
 * events, where success refreshes the manager's data and then marks the cell, and failure unlocks
 * the buttons. Marking works on the cell pointers stored by buildGrid, so the grid has to be built
 * first.
 */
#include "app/lobby/popui/RegisterLayer.h"

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/lobby/GuideTipsView.h"
#include "app/lobby/LobbyTools.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/lobby/popui/SignInEvents.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/NodeTools.h"
#include "app/widgets/SoundMng.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<RegisterLayer> registration(RegisterLayer::kPath);

constexpr const char* kDir = "popup/qiandao/";
constexpr const char* kButtonUp = "popup/qiandao/btn_qg.png";
constexpr const char* kButtonDown = "popup/qiandao/btn_qg2.png";
constexpr const char* kCashIcon = "popup/qiandao/icon_wx.png";
constexpr const char* kRedIcon = "popup/qiandao/icon_hb.png";
constexpr const char* kBadgeLayout = "popup/qiandao/Node.csb";
constexpr const char* kCashIconAni = "popup/qiandao/Node_1.csb";
constexpr const char* kRedIconAni = "popup/qiandao/Node_0.csb";
constexpr const char* kTipSound = "sound/qiandao.mp3";
constexpr const char* kTipButton = "res/yindao/btn_wzdl.png";
constexpr const char* kIconAniName = "iconAni";
constexpr const char* kBadgeName = "badge";
constexpr float kCellLeft = 131, kCellY = 100;
// Measured from the cell's top right corner: a cell of 200 by 240 gets its badge at (145, 213).
const eng::Vec2 kBadgeInset{55, 27};
constexpr float kScrollSeconds = 0.4f;
constexpr float kScrollStep = 14;
// The order inside a cell, from the bottom: icon animation at 96, badge at 97, the two stamps at
// 98 and 99, so that the stamps lie over the rest.
constexpr int kStampDepth = 98;
constexpr int kTipDepth = 9000;
const eng::Color4B kOrange{255, 140, 0, 255};
const eng::Color4B kBrown{120, 60, 20, 255};

TaskDataMgr& tasks() {
    return G::MainGame().get<TaskDataMgr>();
}

bool todaySigned() {
    return tasks().getdaytaskday();
}

// A loaded animation layout looping from its first frame; nullptr when it cannot be made.
eng::NodePtr loopingLayout(const char* file) {
    eng::NodePtr node;
    try {
        node = eng::LayoutLoader::createNode(file);
    } catch (const std::exception&) {
        return nullptr;
    }
    lobby::playFromStart(node.get(), true);
    return node;
}

void stopAtFirstFrame(eng::Node* node) {
    // A missing node or one without a timeline is passed over, so callers need not check.
    if (!node) return;
    if (auto tl = eng::Timeline::of(*node)) tl->gotoFrameAndPause(0);
}

void setBackgrounds(eng::Node& cell, const std::string& base) {
    // Each state has two pictures: the base popup/qiandao/qdk2 loads qdk2.png and qdk2_1.png.
    if (auto* bg = taskui::find<eng::ImageView>(&cell, "Image_bg")) bg->loadTexture(base + ".png");
    if (auto* bg1 = taskui::find<eng::ImageView>(&cell, "Image_bg1"))
        bg1->loadTexture(base + "_1.png");
}

}  // namespace

RegisterLayer::RegisterLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

std::optional<double> RegisterLayer::cashAmount(int day) {
    // EC_Icontemp lists the cash days and EC_Money their amounts at the same index, so the two
    // must stay in step: the day at index 2 earns EC_Money[2]. A day not listed gives nullopt and
    // is drawn as a red packet day.
    const auto it = std::find(EC_Icontemp.begin(), EC_Icontemp.end(), day);
    if (it == EC_Icontemp.end()) return std::nullopt;
    return EC_Money[static_cast<std::size_t>(it - EC_Icontemp.begin())];
}

std::optional<float> RegisterLayer::scrollPercent(int focusDay) {
    // Days up to 6 need no scrolling. Beyond that the day's row is found by rounding up, and each
    // row past the second adds 14 percent: row 5 gives 42, row 10 would give 112 and is capped at
    // 100.
    if (focusDay <= 6) return std::nullopt;
    const int row = (focusDay + kColumns - 1) / kColumns;
    return std::min(100.f, float(row - 2) * kScrollStep);
}

eng::Widget* RegisterLayer::cell(int day) const {
    // The map holds plain pointers to cells that belong to the grid's rows; a day that was not
    // built gives nullptr.
    auto it = cells_.find(day);
    return it == cells_.end() ? nullptr : it->second;
}

bool RegisterLayer::isSignInKind(const ExtensionEntryPtr& kind) const {
    // Compared by source rather than by pointer, so another object for the same entry matches too.
    // Without kind_ nothing matches.
    return kind && kind_ && kind->source == kind_->source;
}

bool RegisterLayer::isSignInRequest(const AdRequest& request) const {
    if (!kind_ || !request || !request->is_object()) return false;
    const Json extension = request->value("extension", Json());
    return extension.is_object() && eng::json::getInt(extension, "source", -1) == kind_->source;
}

void RegisterLayer::onCreate(const EventArgs&) {
    // May be null; then isSignInKind and isSignInRequest return false and the ad events are
    // ignored.
    kind_ = EC_ExtensionCfg().Adv.find("Sign");
    eng::Node* content = taskui::find(getResourceNode(), "Panel_content");
    bg_ = taskui::find(content, "Image_bg");
    close_ = taskui::find<eng::Widget>(content, "Button_close");
    exchange_ = taskui::find<eng::Widget>(bg_, "Button_duihuan");
    sign_ = taskui::find<eng::Widget>(bg_, "Panel_receive");
    frame_ = taskui::find(bg_, "FileNode_5");
    scroll_ = taskui::find<eng::ScrollView>(bg_, "ScrollView_1");
    drawCredit();
    // Hidden before drawToday, which shows Text_receive again when there is nothing to sign.
    for (const char* hidden : {"Text_receive", "image_receive", "Button_receive"})
        taskui::setShown(bg_, hidden, false);
    if (sign_) {
        sign_->setTouchEnabled(true);
        sign_->addTouchEventListener([this](eng::Node*, eng::Widget::TouchEventType type) {
            auto* picture = taskui::find<eng::Sprite>(frame_, "Sprite_1");
            // Pressing swaps in the pressed picture and moving keeps it. Both a release and a
            // cancelled touch restore the normal one, but only a release on the button signs in.
            if (type == eng::Widget::TouchEventType::BEGAN) {
                if (picture) picture->setTexture(kButtonDown);
                return;
            }
            if (type == eng::Widget::TouchEventType::MOVED) return;
            if (picture) picture->setTexture(kButtonUp);
            if (type == eng::Widget::TouchEventType::ENDED) onSignIn();
        });
    }
    taskui::onClick(close_, [this] { onClose(); });
    taskui::onClick(exchange_, [this] { onExchange(); });
    drawToday();
    buildGrid();

    // The listeners hold the screen weakly: once it is gone, me() gives nullptr and the event is
    // ignored.
    std::weak_ptr<eng::Node> weak = self();
    auto me = [weak]() -> RegisterLayer* {
        auto node = weak.lock();
        return static_cast<RegisterLayer*>(node.get());
    };
    connections.push_back(
        G::app().on(kWatchGuangGao, [me](const NetReply& reply, const AdRequest& request) {
            if (auto* v = me()) v->onWatched(reply, request);
        }));
    connections.push_back(G::app().on(kSignupRegisterData, [me](const Json& record) {
        if (auto* v = me()) v->onRegistered(record);
    }));
    connections.push_back(G::app().on(kAdFailed, [me](const ExtensionEntryPtr& kind) {
        if (auto* v = me()) v->onAdFailed(kind);
    }));
    connections.push_back(G::app().on(kReshConvert, [me] {
        if (auto* v = me()) v->drawCredit();
    }));
    connections.push_back(G::app().on(kReshBtndh, [me] {
        auto* v = me();
        // The counterpart of onExchange, which turns this button off until the event arrives.
        if (v && v->exchange_) v->exchange_->setTouchEnabled(true);
    }));
}

void RegisterLayer::drawCredit() {
    taskui::setText(bg_, "Image_5.Text_money", taskui::yuanText(tasks().phone_coin.value_or(0)));
}

void RegisterLayer::stopFrame() {
    if (sign_) sign_->setTouchEnabled(false);
    stopAtFirstFrame(frame_);
    if (frame_) frame_->setVisible(false);
}

void RegisterLayer::drawToday() {
    TaskDataMgr& t = tasks();
    // Signing is possible only while today is unsigned and getsign() is false; otherwise the
    // button is stopped and a text takes its place.
    if (!todaySigned() && !t.getsign()) {
        if (frame_) frame_->setVisible(true);
        lobby::playFromStart(frame_, true);
        if (sign_) sign_->setTouchEnabled(true);
        return;
    }
    stopFrame();
    taskui::setShown(bg_, "Text_receive", true);
    if (t.getsign()) taskui::setText(bg_, "Text_receive", kAllSigned);
}

void RegisterLayer::buildGrid() {
    auto* rowTemplate = taskui::find<eng::Widget>(bg_, "Panel_1");
    auto* cellTemplate = taskui::find<eng::Widget>(bg_, "Panelnode_1");
    // The templates stay in the layout as hidden originals. Their clones start out hidden as well,
    // which is why each one is made visible below.
    if (rowTemplate) rowTemplate->setVisible(false);
    if (cellTemplate) cellTemplate->setVisible(false);
    if (!scroll_ || !rowTemplate || !cellTemplate) return;
    scroll_->setScrollBarEnabled(false);
    const float rowHeight = rowTemplate->getContentSize().height;
    const float cellWidth = cellTemplate->getContentSize().width;
    const eng::Size view = scroll_->getContentSize();
    // At least as high as the view, so that a short grid still starts at the top edge.
    const float height = std::max(float(kRows) * rowHeight, view.height);
    scroll_->setInnerContainerSize({view.width, height});
    for (int r = 1; r <= kRows; ++r) {
        auto row = std::dynamic_pointer_cast<eng::Widget>(rowTemplate->clone());
        if (!row) continue;
        row->setName("Panel_" + std::to_string(r));
        row->setVisible(true);
        row->setAnchorPoint({0, 1});
        // With the anchor at the top left, rows run downwards from the top of the container: at
        // height 1500 and rows of 150, row 1 starts at 1500 and row 3 at 1200.
        row->setPosition(0, height - float(r - 1) * rowHeight);
        for (int c = 1; c <= kColumns; ++c) {
            auto cell = std::dynamic_pointer_cast<eng::Widget>(cellTemplate->clone());
            if (!cell) continue;
            // Days run from left to right, then down: row 1 starts with day 1, row 2 with kColumns
            // + 1.
            const int day = (r - 1) * kColumns + c;
            cell->setName("panel_node" + std::to_string(day));
            cell->setVisible(true);
            cell->setPosition(float(c - 1) * cellWidth + kCellLeft, kCellY);
            drawCell(*cell, day);
            cells_[day] = cell.get();
            row->addChild(cell);
        }
        scroll_->addChild(row);
    }
    // The day to bring into view: with step 7 it is day 8 while today is unsigned, and day 7 once
    // it is signed.
    const int focus = tasks().step + (todaySigned() ? 0 : 1);
    if (auto percent = scrollPercent(focus))
        scroll_->scrollToPercentVertical(*percent, kScrollSeconds);
}

void RegisterLayer::drawCell(eng::Widget& cell, int day) {
    const int step = tasks().step;
    taskui::setText(&cell, "Text_day", "第" + std::to_string(day) + "天");
    for (auto [stamp, depth] :
         {std::pair{"Image_yqd", kStampDepth}, {"Image_yqd1", kStampDepth + 1}}) {
        if (eng::Node* s = cell.getChildByName(stamp)) {
            // With step 4, days 1 to 4 carry the stamps and day 5 is the next to sign.
            s->setVisible(day <= step);
            s->setLocalZOrder(depth);
        }
    }
    const std::optional<double> cash = cashAmount(day);
    auto* icon = taskui::find<eng::ImageView>(&cell, "Image_tubiao");
    if (icon) icon->loadTexture(cash ? kCashIcon : kRedIcon);
    taskui::setShown(&cell, "Text_money", cash.has_value());
    taskui::setShown(&cell, "Text_num", cash.has_value());
    taskui::setShown(&cell, "Text_hb", !cash);
    if (cash) {
        auto* num = taskui::find<eng::Text>(&cell, "Text_num");
        auto* money = taskui::find<eng::Text>(&cell, "Text_money");
        if (num) num->setString(tools::plainNumber(*cash) + "元");
        // Amounts of 10 or more and fractions make a wider text, so the unit label moves to the
        // left edge of the number: 12 and 0.5 move it, 5 does not. The text must be set first,
        // since its width is used here.
        if (num && money && (*cash >= 10 || *cash != std::floor(*cash)))
            money->setPositionX(num->getPositionX() - num->getContentSize().width / 2);
        // The badge marks cash days still to come; a signed day does not get one.
        if (day > step) {
            if (eng::NodePtr badge = loopingLayout(kBadgeLayout)) {
                badge->setName(kBadgeName);
                taskui::setText(badge.get(), "Sprite_1.Text_1", kBadge);
                const eng::Size size = cell.getContentSize();
                // On the right of the day's band.
                badge->setPosition(size.width - kBadgeInset.x, size.height - kBadgeInset.y);
                cell.addChild(badge, kStampDepth - 1);
            }
        }
    }
    // Only the day that can be signed now goes on to the animation, the highlighted background and
    // the orange outline.
    if (todaySigned() || day != step + 1 || tasks().getsign()) return;
    if (eng::NodePtr ani = loopingLayout(cash ? kCashIconAni : kRedIconAni)) {
        ani->setName(kIconAniName);
        if (icon) ani->setPosition(icon->getPosition());
        cell.addChild(ani, kStampDepth - 2);
    }
    setBackgrounds(cell, std::string(kDir) + "qdk2");
    if (auto* label = taskui::find<eng::Text>(&cell, "Text_day")) label->enableOutline(kOrange, 2);
}

void RegisterLayer::setButtons(bool enabled) {
    if (close_) close_->setTouchEnabled(enabled);
    // Unlocking after a failure goes through the same test as drawToday, so it cannot revive the
    // button on a day already signed.
    if (sign_) sign_->setTouchEnabled(enabled && !todaySigned() && !tasks().getsign());
}

void RegisterLayer::onSignIn() {
    G::SoundMng().playEffect(kClickSound);
    // Locked until an outcome arrives, so that neither a second tap nor closing the screen comes
    // in between. onWatched, onRegistered and onAdFailed unlock.
    setButtons(false);
    TaskDataMgr& t = tasks();
    signing_ = t.step + 1;
    const bool cashDay = cashAmount(signing_).has_value();
    const bool first = t.step == 0;
    const int tomorrow = signing_ + 1;
    // Captures plain values and not the screen, so it can run after the screen has closed. They
    // are taken now because step moves on with the sign-in: at step 4, day 5 is being signed and
    // tomorrow is 6.
    SignOfferDone answer = [first, tomorrow](bool claimed, const Json&) {
        if (!claimed) {
            // The null record takes the failure branch of onRegistered, which unlocks the buttons.
            G::app().notify(kSignupRegisterData, Json());
        } else if (first) {
            tasks().sendRegisterSignin();
        } else if (cashAmount(tomorrow)) {
            showTomorrowTip();
        }
    };
    G::app().notify(kOpenSignInOffer, kind_, answer, first, cashDay);
}

void RegisterLayer::onWatched(const NetReply& reply, const AdRequest& request) {
    if (!isSignInRequest(request)) return;
    // The request was ours but brought no usable data: say so and let the player try again.
    if (!reply.data || !reply.data->is_object()) {
        taskui::toastFailure(reply);
        setButtons(true);
        return;
    }
    if (close_) close_->setTouchEnabled(true);
    TaskDataMgr& t = tasks();
    // The manager has to be brought up to date before markTodaySigned, which reads step and
    // getsign() from it.
    t.setdayTaskdata();
    t.addTaskPass(1);
    G::BaseDataMgr().addSevenTaskNum(SevenDayTask::kSignInKind);
    markTodaySigned();
    G::app().notify(kRefreshLobbyRedTip, EC_redType::signIn, false);
}

void RegisterLayer::onRegistered(const Json& record) {
    // Also reached when the first-day offer is not claimed, as onSignIn then sends a null record.
    if (!record.is_object()) {
        setButtons(true);
        return;
    }
    Json awards = Json::array();
    const std::pair<const char*, int> kinds[] = {{"get_red", EC_DataType::red},
                                                 {"get_cash", EC_DataType::CashRed},
                                                 {"get_phone_coin", EC_DataType::HuaFei}};
    for (const auto& [key, category] : kinds) {
        const double value = eng::json::getNumber(record, key, 0);
        // Kinds that are missing or zero are left out: a record with get_red 2 and get_cash 0
        // yields a single award.
        if (value > 0) awards.push_back({{"category", category}, {"value", value}});
    }
    // On this path the tip follows the award popup, whatever tomorrow's reward is. It captures
    // nothing, so it does not depend on this screen.
    CongratulationsView::Callback then = [](const EventArgs&) { showTomorrowTip(); };
    // A popup that cannot be created only costs the display; the day is still marked below.
    if (ViewPtr popup =
            G::app().createView(CongratulationsView::kPath, EventArgs::of(awards, then, kind_))) {
        addChild(popup, kPopupDepth);
        popup->showView();
    }
    if (close_) close_->setTouchEnabled(true);
    tasks().setdayTaskdata();
    markTodaySigned();
    G::BaseDataMgr().addSevenTaskNum(SevenDayTask::kSignInKind);
    G::app().notify(kRefreshLobbyRedTip, EC_redType::signIn, false);
}

void RegisterLayer::onAdFailed(const ExtensionEntryPtr& kind) {
    if (isSignInKind(kind)) setButtons(true);
}

void RegisterLayer::markTodaySigned() {
    TaskDataMgr& t = tasks();
    // step must already include today's sign-in here, otherwise the previous day's cell would be
    // marked.
    if (eng::Widget* today = cell(t.step)) {
        if (eng::Node* ani = today->getChildByName(kIconAniName)) {
            stopAtFirstFrame(ani);
            ani->removeFromParent();
        }
        if (eng::Node* badge = today->getChildByName(kBadgeName)) badge->removeFromParent();
        taskui::setShown(today, "Image_yqd", true);
        taskui::setShown(today, "Image_yqd1", true);
        setBackgrounds(*today, std::string(kDir) + "qdk1");
        if (auto* label = taskui::find<eng::Text>(today, "Text_day"))
            label->enableOutline(kBrown, 2);
    }
    stopFrame();
    taskui::setShown(bg_, "image_receive", true);
    // Normally the received picture is enough. When the whole calendar is signed, the closing text
    // replaces it.
    if (!t.getsign()) return;
    taskui::setText(bg_, "Text_receive", kAllSigned);
    taskui::setShown(bg_, "Text_receive", true);
    taskui::setShown(bg_, "image_receive", false);
}

std::shared_ptr<GuideTipsView> RegisterLayer::makeTomorrowTip() {
    GuideTipsView::Params p;
    p.type = 4;
    p.mode = GuideTipsView::BLOCK_AND_GRAY;
    p.des = kTomorrowTip;
    // Gives nullptr when the view cannot be made or is of another type; showTomorrowTip then shows
    // nothing and plays no sound.
    auto tip = std::dynamic_pointer_cast<GuideTipsView>(
        G::app().createView(GuideTipsView::kPath, EventArgs::of(p)));
    if (tip) tip->setTexture(kTipButton);
    return tip;
}

void RegisterLayer::showTomorrowTip() {
    // The tip is added to the running scene and not to this screen, so it can appear and stay
    // after the screen has closed.
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    auto tip = makeTomorrowTip();
    if (!tip) return;
    G::SoundMng().playEffect(kTipSound);
    tip->setPosition(tools::screenCentre());
    scene->addChild(tip, kTipDepth);
}

void RegisterLayer::onExchange() {
    // Blocks repeated taps until kReshBtndh turns the button on again.
    if (exchange_) exchange_->setTouchEnabled(false);
    G::app().notify(kOpenQddh);
}

void RegisterLayer::onClose() {
    // Emptied before the call, so that the callback runs once even if it leads back into onClose.
    if (auto done = std::exchange(onClose_, nullptr)) done();
    // The lobby's red dot is asked for only if today is still unsigned.
    G::app().notify(kRefreshLobbyRedTip, EC_redType::signIn, !todaySigned());
    closeView();
}

}  // namespace fw
