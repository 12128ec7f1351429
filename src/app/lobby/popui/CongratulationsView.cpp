/*
 * Shows up to five won awards in a row laid out for their number, and settles them in two stages.
 * Opening reads the arguments, may start a half-screen advert, fills the row and credits points
 * and phone credit at once. Closing either adds red envelopes and gold to the balances directly or
 * hands a list of flying rewards to the reward layer, together with the work to do afterwards.
 * paid_ keeps the closing stage from crediting or flying the awards, and with AppStoreReview set
 * the popup only answers its callback.
 */
#include "app/lobby/popui/CongratulationsView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "G.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/public/AwardBook.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/NodeHelpers.h"
#include "app/tools/ccfix.h"
#include "app/widgets/SoundMng.h"
#include "config/NetConfig.h"
#include "engine/base/Clock.h"
#include "engine/base/ErrorTrap.h"
#include "engine/scene/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

namespace cat = EC_DataType;
namespace kind = EC_wPoskey;

const RegisterView<CongratulationsView> registration(CongratulationsView::kPath);

// Ordered by number of awards: the row used is kRows[size - 1], so three awards take Node_three.
// The length of this table is also the limit on awards shown.
constexpr const char* kRows[] = {"Node_4.Node_single", "Node_4.Node_double", "Node_4.Node_three",
                                 "Node_4.Node_four", "Node_4.Node_five"};
constexpr const char* kOkPath = "plank.hongbaobi.Sprite_10.btnOK";
constexpr const char* kClosePath = "plank.btnClose";
constexpr const char* kDrawPath = "Node_1.txBg";
constexpr float kAdvertFade = 0.3f;
constexpr float kButtonDelay = 0.5f;
constexpr float kButtonFade = 2.f;
constexpr float kBarDelay = 0.4f;
constexpr float kBarRun = 0.5f;

BaseDataMgr& base() {
    return G::MainGame().get<BaseDataMgr>();
}

// Gives a bare file name, to which iconPath() adds kIconDir; the gift pictures come with their
// full path. nullptr sends the caller on to the gifts.
const char* iconOf(int category) {
    switch (category) {
        case cat::red:
        case cat::XianJin:
            return "icon_hb.png";
        case cat::CashRed:
            return "icon_xj.png";
        case cat::CRed:
            return "icon_cjjd.png";
        case cat::JiFen:
            return "icon_jf.png";
        case cat::HuaFei:
            return "icon_hfq.png";
        default:
            return nullptr;
    }
}

// The pictures of the gifts a mail brings: the estate's money and the farm's props.
const char* giftIcon(int category) {
    switch (category) {
        case cat::LimitFruit_WF:
            return "animations/gongxihuode/img_fenhongzhong_1.png";
        case cat::LimitFruit_TS:
            return "animations/gongxihuode/img_fenhongzhong_2.png";
        case cat::LimitFruit_MJ:
            return "animations/gongxihuode/img_fenhongzhong_3.png";
        case cat::LimitFruit_QC:
            return "animations/gongxihuode/img_fenhongzhong_4.png";
        case cat::MANOR_Red:
            return "public/gongxi_yqhongbao.png";
        case cat::Water:
            return "public/gongxi_shuidi.png";
        case cat::RapidWaterDrop:
            return "public/gongxi_shuidiS.png";
        case cat::Fertilizer:
            return "public/gongxi_feiliao.png";
        case cat::SeniorFertilizer:
            return "public/gongxi_feiliaoS.png";
        case cat::Herbicide:
            return "public/gongxi_chucao.png";
        case cat::Insecticide:
            return "public/gongxi_chuchong.png";
        default:
            return nullptr;
    }
}

// An empty result means no picture is known for the category, and the caller then leaves the
// layout's own picture in place.
std::string iconPath(int category) {
    if (const char* own = iconOf(category)) return std::string(CongratulationsView::kIconDir) + own;
    const char* gift = giftIcon(category);
    return gift ? gift : "";
}

// The estate's money kinds, counted in 1/10000 yuan.
bool estateMoney(int category) {
    // The comparison needs the LimitFruit kinds to stay numbered from WF to QC without a foreign
    // category between them, which would be shown as money.
    return category == cat::MANOR_Red ||
           (category >= cat::LimitFruit_WF && category <= cat::LimitFruit_QC);
}

// Percent text with two decimals, cut, and the full-width percent sign.
std::string percentText(double percent) {
    // Cutting instead of rounding keeps 99.999 at 99.99, so a full 100.00 is not shown before it
    // is reached.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f％", std::trunc(percent * 100) / 100);
    return buf;
}

// Numbers may arrive as text; text that is no number, and values of other types, count as 0.
double numberOf(const eng::Json& j) {
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) return tools::toNumber(j.get<std::string>()).value_or(0);
    return 0;
}

// Openers may pass a ready vector or a JSON array of objects. Array elements that are no objects
// are skipped, and an argument of neither form gives an empty list, which showAmounts() reports as
// bad data.
std::vector<CongratulationsView::AwardEntry> awardsOf(const EventArgs& args) {
    std::vector<CongratulationsView::AwardEntry> out;
    if (const auto* list = args.get<std::vector<CongratulationsView::AwardEntry>>(0)) return *list;
    const eng::Json j = args.json(0);
    if (!j.is_array()) return out;
    for (const auto& e : j) {
        if (!e.is_object()) continue;
        out.push_back({static_cast<int>(numberOf(e.value("category", eng::Json()))),
                       numberOf(e.value("value", eng::Json()))});
    }
    return out;
}

eng::Json adDataOf(const EventArgs& args, std::size_t i) {
    // The data may come behind a shared pointer or as plain JSON; a null pointer becomes null
    // JSON, which the readers of adData_ check for.
    if (const auto* p = args.get<std::shared_ptr<eng::Json>>(i)) return *p ? **p : eng::Json();
    return args.json(i);
}

// The cash-draw record's maximum; 0 while no record is held.
double drawMax() {
    return eng::json::getNumber(base().getCashDrawData(), "max_progress");
}

// The cash-draw record's percent for a progress; 0 without a maximum. The progress part
// stops at 100; the amount of a row says what the award is worth, also beyond.
double drawPercent(double progress, bool capped = true) {
    // With a maximum of 200, a progress of 250 gives 100 when capped and 125 when not.
    const double max = drawMax();
    if (max <= 0) return 0;
    const double percent = progress / max * 100;
    return capped ? std::min(100.0, percent) : percent;
}

// The amount a row shows after its "+".
std::string amountText(const CongratulationsView::AwardEntry& e) {
    switch (e.category) {
        case cat::XianJin:
        case cat::CashRed:
        case cat::HuaFei:
            return cashpopup::yuanText(e.value) + "元";
        case cat::CRed:
            return percentText(drawPercent(e.value, false));
        case cat::Water:
            return tools::formateWeightStr(e.value);
        default:
            // The estate's kinds are tested by range here instead of each having a case of its
            // own.
            if (estateMoney(e.category)) return cashpopup::yuanText(e.value) + "元";
            return tools::plainNumber(e.value);
    }
}

using eng::setText;

}  // namespace

CongratulationsView::CongratulationsView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    NotShowAds = true;
    handle("onClose", [this](const HandlerCall& c) { onClose(c.sender); });
    handle("setInfo", [this](const HandlerCall& c) {
        const eng::Json w = c.args.json(0);
        // A boolean counts as itself and a missing value as false, but another non-null value
        // counts as true, even 0.
        setInfo(w.is_boolean() ? w.get<bool>() : !w.is_null());
    });
}

// The arguments are the awards (0), the callback (1), the closing variant (3), the video's data
// (4) and whether the awards are already paid (5).
void CongratulationsView::onCreate(const EventArgs& args) {
    const auto awards = awardsOf(args);
    for (const auto& e : awards) {
        // The pool share is kept aside for awardsPaid(), which adds it to the red-envelope
        // amounts. With several such entries the last one counts.
        if (e.category == cat::BaoChi) baoChi_ = e.value;
    }
    adData_ = adDataOf(args, 4);
    const eng::Json paid = args.json(5);
    paid_ = paid.is_boolean() && paid.get<bool>();
    G::app().notify(kDeletepopCongratulations);
    if (const auto* cb = args.get<Callback>(1)) callback_ = *cb;
    // The callback is already stored at this point because showView() still has to answer it; the
    // layout stays unprepared and nothing is credited.
    if (G::NetConfig().AppStoreReview) {
        inert_ = true;
        return;
    }
    awards_ = awards;
    const eng::Json var = args.json(3);
    // Without a number the variant is -1, which closes with the reward flight.
    var_ = var.is_number() ? var.get<int>() : -1;
    // This has to come before the advert step, since it locks the OK button that runHalfAdvert()
    // then unlocks.
    prepareLayout();
    runHalfAdvert();
    showAmounts();
    eng::Node* plank = getResourceNode()->getChildByPath("plank.hongbaobi");
    cashpopup::playThenLoop(plank);
    // Both buttons stay invisible for half a second and then fade in over two seconds. Opacity
    // does not decide touch: the close button can be pressed from the start.
    for (const char* path : {kOkPath, kClosePath}) {
        if (eng::Node* b = getResourceNode()->getChildByPath(path)) {
            b->setOpacity(0);
            b->runAction(eng::Sequence::create(
                {eng::DelayTime::create(kButtonDelay), eng::FadeIn::create(kButtonFade)}));
        }
    }
}

eng::Widget* CongratulationsView::okButton() const {
    eng::Node* ui = getResourceNode();
    return ui ? dynamic_cast<eng::Widget*>(ui->getChildByPath(kOkPath)) : nullptr;
}

void CongratulationsView::prepareLayout() {
    eng::Node* ui = getResourceNode();
    if (!ui) return;
    if (eng::Node* advert = ui->getChildByName("advert")) advert->setVisible(false);
    if (eng::Widget* ok = okButton()) {
        ok->setOpacity(0);
        ok->setTouchEnabled(false);
    }
    if (auto* close = dynamic_cast<eng::Widget*>(ui->getChildByPath(kClosePath)))
        close->setTouchEnabled(true);
    G::SoundMng().playEffect(kSound);
    if (eng::Node* draw = ui->getChildByPath(kDrawPath)) draw->setVisible(false);
}

// When no advert may show, or playInner() reports true, the OK button is unlocked at once.
// Otherwise the native advert starts and OK accepts touches only after its 0.3 second fade.
void CongratulationsView::runHalfAdvert() {
    eng::Widget* ok = okButton();
    if (!adverts_.canShow() || adverts_.playInner()) {
        if (ok) ok->setTouchEnabled(true);
        return;
    }
    halfAdvert_ = true;
    adverts_.playNative();
    if (!ok) return;
    // The action belongs to the button, so a strong pointer inside it would make the button hold
    // itself.
    std::weak_ptr<eng::Node> weak = ok->self();
    ok->runAction(
        eng::Sequence::create({eng::FadeIn::create(kAdvertFade), eng::CallFunc::create([weak] {
                                   if (auto b = std::dynamic_pointer_cast<eng::Widget>(weak.lock()))
                                       b->setTouchEnabled(true);
                               })}));
}

void CongratulationsView::onExitTransitionStart() {
    // Closes the native advert only if this popup started it, and clears the flag so a repeated
    // exit does not close it again.
    if (halfAdvert_) {
        adverts_.closeNative();
        halfAdvert_ = false;
    }
}

void CongratulationsView::showAmounts() {
    eng::Node* ui = getResourceNode();
    // An empty list, or one longer than the table of rows, has no layout to go to; returning here
    // also skips the credits made at opening.
    if (awards_.empty() || awards_.size() > std::size(kRows)) {
        G::app().showFadeOnTop(kBadData);
        return;
    }
    eng::Node* row = ui->getChildByPath(kRows[awards_.size() - 1]);
    for (const char* path : kRows) {
        // The rows share one place in the layout, so all but the chosen one are hidden.
        if (eng::Node* n = ui->getChildByPath(path)) n->setVisible(n == row);
    }
    for (std::size_t k = 0; k < awards_.size(); ++k) {
        const AwardEntry& e = awards_[k];
        // Cells are named from 1: the first award goes to "img1".
        eng::Node* cell = row ? row->getChildByName("img" + std::to_string(k + 1)) : nullptr;
        if (cell) {
            const std::string icon = iconPath(e.category);
            if (!icon.empty()) {
                for (const char* bg : {"bg1", "bg2"}) {
                    if (auto* img = dynamic_cast<eng::ImageView*>(cell->getChildByName(bg)))
                        img->loadTexture(icon);
                }
            }
        }
        // Done outside the cell check, so an award is credited even when the layout has no cell
        // for it.
        creditAtOpening(e);
        if (cell) setText(cell->getChildByName("num"), "+" + amountText(e));
    }
    const bool draws = std::any_of(awards_.begin(), awards_.end(),
                                   [](const AwardEntry& e) { return e.category == cat::CRed; });
    // Without a maximum the draw amounts above came out as 0.00, so the record is fetched and they
    // are written again.
    if (draws && drawMax() <= 0) askDrawRecord();
}

// Picks the row by the same rule as showAmounts(), for the later redraw, and gives nullptr where
// that method reported bad data.
eng::Node* CongratulationsView::amountRow() const {
    eng::Node* ui = getResourceNode();
    if (!ui || awards_.empty() || awards_.size() > std::size(kRows)) return nullptr;
    return ui->getChildByPath(kRows[awards_.size() - 1]);
}

// No cash-draw record is held (only the cash lucky draw fetches one): the popup asks for it,
// so that a draw-progress award shows what it is worth of a draw.
void CongratulationsView::askDrawRecord() {
    if (!G::hasFrame()) return;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    G::NetClient().SendData("lucky_draw", "info", eng::Json::object(), [weak](const NetReply& r) {
        // A record that arrived in the meantime is kept, not overwritten by this reply.
        if (!r.data || !r.data->is_object() || drawMax() > 0) return;
        base().setCashDrawData(*r.data);
        // The record is stored even if the popup has closed by now; only the redraw needs the
        // view.
        if (auto self = weak.lock()) static_cast<CongratulationsView&>(*self).redrawDraws();
    });
}

// Rewrites the draw-progress cells only. Running showAmounts() again would add the points and the
// phone credit a second time.
void CongratulationsView::redrawDraws() {
    eng::Node* row = amountRow();
    for (std::size_t k = 0; row && k < awards_.size(); ++k) {
        if (awards_[k].category != cat::CRed) continue;
        if (eng::Node* cell = row->getChildByName("img" + std::to_string(k + 1)))
            setText(cell->getChildByName("num"), "+" + amountText(awards_[k]));
    }
    showDrawProgress();
}

// Points and phone credit are booked here, not at closing. A draw-progress award only gets its bar
// shown now; closeWithFlight() moves the record itself forward.
void CongratulationsView::creditAtOpening(const AwardEntry& e) {
    switch (e.category) {
        case cat::CRed:
            showDrawProgress();
            break;
        case cat::JiFen:
            base().todayPassScore += e.value;
            break;
        case cat::HuaFei: {
            auto& tasks = G::MainGame().get<TaskDataMgr>();
            // The phone credit may not be known yet, in which case it starts from 0.
            tasks.phone_coin = tasks.phone_coin.value_or(0) + e.value;
            G::app().notify(kReshConvert);
            break;
        }
        default:
            break;
    }
}

void CongratulationsView::showDrawProgress() {
    eng::Node* part = getResourceNode()->getChildByPath(kDrawPath);
    if (!part) return;
    part->setVisible(true);
    const eng::Json& record = base().getCashDrawData();
    double progress = eng::json::getNumber(record, "cur_progress");
    // The progress sent with the video's data goes before the held record, which does not contain
    // this award yet.
    if (adData_.is_object() && adData_.contains("cur_lucky_progress"))
        progress = numberOf(adData_["cur_lucky_progress"]);
    const double percent = drawPercent(progress);
    if (percent >= 100) {
        if (eng::Node* light = part->getChildByPath("btnTx.FileNode_1"))
            cashpopup::loop(light, "animation0");
    }
    auto* bar = dynamic_cast<eng::LoadingBar*>(part->getChildByPath("jdbg.LoadingBar"));
    eng::Node* label = part->getChildByPath("jdbg.per");
    // Label and bar start at zero, wait 0.4 seconds and then climb to the percent within half a
    // second.
    setText(label, percentText(0));
    if (bar) bar->setPercent(0);
    std::weak_ptr<eng::Node> weak = part->self();
    part->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kBarDelay), eng::CallFunc::create([weak, percent] {
             auto node = weak.lock();
             if (!node) return;
             tools::numberGO(
                 node.get(), 0, percent, kBarRun, [weak](double v, std::optional<bool>) {
                     auto n = weak.lock();
                     if (!n) return true;
                     // Bar and label get the same cut value, so they agree at every step: 33.339
                     // becomes 33.33 in both.
                     const double cut = std::trunc(v * 100) / 100;
                     if (auto* b =
                             dynamic_cast<eng::LoadingBar*>(n->getChildByPath("jdbg.LoadingBar")))
                         b->setPercent(static_cast<float>(cut));
                     setText(n->getChildByPath("jdbg.per"), percentText(cut));
                     return false;
                 });
         })}));
}

void CongratulationsView::onEnterTransitionFinish() {
    ViewBase::onEnterTransitionFinish();
    // An inert popup closes itself in showView(), so it gets no backdrop.
    if (!inert_) cashpopup::putBackdrop(*this);
}

void CongratulationsView::showView() {
    if (!G::NetConfig().AppStoreReview) {
        ViewBase::showView();
        return;
    }
    // With AppStoreReview set the popup is never presented: it closes at once and answers true, so
    // the opener's flow goes on. The view is kept alive and the callback copied because closing
    // may release the view.
    auto keep = shared_from_this();
    Callback cb = callback_;
    closeView();
    if (cb) cb(EventArgs::of(true));
}

// Reads award.savecoin from the video's data; a missing level on the way gives 0.
double CongratulationsView::saveCoin() const {
    if (!adData_.is_object()) return 0;
    const auto award = adData_.find("award");
    if (award == adData_.end() || !award->is_object()) return 0;
    return numberOf(award->value("savecoin", eng::Json()));
}

FlyAwardList CongratulationsView::flyList() const {
    // An award that is already paid must not be credited again by the flight, so the list is
    // empty.
    return paid_ ? FlyAwardList{} : awardsPaid();
}

FlyAwardList CongratulationsView::awardsPaid() const {
    FlyAwardList out;
    const double save = saveCoin();
    const auto add = [&out](int uiType, double count, bool isWX = false) {
        FlyAwardItem item;
        item.uiType = uiType;
        item.count = count;
        item.isWX = isWX;
        out.push_back(std::move(item));
    };
    for (const AwardEntry& e : awards_) {
        // The red-envelope entries carry the video's savings and the pool share with them.
        const bool envelope = e.category == cat::red || e.category == cat::XianJin;
        // The savings are taken out of the envelope because they fly separately to the piggy bank.
        // An envelope of 500 with savings of 100 and a pool share of 50 flies as 450, followed by
        // 100 for the piggy bank.
        const double count = envelope ? e.value - save + baoChi_.value_or(0) : e.value;
        const auto balance = awards::balanceOfCategory(e.category);
        // A category without a balance has nowhere to fly, and flying phone credit would repeat
        // what creditAtOpening() has booked.
        if (e.category == cat::HuaFei || !balance) continue;  // phone credit: at opening
        if (const auto flyKind = awards::flyKindOf(*balance))
            add(*flyKind, count, e.category == cat::XianJin);
    }
    if (save > 0) add(kind::piggyBank, save);
    return out;
}

void CongratulationsView::callBack(bool isGet, bool isWatched) const {
    if (callback_) callback_(EventArgs::of(isGet, isWatched));
}

void CongratulationsView::onClose(eng::Widget* sender) {
    const double now = eng::clock().wall();
    // A second tap within kCloseGuard seconds is dropped, so the awards are not settled twice. The
    // first close has no earlier time and passes.
    if (lastClose_ && now - *lastClose_ <= kCloseGuard) return;
    lastClose_ = now;
    if (auto* b = dynamic_cast<eng::Widget*>(sender)) b->setTouchEnabled(false);
    // Variants 0 and 2 settle without a flight; every other value, including the default -1, flies
    // the rewards.
    if (var_ == 0 || var_ == 2) {
        closeDirect();
    } else {
        closeWithFlight();
    }
}

// Only red envelopes and gold are added here, and neither when the awards are already paid. The
// balances change before the refresh is announced, so listeners read the new amounts.
void CongratulationsView::closeDirect() {
    auto keep = shared_from_this();
    for (const AwardEntry& e : awards_) {
        if (paid_) break;
        if (e.category == cat::red) base().addRedEnvelopes(e.value);
        if (e.category == cat::coin) base().addGoldCoin(e.value);
    }
    G::app().notify(kRefreshRedEnvelopes);
    closeView();
    // Runs after the view has closed, which is why keep must hold the object until the end of the
    // method.
    eng::guarded("reward popup callback", [this] { callBack(isGet_, isWatched_); });
}

void CongratulationsView::closeWithFlight() {
    auto keep = shared_from_this();
    // The follow-up may run when the popup is gone, so it takes copies of the draw values, the
    // callback and the flags instead of a pointer to the view.
    std::vector<double> draws;
    for (const AwardEntry& e : awards_) {
        if (e.category == cat::CRed) draws.push_back(e.value);
    }
    std::optional<double> lucky;
    if (adData_.is_object() && adData_.contains("cur_lucky_progress"))
        lucky = numberOf(adData_["cur_lucky_progress"]);
    auto after = [draws, lucky, cb = callback_, isGet = isGet_, isWatched = isWatched_] {
        for (double value : draws) {
            eng::Json record = base().getCashDrawData();
            if (!record.is_object()) continue;  // no draw record is held: nothing to advance
            const double cur = eng::json::getNumber(record, "cur_progress");
            // The progress from the video's data is a total and replaces the old value; without it
            // each award is added. From 30, awards of 5 and 10 lead to 45, while a total of 42
            // gives 42 however many awards there are.
            record["cur_progress"] = lucky ? *lucky : cur + value;
            base().setCashDrawData(record);
        }
        if (cb) cb(EventArgs::of(isGet, isWatched));
    };
    // The list is built before the view closes, as it reads the members. When already paid it is
    // empty, but the call below is still made because it carries the follow-up.
    FlyAwardList list = flyList();
    closeView();
    tools::onLimitedTimeLayer(std::move(list), std::move(after));
}

}  // namespace fw
