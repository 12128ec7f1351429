/*
 * Shows the progress towards the final prize and handles its withdrawal. onCreate asks the server
 * for the state, onInfo parses it into prize_ and draws it, and tixian checks prize_ through
 * conditionOf before it sends a withdrawal, whose answer goes to onWithdrawn. prize_ is the one
 * state they share, so what the player may do follows the last answer rather than a fresh query.
 * Replies reach the view through a weak pointer and are dropped once it is gone.
 */
#include "app/lobby/popui/finalGoal.h"

#include <cmath>

#include "G.h"
#include "app/cash/Money.h"
#include "app/lobby/GuideTipsView.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/network/NetClient.h"
#include "app/network/cmd.h"
#include "app/tools/MessageBox.h"
#include "app/tools/NodeTools.h"
#include "app/widgets/SoundMng.h"
#include "engine/scene/Actions.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<finalGoal> registration(finalGoal::kPath);

using eng::Json;
using Self = std::weak_ptr<eng::Node>;

constexpr double kDaySeconds = 86400;
constexpr float kHelpFontSize = 26.f;

// Gives the view behind a weak pointer, or null when it has gone.
constexpr auto alive = &eng::aliveAs<finalGoal>;

void toast(const std::string& text) {
    G::app().showFadeOnTop(text);
}

std::string number(std::int64_t n) {
    return std::to_string(n);
}

// The text of a failed socket request: the server's error, or the connection's.
std::string failureOf(const NetReply& reply) {
    // A server error code wins; without one the text comes from the socket state, or from the
    // reply's own code if there is none.
    if (auto code = reply.errCode()) return cmd::err(*code);
    return cmd::socket(reply.socket.value_or(reply.code));
}

}  // namespace

finalGoal::Fraction finalGoal::Fraction::of(const Json& r) {
    return {money::field(r, "molecule"), money::field(r, "denominator")};
}

finalGoal::Prize finalGoal::Prize::of(const Json& r) {
    Prize p;
    const Json rate = r.value("rate_info", Json::object());
    // Clamped to 0..kFull, so the bar cannot leave its range and the test for a full prize works
    // on a bounded value.
    p.progress = std::min(kFull, std::max<std::int64_t>(0, money::field(rate, "denominator")));
    // The record's layout always carries the amount; zero (or a missing field) is none named.
    if (const std::int64_t amount = money::field(r, "draw_amount"); amount > 0) p.amount = amount;
    // Without this field the level keeps its default instead of being overwritten.
    if (r.contains("level_condition"))
        p.level = static_cast<int>(Fraction::of(r["level_condition"]).denominator);
    p.videos = Fraction::of(r.value("video_condition", Json::object()));
    p.logins = Fraction::of(r.value("login_condition", Json::object()));
    p.draws = Fraction::of(r.value("draw_info", Json::object()));
    const Json have = r.value("withdraw_have", Json(false));
    // The field may be a boolean or a number, and any number but zero counts as withdrawn. A
    // missing one counts as not withdrawn.
    p.withdrawnToday = have.is_boolean() ? have.get<bool>() : money::whole(have) != 0;
    return p;
}

std::string finalGoal::progressText(std::int64_t progress) {
    // A share, not money: the hundredths of a per cent are rounded.
    const std::int64_t hundredths = (progress + 50) / 100;
    return "当前进度:" + money::fixed(hundredths, 2) + "%";
}

std::optional<std::string> finalGoal::conditionOf(const Prize& p, int level) {
    // Returns the first thing that stands in the way, so the order decides which message the
    // player sees; no value means the withdrawal may go ahead. With 3 of 5 videos watched, the
    // text asks for 2 more.
    if (p.progress < kFull) return std::string("进度满100%可提现");
    if (!p.videos.met())
        return "再观看" + number(p.videos.denominator - p.videos.molecule) + "个视频可提现";
    if (!p.logins.met())
        return "再登陆" + number(p.logins.denominator - p.logins.molecule) + "天可提现";
    if (level < p.level) return "个人等级达到" + number(p.level) + "级可提现";
    // The sense is reversed here: a met draw count means that all withdrawals are used up, so it
    // blocks.
    if (p.draws.met()) return std::string("提现次数已满");
    if (p.withdrawnToday) return std::string("今日已提现,请明日再来");
    return std::nullopt;
}

std::string finalGoal::helpText() {
    // The figures in this text are fixed and do not follow the server's answer, so a change of the
    // rules needs an edit here.
    return "(1)终极大奖是《Quorlbeck》将广告收益回馈给玩家的奖励，玩家参与游戏中的挑战即可获得"
           "大奖进度，进度达到100%即可领取；\n"
           "(2)每天前10次完成挑战，每次都会获得一个高额进度的幸运道具；\n"
           "(3)新玩家前三天登录游戏可以获得大量进度；\n"
           "(4)进度达到100及以上时，即可提现大奖金额；\n"
           "(5)大奖每天可提现一次，最多可连续提现30天。";
}

finalGoal::finalGoal(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("tixian", [this](const HandlerCall&) { tixian(); });
    handle("help", [this](const HandlerCall&) { help(); });
    handle("closeUI", [this](const HandlerCall&) { closeUI(); });
}

eng::Node* finalGoal::find(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByPath(path) : nullptr;
}

void finalGoal::onCreate(const EventArgs& args) {
    const Json first = args.json(0);
    if (first.is_boolean() && first.get<bool>()) {
        LocalSettings& local = G::LocalData();
        const double last = local.getIsPopFinalTime();
        const double now = G::BaseDataMgr().getServerTime();
        const auto day = [](double t) { return std::floor(t / kDaySeconds); };
        // Compares day numbers of server time, not elapsed hours: 86399 and 86400 lie a second
        // apart but on days 0 and 1, so the tip is due. It must be worked out before the new time
        // overwrites the old.
        tipDue_ = last <= 0 || day(last) != day(now);
        // Stored at opening, before the answer is known, so the day's tip counts as used even if
        // progress turns out full and none is shown.
        local.setIsPopFinalTime(now);
        local.save();
    }
    if (auto* bar = dynamic_cast<eng::LoadingBar*>(find("Image_1.Slider_1"))) {
        bar->setTouchEnabled(false);
        bar->setPercent(kBarFloor);
    }
    // The amount stays blank until the server names it.
    if (auto* t = dynamic_cast<eng::Text*>(find("Image_1.txt_num"))) t->setString("");
    Self weak = weak_from_this();
    G::NetClient().SendData("ultimate", "get_info", Json::object(), [weak](const NetReply& reply) {
        if (auto* v = alive(weak)) v->onInfo(reply);
    });
}

void finalGoal::onInfo(const NetReply& reply) {
    if (reply.data && reply.data->is_object()) {
        prize_ = Prize::of(*reply.data);
        if (auto* t = dynamic_cast<eng::Text*>(find("Image_1.txt_num")))
            t->setString(prize_.amount ? money::fenShort(*prize_.amount) + "元" : "");
        if (auto* t = dynamic_cast<eng::Text*>(find("Image_1.txt_jindu")))
            t->setString(progressText(prize_.progress));
        // The stamp and the withdraw button exclude each other: once all draws are used, the stamp
        // replaces the button.
        const bool allDrawn = prize_.draws.met();
        if (eng::Node* stamp = find("Image_1.sprite_ytx")) stamp->setVisible(allDrawn);
        if (eng::Node* button = find("Image_1.Button_1_1")) button->setVisible(!allDrawn);
    }
    // Runs after a failed answer too, with prize_ as it was. The bar starts at kBarFloor, so half
    // the progress fills the floor plus half of kBarSpan.
    const float target =
        kBarFloor + kBarSpan * static_cast<float>(prize_.progress) / static_cast<float>(kFull);
    if (auto* bar = dynamic_cast<eng::LoadingBar*>(find("Image_1.Slider_1")))
        tools::runFadeProgress(*bar, target, kBarSeconds);
    if (prize_.progress < kFull && tipDue_) showTip();
}

void finalGoal::showTip() {
    G::SoundMng().playEffect(kSound);
    GuideTipsView::Params params;
    params.type = 1;
    params.mode = GuideTipsView::BLOCK;
    params.des = kTipText;
    ViewPtr view = G::app().createView(GuideTipsView::kPath, EventArgs::of(params));
    if (!view) return;
    addChild(view, ORDER_POPUP);
    // Held weakly for onExitTransitionStart, because the timer below may remove the tip first.
    tip_ = view;
    // The action belongs to the tip, so a strong pointer in it would make the tip keep itself
    // alive.
    std::weak_ptr<eng::Node> weak = view;
    view->runAction(
        eng::Sequence::create({eng::DelayTime::create(kTipSeconds), eng::CallFunc::create([weak] {
                                   if (auto t = weak.lock()) t->removeFromParent();
                               })}));
}

void finalGoal::tixian() {
    // The conditions come first, so a tap that fails one still gets its reason while a request is
    // running; otherwise a second tap is ignored silently.
    if (auto why = conditionOf(prize_, G::BaseDataMgr().getLevel())) return toast(*why);
    // One withdrawal in flight; its answer decides.
    if (withdrawing_) return;
    withdrawing_ = true;
    Self weak = weak_from_this();
    G::NetClient().SendData("ultimate", "getFinal", Json::object(), [weak](const NetReply& r) {
        if (auto* v = alive(weak)) v->onWithdrawn(r);
    });
}

void finalGoal::onWithdrawn(const NetReply& reply) {
    // Cleared before the outcome is looked at, so the player can try again after a failure.
    withdrawing_ = false;
    if (!reply.data || !reply.data->is_object()) return toast(failureOf(reply));
    const Json rst = reply.data->value("rst", Json::object());
    // An answer can arrive and still be a refusal: a non-zero err shows the server's own text, or
    // a general one if that is empty.
    if (money::field(rst, "err") != 0) {
        const std::string why = eng::json::getString(rst, "err_dec");
        return toast(why.empty() ? std::string("提现失败") : why);
    }
    // Paid: today's withdrawal is done.
    prize_.withdrawnToday = true;
    toast("提现成功!");
}

void finalGoal::help() {
    MessageBox::show([](std::optional<bool>) { return false; }, nullptr, helpText(), {}, BtnOkay,
                     kHelpFontSize);
}

void finalGoal::closeUI() {
    // Emptied before the call, so closing twice runs the callback once.
    if (auto cb = std::exchange(onClosed_, {})) cb();
    closeView();
}

void finalGoal::onExitTransitionStart() {
    // The tip may still be waiting for its timer when the screen leaves, so it is taken down here.
    if (auto t = tip_.lock()) t->removeFromParent();
}

}  // namespace fw
