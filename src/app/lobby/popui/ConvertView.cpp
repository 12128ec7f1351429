/*
 * Draws the exchange popup from TaskDataMgr and sends its exchanges. The view keeps no copy of the
 * balance, price or number, so drawBalance() and drawPhone() can run again whenever that data
 * changes. The three rows share one handler, which locks them, checks number, balance and level,
 * and sends the request; a reply with result 0 books the price off the local balance. Binding is
 * asked for by event, and kChangePhoneState later redraws the phone line.
 */
#include "app/lobby/popui/ConvertView.h"

#include "G.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/lobby/popui/SignInEvents.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/PopupAnimation.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<ConvertView> registration(ConvertView::kPath);

// The trailing dot belongs to the path, since child names are appended directly: row 2 gives
// "Panel_contentdh.Image_node2.Button_duihuan".
constexpr const char* kPanel = "Panel_contentdh.";
constexpr int kExchanged = 0;

TaskDataMgr& tasks() {
    return G::MainGame().get<TaskDataMgr>();
}

std::string exchangeButton(int row) {
    return std::string(kPanel) + "Image_node" + std::to_string(row) + ".Button_duihuan";
}

}  // namespace

ConvertView::ConvertView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

eng::Widget* ConvertView::widget(const std::string& path) const {
    return taskui::find<eng::Widget>(getResourceNode(), std::string(kPanel) + path);
}

void ConvertView::onCreate(const EventArgs&) {
    drawBalance();
    for (int row = 1; row <= kRows; ++row) {
        const std::string line = std::string(kPanel) + "Image_node" + std::to_string(row);
        taskui::setText(getResourceNode(), line + ".Text_moneynum",
                        taskui::yuanText(tasks().needphinecoin));
        if (eng::Widget* b = taskui::find<eng::Widget>(getResourceNode(), exchangeButton(row))) {
            b->setTag(row);
            taskui::onClick(b, [this] { onExchange(); });
        }
    }
    taskui::onClick(widget("Button_bind"), [this] { onBind(); });
    taskui::onClick(widget("Button_change"), [this] { onChange(); });
    taskui::onClick(widget("Button_dhclose"), [this] { onClose(); });
    if (eng::Widget* line = widget("Image_19")) {
        line->setTouchEnabled(true);
        // The line acts as a second bind button while no number is bound. The number is read at
        // the touch, so the listener can stay in place after a binding.
        line->addTouchEventListener([this](eng::Node*, eng::Widget::TouchEventType type) {
            if (type == eng::Widget::TouchEventType::ENDED && tasks().phonenum <= 0) onBind();
        });
    }
    drawPhone();
    // The listener holds the view weakly: a notification that arrives after the view is gone finds
    // nothing to lock and does nothing.
    std::weak_ptr<eng::Node> weak = self();
    connections.push_back(G::app().on(kChangePhoneState, [weak] {
        if (auto node = weak.lock()) static_cast<ConvertView&>(*node).drawPhone();
    }));
}

void ConvertView::onEnterTransitionFinish() {
    if (auto backdrop = tools::viewScaleAction(this, {}, 1)) backdrop->setOpacity(kBackdropOpacity);
}

void ConvertView::drawBalance() {
    // A balance that is not set yet is drawn as zero.
    taskui::setText(getResourceNode(), std::string(kPanel) + "Image_12.Text_money",
                    taskui::yuanText(tasks().phone_coin.value_or(0)));
}

void ConvertView::drawPhone() {
    const std::int64_t number = tasks().phonenum;
    const bool bound = number > 0;
    taskui::setText(getResourceNode(), std::string(kPanel) + "Image_19.Text_2",
                    bound ? std::to_string(number) : std::string(kNoPhone));
    // One of the two buttons is shown and touchable at a time. This also lifts the touch lock that
    // onBind() and onChange() leave behind.
    for (auto [path, shown] : {std::pair{"Button_bind", !bound}, {"Button_change", bound}}) {
        if (eng::Widget* b = widget(path)) {
            b->setVisible(shown);
            b->setTouchEnabled(shown);
        }
    }
}

// The rows lock together because they spend the same balance; a tap on another row during a
// request would be checked against credit not yet booked off.
void ConvertView::setExchanging(bool busy) {
    for (int row = 1; row <= kRows; ++row) {
        if (eng::Widget* b = taskui::find<eng::Widget>(getResourceNode(), exchangeButton(row)))
            b->setTouchEnabled(!busy);
    }
}

void ConvertView::onExchange() {
    setExchanging(true);
    TaskDataMgr& t = tasks();
    std::string refusal;
    // The first failing check gives the message. A balance equal to the price passes.
    if (t.phonenum <= 0) {
        refusal = kBindFirst;
    } else if (t.phone_coin.value_or(0) < t.needphinecoin) {
        refusal = kShort;
    } else if (G::BaseDataMgr().getLevel() < t.needleve) {
        refusal = "个人等级达到" + std::to_string(t.needleve) + "级可兑换";
    }
    if (!refusal.empty()) {
        G::app().showFadeOnTop(refusal);
        setExchanging(false);
        return;
    }
    // The reply may come after the popup closed. The balance is booked all the same, and just the
    // drawing and unlocking depend on the view.
    std::weak_ptr<eng::Node> weak = self();
    t.sendCoinAward([weak](const NetReply& reply) {
        auto node = weak.lock();
        auto* view = static_cast<ConvertView*>(node.get());
        if (!reply.data) {
            // A reply without a "result" reads as -1 and so falls to the failure message.
            taskui::toastFailure(reply);
        } else if (eng::json::getInt(*reply.data, "result", -1) == kExchanged) {
            TaskDataMgr& mgr = tasks();
            // The price is taken off here, not read from the reply: a balance of 500 at a price of
            // 200 becomes 300. It must precede drawBalance() and the event, so that both see the
            // new value.
            mgr.phone_coin = mgr.phone_coin.value_or(0) - mgr.needphinecoin;
            G::app().showFadeOnTop(kDone);
            if (view) view->drawBalance();
            G::app().notify(kReshConvert);
        } else {
            G::app().showFadeOnTop(kFailed);
        }
        if (view) view->setExchanging(false);
    });
}

void ConvertView::onBind() {
    // Stays locked until drawPhone() runs, so repeated taps do not ask for the binding popup
    // again.
    if (eng::Widget* b = widget("Button_bind")) b->setTouchEnabled(false);
    G::app().notify(kOpenBind, kBindNew);
}

void ConvertView::onChange() {
    eng::Widget* b = widget("Button_change");
    if (b) b->setTouchEnabled(false);
    // A refused change opens no binding popup, so the button is unlocked here at once.
    if (tasks().changenum >= 1) {
        if (b) b->setTouchEnabled(true);
        G::app().notify(kOpenPopNotice, kOnceADay, false, {});
        return;
    }
    G::app().notify(kOpenBind, kBindChange);
}

void ConvertView::onClose() {
    // The callback is taken out of the member before it runs, so a second close cannot call it
    // again.
    if (auto done = std::exchange(onClose_, nullptr)) done();
    G::app().notify(kReshBtndh);
    closeView();
}

}  // namespace fw
