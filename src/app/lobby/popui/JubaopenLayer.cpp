/*
 * Shows savings that are either still being saved or ready to collect, and switches between the
 * two as replies arrive. onCreate subscribes, draws neutral values and asks for the record;
 * onRecord then picks the state. A completed tap on the receive button sends a collect request
 * after the video check. onCollected credits the amount, returns to the saving state and starts
 * the reward flight, whose end leads through the tip to the count-up in collectFinished. The
 * record lives in TaskDataMgr, while haveRecord_, collecting_ and countdown_ decide which steps
 * may run.
 */
#include "app/lobby/popui/JubaopenLayer.h"

#include <cmath>
#include <cstdio>

#include "G.h"
#include "app/lobby/GuideTipsView.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/CashPopupTools.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/ServerClock.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/NodeHelpers.h"
#include "app/tools/NodeTools.h"
#include "app/tools/RewardFlight.h"
#include "app/tools/Utilities.h"
#include "app/widgets/RichTextFormat.h"
#include "app/widgets/SoundMng.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"
#include "mvc/Toast.h"

namespace fw {

namespace {

const RegisterView<JubaopenLayer> registration(JubaopenLayer::kPath);

constexpr double kMillion = 1000000;
constexpr double kCentUnits = 100;
constexpr float kTextSize = 30;
constexpr float kTextLine = 40;
constexpr float kCountUp = 0.5f;
constexpr int kTextDepth = 5;

using Phase = eng::Widget::TouchEventType;

TaskDataMgr& tasks() {
    return G::MainGame().get<TaskDataMgr>();
}

// Accepts a number or a numeric string; a missing key, another type or unreadable text gives 0. A
// record without last_save_cash therefore reads as having nothing to collect.
double numberOf(const eng::Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return 0;
    const eng::Json& v = record[key];
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return tools::toNumber(v.get<std::string>()).value_or(0);
    return 0;
}

using eng::setText;

// closed has to run on each path, also when there is no scene or no view, because collectFinished
// relies on it to enable the close button again.
void openGuideTip(double amount, std::function<void()> closed) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) {
        closed();
        return;
    }
    GuideTipsView::Params params;
    params.type = GuideTipsView::kRewardType;
    params.mode = GuideTipsView::BLOCK_AND_GRAY_CLOSE;
    params.des = amount;
    params.closeCallBack = [closed](bool) { closed(); };
    ViewPtr tip = G::app().createView(GuideTipsView::kPath, EventArgs::of(params));
    if (!tip) {
        closed();
        return;
    }
    tip->setPosition(tools::screenCentre());
    scene->addChild(tip);
}

// The layout's placeholder is hidden and only lends its position and parent. Without one the
// result is null, which is why showTexts tests both texts.
std::shared_ptr<RichTextFormat> richText(eng::Node* placeholder, float width, const char* markup) {
    if (!placeholder || !placeholder->getParent()) return nullptr;
    placeholder->setVisible(false);
    auto text = RichTextFormat::create(kTextSize, width, std::nullopt, kTextLine, std::nullopt,
                                       eng::Color3B{0, 0, 0});
    text->setData(markup);
    text->setAnchorPoint({0.5f, 0.5f});
    text->setPosition(placeholder->getPosition());
    placeholder->getParent()->addChild(text, kTextDepth);
    return text;
}

}  // namespace

JubaopenLayer::JubaopenLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    links_.openTip = openGuideTip;
    handle("onClose", [this](const HandlerCall&) { onClose(); });
    handle("onReceive", [this](const HandlerCall& c) {
        if (c.state) onReceive(*c.state);
    });
    handle("onTomorrow", [this](const HandlerCall&) { onTomorrow(); });
}

std::string JubaopenLayer::amountText(double amount) {
    // 2500000 is divided to 2.5 and marked as millions, while exactly 1000000 still goes out as a
    // plain number.
    if (amount > kMillion) return "+" + tools::plainNumber(amount / kMillion) + "百万+";
    return "+" + tools::plainNumber(amount);
}

std::string JubaopenLayer::yuanLabel(double amount) {
    // 100 units make 0.01 yuan, so 99 gets the "less than" text and 100 is the first amount to be
    // converted.
    if (amount < kCentUnits) return "小于0.01元";
    return "约" + cashpopup::yuanText(amount) + "元";
}

std::string JubaopenLayer::countdownText(double serverTime) {
    // At 23:00:00, 82800 seconds of the day have passed and 3600 remain, giving "01:00:00". At
    // midnight the difference is a whole day, which the remainder below turns into 0, so the text
    // reads "00:00:00" and not "24:00:00".
    const auto left = static_cast<long long>(ServerClock::kDaySeconds -
                                             std::floor(ServerClock::secondsOfDay(serverTime)));
    const long long s = left % static_cast<long long>(ServerClock::kDaySeconds);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

eng::Node* JubaopenLayer::part(const char* path) const {
    eng::Node* ui = getResourceNode();
    return ui ? ui->getChildByPath(path) : nullptr;
}

eng::Widget* JubaopenLayer::button(const char* name) const {
    eng::Node* node = part("Node_1");
    return node ? dynamic_cast<eng::Widget*>(node->getChildByName(name)) : nullptr;
}

void JubaopenLayer::onCreate(const EventArgs& /*args*/) {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    const auto self = [weak]() -> JubaopenLayer* {
        auto v = weak.lock();
        return v ? static_cast<JubaopenLayer*>(v.get()) : nullptr;
    };
    connections.push_back(G::app().on(kUpdateJubaopenData, [self](const eng::Json& record) {
        if (auto* v = self()) v->onRecord(record);
    }));
    connections.push_back(G::app().on(kReceiveJubaopenData, [self](const eng::Json& reply) {
        if (auto* v = self()) v->onCollected(reply);
    }));
    connections.push_back(G::app().on(kPassTime, [self] {
        if (auto* v = self()) v->onPassTime();
    }));

    LocalSettings& local = G::LocalData();
    // The saved counter stops the voice after EC_Voicenum openings. The effect's handle is kept in
    // TaskDataMgr, where onClose finds it to stop the sound.
    const int played = local.getIsPopFenghong();
    if (played < EC_Voicenum) {
        tasks().jubaopeng = G::SoundMng().playEffect(kVoice);
        local.setIsPopFenghong(played + 1);
        local.save();
    }
    cashpopup::runOwnTimeline(getResourceNode(), kLayout);

    // Neutral values fill the wait for onRecord; the countdown and Button_3 stay hidden because
    // the state is not known yet.
    setText(part("Node_1.Text_1"), "00:00:00");
    if (eng::Node* c = part("Node_1.Text_1")) c->setVisible(false);
    if (eng::Widget* b = button("Button_3")) b->setVisible(false);
    setText(part("Node_1.Text_num"), "+0");
    setText(part("Node_1.Image_3.Text_money"), "约0.01元");
    savingText_ = richText(part("Node_1.Image_explainnext"),
                           part("Node_1.Image_explainnext")
                               ? part("Node_1.Image_explainnext")->getContentSize().width
                               : 0,
                           kSavingText);
    collectText_ = richText(part("Node_1.Image_explain"),
                            eng::Director::getInstance()->getVisibleSize().width, kCollectText);
    showTexts(false);
    countdown_ = false;
    // Asked last, when the listeners and texts are in place, so that even an immediate reply is
    // shown.
    tasks().getJubaopenDate();
}

void JubaopenLayer::setAmounts(double amount) {
    setText(part("Node_1.Text_num"), amountText(amount));
    setText(part("Node_1.Image_3.Text_money"), yuanLabel(amount));
}

void JubaopenLayer::showTexts(bool saving) {
    if (savingText_) savingText_->setVisible(saving);
    if (collectText_) collectText_->setVisible(!saving);
}

void JubaopenLayer::showCountdown() {
    if (eng::Node* c = part("Node_1.Text_1")) {
        c->setVisible(true);
        // Worked out afresh from the server time on each call, so a missed tick does not shift the
        // countdown.
        setText(c, countdownText(G::BaseDataMgr().getServerTime()));
    }
}

void JubaopenLayer::toSaving(double amount) {
    countdown_ = true;
    showCountdown();
    setAmounts(amount);
    showTexts(true);
    if (eng::Widget* b = button("Button_3")) b->setVisible(true);
    if (eng::Widget* b = button("Button_Receive")) {
        // The receive button is made untouchable as well as hidden; onRecord and a failed collect
        // undo both together.
        b->setVisible(false);
        b->setTouchEnabled(false);
    }
}

void JubaopenLayer::onRecord(const eng::Json& record) {
    haveRecord_ = true;
    const double last = numberOf(record, "last_save_cash");
    // A non-zero last_save_cash is the amount to collect and takes precedence: save_cash is then
    // not shown.
    if (last == 0) {
        toSaving(numberOf(record, "save_cash"));
    } else {
        countdown_ = false;
        if (eng::Widget* b = button("Button_3")) b->setVisible(false);
        if (eng::Widget* b = button("Button_Receive")) {
            b->setVisible(true);
            b->setTouchEnabled(true);
        }
        cashpopup::loop(getResourceNode(), "animation1");
        setAmounts(last);
        showTexts(false);
    }
    if (eng::Widget* b = button("Button_close")) b->setTouchEnabled(true);
}

// A press starts animation2, and a cancelled or finished one goes back to animation1. Only a touch
// that reaches ENDED goes on to the collect.
void JubaopenLayer::onReceive(int phase) {
    switch (static_cast<Phase>(phase)) {
        case Phase::BEGAN:
            cashpopup::loop(getResourceNode(), "animation2");
            return;
        case Phase::CANCELED:
            cashpopup::loop(getResourceNode(), "animation1");
            return;
        case Phase::ENDED:
            break;
        default:
            return;
    }
    cashpopup::loop(getResourceNode(), "animation1");
    tools::playPressButtonSound();
    // A collect needs a record and no request under way. collecting_ stays set until onCollected
    // clears it, so repeated taps send one request.
    if (!haveRecord_ || collecting_) return;
    const double need = numberOf(tasks().jubaopenData, "need_video");
    const double watched = G::BaseDataMgr().todayWatchVideoAcc;
    if (need > watched) {
        eng::Scene* scene = G::app().getRunningScene();
        // While a toast is on screen, further taps add no other.
        if (scene && scene->getChildByTag(Toast::kTag)) return;
        char buf[128];
        // With 5 videos needed and 3 watched, the number put into the message is 2. snprintf cuts
        // off what does not fit into buf.
        std::snprintf(buf, sizeof buf, kFewVideos, static_cast<int>(need - watched));
        G::app().showFadeOnTop(std::string(buf));
        return;
    }
    for (const char* name : {"Button_Receive", "Button_close"}) {
        if (eng::Widget* b = button(name)) b->setTouchEnabled(false);
    }
    collecting_ = true;
    tasks().sendJubaopenReceive();
}

void JubaopenLayer::onTomorrow() {
    tools::playPressButtonSound();
    G::app().showFadeOnTop(std::string(kTomorrow));
}

void JubaopenLayer::onCollected(const eng::Json& reply) {
    // Only the answer to this screen's own collect counts: a second or stray answer must
    // never credit the savings again.
    if (!collecting_) return;
    collecting_ = false;
    if (eng::Widget* b = button("Button_close")) b->setTouchEnabled(false);
    // An empty or non-object reply counts as a failed collect: both buttons come back and the
    // record is left alone, so the player can try again.
    if (!reply.is_object() || reply.empty()) {
        if (eng::Widget* b = button("Button_close")) b->setTouchEnabled(true);
        showTexts(false);
        if (eng::Widget* b = button("Button_Receive")) {
            b->setVisible(true);
            b->setTouchEnabled(true);
        }
        return;
    }
    const double got = numberOf(reply, "get_save_cash");
    const double today = numberOf(reply, "today_save_cash");
    eng::Json& record = tasks().jubaopenData;
    if (!record.is_object()) record = eng::Json::object();
    // The shared record is brought in line with the collect: a last_save_cash of 0 is what
    // onRecord reads as the saving state. The display starts from 0, since collectFinished counts
    // up to today's amount after the flight.
    record["save_cash"] = today;
    record["last_save_cash"] = 0;
    toSaving(0);

    BaseDataMgr& base = G::BaseDataMgr();
    base.addRedEnvelopes(got);
    tools::BonusFlight flight;
    flight.uitype = EC_wPoskey::yB;
    flight.num = got;
    flight.endpos = base.getWorldPos(EC_wPoskey::yB);
    flight.isMove = true;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // If the view is gone when the flight ends, the piggy bank is still told to refresh; otherwise
    // collectFinished sees to it.
    flight.callfunc = [weak, today] {
        if (auto self = weak.lock()) {
            static_cast<JubaopenLayer&>(*self).collectFinished(today);
        } else {
            G::app().notify(kRefreshPiggyBank);
        }
    };
    tools::onLimitedTimeBonusLayer(flight);
}

void JubaopenLayer::collectFinished(double today) {
    // Runs when the tip closes, or at once when today is not above 0 or no tip opener is set. The
    // refresh is sent before the view is checked, so it goes out even if the view has gone
    // meanwhile.
    const auto done = [weak = weak_from_this(), today] {
        G::app().notify(kRefreshPiggyBank);
        auto self = weak.lock();
        if (!self) return;
        auto& view = static_cast<JubaopenLayer&>(*self);
        if (eng::Widget* b = view.button("Button_close")) b->setTouchEnabled(true);
        if (today <= 0) return;
        // Counts from 0 to today's amount with a duration of kCountUp. The figure is floored to
        // show whole units, while the yuan text takes the unrounded value. The callback returns
        // true only when the view is gone.
        tools::numberGO(view.part("Node_1.Text_num"), 0, today, kCountUp,
                        [weak](double v, std::optional<bool>) {
                            auto s = weak.lock();
                            if (!s) return true;
                            auto& layer = static_cast<JubaopenLayer&>(*s);
                            setText(layer.part("Node_1.Text_num"),
                                    "+" + tools::plainNumber(std::floor(v)));
                            setText(layer.part("Node_1.Image_3.Text_money"), yuanLabel(v));
                            return false;
                        });
    };
    if (today > 0 && links_.openTip) {
        links_.openTip(today, done);
    } else {
        done();
    }
}

void JubaopenLayer::onPassTime() {
    if (countdown_) showCountdown();
}

void JubaopenLayer::onClose() {
    tools::playPressButtonSound();
    // Taking the callback out before the call makes it run once at most, even if it leads back
    // into onClose.
    if (auto cb = std::exchange(onClosed_, {})) cb();
    TaskDataMgr& t = tasks();
    // The voice from onCreate may still be playing. Resetting the handle keeps a later close from
    // stopping the same effect again.
    if (t.jubaopeng) {
        G::SoundMng().stopEffect(t.jubaopeng);
        t.jubaopeng.reset();
    }
    closeView();
}

}  // namespace fw
