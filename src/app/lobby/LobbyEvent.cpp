/*
 * Joins the lobby scene to its buttons and to the application's events. table maps the layout's
 * handler names to popups, while createEventListener subscribes the scene to requests for popups
 * and farm calls and to changes its display must follow, then asks for the sign-in state. Many
 * requests carry a completion callback; these pass through a helper that gives a declined answer
 * when the popup cannot be made, so the opener is not left waiting. Rules that need more than
 * opening a screen, such as the daily reset, the offline award and the surprise draw, have
 * functions of their own.
 */
#include "app/lobby/LobbyEvent.h"

#include <cmath>
#include <vector>

#include "G.h"
#include "app/cash/CashEvents.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyFrame.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/LobbyTools.h"
#include "app/lobby/popui/LuckBalloonRedPack.h"
#include "app/lobby/popui/LuckSlotView.h"
#include "app/lobby/popui/MiniGameEvents.h"
#include "app/lobby/popui/OfferEvents.h"
#include "app/lobby/popui/PassRoundView.h"
#include "app/lobby/popui/PersonalEvents.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/lobby/popui/SignInEvents.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/network/WebGlobals.h"
#include "app/public/Enumerations.h"
#include "app/tools/MessageBox.h"
#include "app/tools/RewardFlight.h"
#include "app/tools/ToolEvents.h"
#include "app/widgets/SoundMng.h"
#include "config/NetConfig.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"

namespace fw::LobbyEvent {

namespace {

constexpr double kDaySeconds = 86400;
using Call = ViewBase::HandlerCall;

// An unchecked cast: the handler table may be given to a NewLobbyScene only.
NewLobbyScene& lobbyOf(ViewBase& v) {
    return static_cast<NewLobbyScene&>(v);
}

// An entry handler that opens a screen without arguments.
ViewBase::Handler opens(const char* path) {
    // The handler keeps the pointer, not a copy of the text, so the path must be a constant that
    // lives as long as the table.
    return [path](ViewBase& v, const Call&) { lobbyOf(v).openPopup(path); };
}

void onInviteFriends(NewLobbyScene& scene) {
    // The channel is optional; a missing one leads to the manor, as does any channel other than
    // the invite one.
    const auto channel = G::WebGlobals().packChannelID;
    scene.openPopup(channel && *channel == kInviteChannel ? kInviteFriend : kManor);
}

// The withdrawal screen; the flag (true from "openRed") keeps the interstitial away.
void onRed(NewLobbyScene& scene, const EventArgs& flag) {
    scene.openPopup(kWithdraw, flag);
}

void onGoldCoin() {
    // Goes over the bus rather than straight to openPopup, so it takes the same route as other
    // requests for this popup, with an empty callback.
    G::app().notify(kOpenOneNodeView, Json{{"index", 1}}, {});
}

void onsurprised(NewLobbyScene& scene) {
    // The button opens the popup directly, without the draw, the open flag or the advert check
    // that surprised applies.
    scene.openPopup(kSurprise);
}

// Opens a popup that answers its opener; when it cannot be made the opener hears `declined`.
template <class Declined>
void openAnswering(NewLobbyScene& scene, const char* path, const EventArgs& args,
                   Declined declined) {
    // `declined` runs before this returns and is not kept, which is why callers may capture their
    // callbacks by reference.
    if (!scene.openPopup(path, args)) declined();
}

// ---- the rules

void offlineView(NewLobbyScene& scene, const std::function<void()>& closed) {
    BaseDataMgr& base = G::BaseDataMgr();
    const double away = base.getLeaveTime();
    // An absence below the threshold gets no popup, but the opener still hears that it is over;
    // one exactly at the threshold gets the popup. On the short path the leave time is kept.
    if (away < G::NetConfig().offlineAwardTime) {
        if (closed) closed();
        return;
    }
    EventArgs popupArgs = EventArgs::of(away);
    // Pushed only when present, so the popup receives one argument or two and never an empty
    // function.
    if (closed) popupArgs.push(closed);
    openAnswering(scene, kOffline, popupArgs, [&closed] {
        if (closed) closed();
    });
    // Reset even when the popup could not be made, so the same absence is not offered a second
    // time.
    base.setLeaveTime(0);
}

void surprised(NewLobbyScene& scene) {
    // The draw covers 1 to 100 inclusive, so the chance is a percentage: with 30, the draws 1 to
    // 30 go on and 31 to 100 stop here.
    if (eng::random().range(1, 100) > kSurpriseChance) return;
    LobbyFrame* frame = G::MainGame().lobbyFrame.get();
    if (!frame || frame->isOpenSurpriseView) return;
    // Without the link function no advert check is made and the popup may open.
    if (scene.links().canWatchAds && !scene.links().canWatchAds(EC_UiType::surprised)) return;
    // The flag is set only when the popup opened: a popup that never came would never
    // clear it again.
    if (scene.openPopup(kSurprise)) frame->isOpenSurpriseView = true;
}

void onceADay() {
    LocalSettings& local = G::LocalData();
    TaskDataMgr& tasks = G::MainGame().get<TaskDataMgr>();
    const double last = local.getIsPopGonggaoTime();
    const double now = G::BaseDataMgr().getServerTime();
    // Numbers the days by whole multiples of 86400 seconds: 172799 falls in day 1 and 172800 in
    // day 2. Two times are compared by day, not by distance, so one second can be enough for a new
    // day.
    const auto day = [](double t) { return std::floor(t / kDaySeconds); };
    // A stored time of 0 or less counts as never stored.
    const bool due = last <= 0 || day(now) != day(last);
    // Stored on each call, due or not, so a further call on the same day finds nothing due.
    local.setIsPopGonggaoTime(now);
    local.save();
    // The tasks may already have been refreshed today by another route; then neither they nor the
    // two counters are reset again.
    if (!due || day(tasks.taskreshtime) == day(now)) return;
    tasks.refreshTaskdata();
    local.setIsPopTixian(0);
    local.setIsPopFenghong(0);
    // The first save ran before these two values were set, so they need one of their own.
    local.save();
}

void popNotice(const std::string& text, bool advert, const std::function<void()>& done) {
    // A static field read apart from the arguments of show, so it is set first. The withdrawal
    // text turns it on even when the caller did not ask for an advert.
    MessageBox::advState = advert || text == kWithdrawDone;
    MessageBox::show(
        [done](std::optional<bool> choice) {
            // `done` runs only on a confirmed choice; a box closed without a choice, or refused,
            // leaves it uncalled.
            if (!choice || !*choice) return true;
            if (done) done();
            return false;
        },
        nullptr, text, {}, BtnOkay);
}

void deleteCongratulations() {
    eng::Scene* scene = G::app().getRunningScene();
    if (!scene) return;
    for (const auto& child : scene->getChildren()) {
        if (child->getTag() == kCongratulationTag) {
            scene->removeChild(child.get());
            // Removing a child changes the list being walked, so the loop must end here; one call
            // removes at most one popup.
            return;
        }
    }
}

// The congratulation popup with its arguments, shown; the opener hears it declined (not
// claimed, not watched) when it cannot be made.
ViewPtr congratulate(NewLobbyScene& scene, const EventArgs& popupArgs, const PopupCallback& end) {
    ViewPtr view = scene.openPopup(kCongratulations, popupArgs);
    // The null result also tells the caller to leave out further calls on the view.
    if (!view) {
        if (end) end(EventArgs::of(false, false));
        return nullptr;
    }
    view->showView();
    return view;
}

void openCongratulations(NewLobbyScene& scene, const Json& awards, const PopupCallback& end,
                         const Json& extension, int var, const Json& adData, bool paid) {
    ViewPtr view =
        congratulate(scene, EventArgs::of(awards, end, extension, var, adData, paid), end);
    // Comes after showView, and only for a popup that offers the function; a declined popup has
    // already answered through `end`.
    if (view && view->hasEventFunc("setInfo")) view->callEventFunc("setInfo", EventArgs::of(true));
}

void freeRedPackAward(NewLobbyScene& scene, const Json& value, const ExtensionEntryPtr& entry,
                      const Json& /*startPos*/, const AwardEnd& end, int var) {
    // The popup takes a list of awards, so the single amount is wrapped in a list of one.
    const Json award = Json::array({Json{{"category", kCategoryRed}, {"value", value}}});
    // Only the first result is handed on. A popup that cannot be made answers (false, false), so
    // `end` receives false.
    PopupCallback handOn = [end](const EventArgs& results) {
        if (end) end(results.json(0));
    };
    congratulate(scene, EventArgs::of(award, handOn, entry, var), handOn);
}

// The round result; its opener hears whether the award was taken, false when declined.
void passRound(NewLobbyScene& scene, bool isWin, const ExtensionEntryPtr& extension,
               const Json& extraArg1, const Json& extraArg2, const RoundEnd& end, int var) {
    // A missing extra becomes the number 0, so the award holds no null.
    PassRoundView::Award award{isWin, extension, extraArg1.is_null() ? Json(0) : extraArg1,
                               extraArg2.is_null() ? Json(0) : extraArg2};
    PopupCallback handOn = [end](const EventArgs& results) {
        const Json isGet = results.json(0);
        // Only a true boolean counts as taken; a missing result or another type reads as false,
        // the same answer as a declined popup.
        if (end) end(isGet.is_boolean() && isGet.get<bool>());
    };
    openAnswering(scene, PassRoundView::kPath, EventArgs::of(award, handOn, var), [&end] {
        if (end) end(false);
    });
}

void smashEggsAward(NewLobbyScene& scene, const Json& info, const Json& /*winLog*/,
                    const Json& adData) {
    const double count = eng::json::getNumber(info, "count");
    const double count1 = eng::json::getNumber(info, "count1");
    Json award = Json::array();
    // Amounts of zero or less get no entry: count 5 with count1 0 shows a single kCategoryBaoChi
    // award of 5.
    if (count > 0) award.push_back({{"category", kCategoryBaoChi}, {"value", count}});
    if (count1 > 0) award.push_back({{"category", kCategoryRed}, {"value", count1}});
    if (award.empty()) return;  // a play that won nothing has nothing to show
    // This event has no opener to answer, so the popup gets a callback that does nothing.
    PopupCallback nothing = [](const EventArgs&) {};
    congratulate(scene, EventArgs::of(award, nothing, nullptr, 1, adData), nothing);
}

void speedUp(NewLobbyScene& scene, const char* farmCall) {
    // The cast gives null for a missing layer as well as for one that is no view, and the function
    // is looked up by name, so a farm without it is passed over.
    if (auto* game = dynamic_cast<ViewBase*>(scene.gameLayer); game && game->hasEventFunc(farmCall))
        game->callEventFunc(farmCall);
    // The sound follows after 0.3 seconds whether or not the farm took the call.
    lobby::delayCall(scene, 0.3f, [] { G::SoundMng().playEffect(kSpeedSound); });
}

// Does nothing when the layer is missing, is no view or lacks the named function.
void farmCall(NewLobbyScene& scene, const char* name) {
    if (auto* game = dynamic_cast<ViewBase*>(scene.gameLayer); game && game->hasEventFunc(name))
        game->callEventFunc(name);
}

void playFishAni(NewLobbyScene& scene, bool locked) {
    eng::Node* pond = scene.FileNode_bg ? scene.FileNode_bg->getChildByName("FileNode_1") : nullptr;
    lobby::playNamed(pond, locked ? "animation0" : "animation1", true);
}

void openPlantView(NewLobbyScene& scene, int kind, const std::optional<int>& plantId) {
    // Opening the shop counts as a guide step, so the guide is told before the popup is requested;
    // outside the guide the event is not sent.
    if (scene.links().isGuide && scene.links().isGuide()) G::app().notify(kRefreshGuide);
    EventArgs args = EventArgs::of(kind);
    // An absent id is left out of the arguments instead of being sent as a null.
    if (plantId) args.push(*plantId);
    scene.openPopup(kGoldShop, args);
}

// ---- the sign-in family: the grid and the exchange open on the server's fresh state

void openWithSignInfo(NewLobbyScene& scene, const char* path, std::function<void()> declined) {
    // The answer may come after the lobby has gone, so the request must not hold the scene.
    std::weak_ptr<eng::Node> weak = scene.weak_from_this();
    G::MainGame().get<TaskDataMgr>().requestSignInfo([weak, path, declined](bool ok) {
        auto self = weak.lock();
        // The tests run left to right: a failed request or a vanished scene never reaches
        // openPopup. All three failures, the popup that cannot be made included, end in
        // `declined`.
        if (!ok || !self || !static_cast<NewLobbyScene&>(*self).openPopup(path)) {
            if (declined) declined();
        }
    });
}

// The seven-day task's own binding popup, in change mode when its record holds a number.
void openSevenDayBinding(NewLobbyScene& scene) {
    const auto& tab = G::BaseDataMgr().sevenTaskTab;
    const Json number = tab ? tab->record.value("phone_num", Json()) : Json();
    // The number may be stored as text or as a number. An empty text, "0", 0 and a missing entry
    // all mean unbound, and the popup then opens without its change argument.
    const bool bound = (number.is_string() && !number.get<std::string>().empty() &&
                        number.get<std::string>() != "0") ||
                       (number.is_number() && number.get<double>() > 0);
    scene.openPopup(kSevenDayBind, bound ? EventArgs::of(true) : EventArgs{});
}

void openBinding(NewLobbyScene& scene, int kind) {
    // The seven-day kind leaves here and sends no event on failure; the other kinds announce a
    // state of 0 when their popup cannot be made.
    if (kind == kBindSevenDay) return openSevenDayBinding(scene);
    // The exchange's bind and change buttons react again on "changePhoneState".
    openAnswering(scene, kBindPhone, EventArgs::of(kind),
                  [] { G::app().notify(kChangePhoneState, 0); });
}

void openSignInOffer(NewLobbyScene& scene, const ExtensionEntryPtr& kind, const SignOfferDone& done,
                     bool first, bool cashDay) {
    // A failure is told twice: first to the opener's callback with false and a null value, then to
    // the bus with the offer's kind.
    openAnswering(scene, kSignInOffer, EventArgs::of(kind, done, first, cashDay), [&] {
        if (done) done(false, Json());
        G::app().notify(kAdFailed, kind);
    });
}

// The sign-in state when the lobby is built and at each new day.
void refreshSignIn() {
    TaskDataMgr& tasks = G::MainGame().get<TaskDataMgr>();
    // The reset comes before the request, so that the answer fills a cleared state and is not
    // wiped by it.
    tasks.resetSignDay();
    tasks.requestSignInfo();
}

// ---- the bus

// Subscribes a handler of the scene to an event; it runs while the scene exists.
template <class... Ps, class F>
void hear(NewLobbyScene& scene, const Event<Ps...>& event, F handle) {
    // The scene must already be owned by a shared pointer: from within its constructor this would
    // be empty and no handler would ever run.
    std::weak_ptr<eng::Node> weak = scene.weak_from_this();
    // The scene keeps the connection, and the lock inside covers an event that arrives when the
    // scene is already gone. The handler gets the scene as its first argument, so it need not
    // capture it.
    scene.connections.push_back(G::app().on(event, [weak, handle](const Ps&... values) {
        if (auto self = weak.lock()) handle(static_cast<NewLobbyScene&>(*self), values...);
    }));
}

// The requests for popups and farm calls.
void hearRequests(NewLobbyScene& scene) {
    using S = NewLobbyScene;
    hear(scene, kOpenPopNotice,
         [](S&, const std::string& text, bool advert, const std::function<void()>& done) {
             popNotice(text, advert, done);
         });
    hear(scene, kOpenOtherNotice,
         [](S& s, const Json& lines) { s.openPopup(kPopNotice, EventArgs::of(lines)); });
    hear(scene, kOpenGiftView, [](S& s, const GiftDone& done) {
        // The declined answer has to match each callback's own shape: false here, and false
        // followed by zeros, a second false or null values in the three requests below.
        openAnswering(s, kGift, EventArgs::of(done), [&done] {
            if (done) done(false);
        });
    });
    hear(scene, kOpenChangEGiftView, [](S& s, const FairyGiftDone& done) {
        openAnswering(s, kFairyGift, EventArgs::of(done), [&done] {
            if (done) done(false, 0, 0);
        });
    });
    hear(scene, kOpenAllupSpeed, [](S& s, const Json& request, const SpeedOfferDone& done) {
        openAnswering(s, kUpSpeed, EventArgs::of(request, done), [&done] {
            if (done) done(false, false);
        });
    });
    hear(scene, kOpenOneNodeView, [](S& s, const Json& request, const OneNodeDone& done) {
        openAnswering(s, kOneNode, EventArgs::of(request, done), [&done] {
            if (done) done(false, Json(), Json());
        });
    });
    hear(scene, kOpenPlantView, openPlantView);
    hear(scene, kOpenCangKu, [](S& s) { s.openPopup(kWarehouse); });
    hear(scene, kOpenRed, [](S& s) { onRed(s, EventArgs::of(true)); });
    hear(scene, kOpenDailyBonus, [](S& s) { s.openPopup(kDailyBonus); });
    // The withdrawal activity's collection tab leads to the fruit market.
    hear(scene, kGoFruitMarket, [](S& s) { s.openPopup(kFruitMarket); });
    // The promotion's invite button leads where the lobby's own invite button does.
    hear(scene, kOpenZhuangyuan, [](S& s) { onInviteFriends(s); });
    hear(scene, kPopupUI, [](S& s, const ViewPtr& view) { s.popPopup(view); });
    hear(scene, kOfflineView, offlineView);
    hear(scene, kOpensurprised, [](S& s) { surprised(s); });
    hear(scene, kPopuAdvRedPack, [](S& s, const Json& value, const std::function<void()>& closed) {
        openAnswering(s, kRedView, EventArgs::of(value, closed), [&closed] {
            if (closed) closed();
        });
    });
    hear(scene, kPopuBalloonRedPack,
         [](S& s, const ExtensionEntryPtr& entry, int kind, const BalloonEnvelopeDone& done,
            int var) {
             openAnswering(s, LuckBalloonRedPack::kPath, EventArgs::of(entry, kind, done, var),
                           [&done] {
                               if (done) done(false);
                           });
         });
    hear(scene, kFreeRedPackAward, freeRedPackAward);
    hear(scene, kOpenTurnTable, [](S& s) { s.openPopup(LuckSlotView::kPath); });
    hear(scene, kOpenCongratulationsView, openCongratulations);
    hear(scene, kOpenSmashEggsAward, smashEggsAward);
    hear(scene, kPassRound, passRound);
    hear(scene, kDeletepopCongratulations, [](S&) { deleteCongratulations(); });
    hear(scene, kOpenOnLimitedTimeLayer,
         [](S&, const FlyAwardList& list, const std::function<void()>& done) {
             tools::onLimitedTimeLayer(list, done);
         });
    hear(scene, kFlightAction,
         [](S& s, const FlyAwardList& list, const std::function<void()>& done) {
             // The same flight as the event above, but with the scene's popup node passed along as
             // a third argument.
             tools::onLimitedTimeLayer(list, done, s.nodePopup);
         });
    hear(scene, kOpenGonggao, [](S&) { onceADay(); });
    // Plain sign-in has nobody to inform on failure, so its `declined` is empty; the exchange
    // below sends kReshBtndh instead.
    hear(scene, kOpenSignIn, [](S& s) { openWithSignInfo(s, kSignIn, {}); });
    hear(scene, kOpenQddh,
         [](S& s) { openWithSignInfo(s, kConvert, [] { G::app().notify(kReshBtndh); }); });
    hear(scene, kOpenBind, openBinding);
    hear(scene, kOpenSignInOffer, openSignInOffer);
    // Repeats at each new day what createEventListener does once at the start.
    hear(scene, kNeedZeroRefresh, [](S&) { refreshSignIn(); });
    hear(scene, kRefreshGuide, [](S& s) { s.refreshGuide(); });
    hear(scene, kUpdateLandCD, [](S& s) { farmCall(s, "updateLandCD"); });
    hear(scene, kAllSpeed, [](S& s) { speedUp(s, "allSpeed"); });
    hear(scene, kAniAllSpeed, [](S& s) { speedUp(s, "aniAllSpeed"); });
    hear(scene, kCook, [](S& s, int id) { s.playHouseAni(id); });
    hear(scene, kPlayFishAni, playFishAni);
    hear(scene, kWatchGuangGao, [](S& s, const NetReply& reply, const AdRequest& request) {
        s.WatchGuangGaoFunc(reply, request);
    });
}

// The changes the top bar and the task button show.
void hearChanges(NewLobbyScene& scene) {
    using S = NewLobbyScene;
    // Values carried by most of these events are dropped: the refresh functions take no arguments.
    // Only the red tip at the end passes its kind and state on.
    hear(scene, kUserLoginData, [](S& s, const Json&) { s.updateUI(); });
    hear(scene, kRefreshRedEnvelopes, [](S& s) { s.refreshRed(); });
    // Two separate events lead to the same refresh of the red amount.
    hear(scene, kRefreshCashRed, [](S& s) { s.refreshRed(); });
    hear(scene, kRefreshGoldCoin, [](S& s) { s.refreshMoneyCoins(); });
    hear(scene, kRefreshLevel, [](S& s, bool) { s.refreshLevel(); });
    hear(scene, kRefreshPiggyBank, [](S& s) { s.refreshPiggyBank(); });
    hear(scene, kLongTaskRefresh, [](S& s, const LongTasksRef&) { s.refreshCqrw(); });
    hear(scene, kRefreshRedEffect, [](S& s) { s.refreshRedEffect(); });
    hear(scene, kRefreshMoneyCoinsEffect, [](S& s) { s.refreshMoneyCoinsEffect(); });
    hear(scene, kRefreshPiggyBankEffect, [](S& s) { s.refreshPiggyBankEffect(); });
    hear(scene, kRefreshLobbyRedTip,
         [](S& s, int kind, bool shown) { s.refreshLobbyRedTip(kind, shown); });
}

}  // namespace

std::shared_ptr<const ViewBase::HandlerTable> table() {
    // Built on the first call and then shared as constant. The handlers receive the view with each
    // call and capture no scene, so one table can serve successive lobbies.
    static const auto handlers =
        std::make_shared<const ViewBase::HandlerTable>(ViewBase::HandlerTable{
            {"onPiggyBank", opens(kJubaopen)},
            {"onInviteFriends", [](ViewBase& v, const Call&) { onInviteFriends(lobbyOf(v)); }},
            {"onDailyClock", opens(kClockin)},
            {"onFarmersHospital", opens(kParkManage)},
            {"onDailyTask", opens(kTaskView)},
            {"onRed", [](ViewBase& v, const Call& c) { onRed(lobbyOf(v), c.args); }},
            {"onGoldCoin", [](ViewBase&, const Call&) { onGoldCoin(); }},
            {"onUserInfo", opens(kPersonalCenter)},
            {"onGetCqrw", opens(kTaskLong)},
            {"onCK", opens(kWarehouse)},
            {"onSydd", opens(kAllOrders)},
            {"onsurprised", [](ViewBase& v, const Call&) { onsurprised(lobbyOf(v)); }},
        });
    return handlers;
}

// Call once for each scene, since a second call would add every subscription again and run the
// handlers twice. The sign-in request stands last, so that events it causes already find their
// listeners.
void createEventListener(NewLobbyScene& scene) {
    hearRequests(scene);
    hearChanges(scene);
    refreshSignIn();
}

// An empty request becomes a JSON null; otherwise the caller gets a copy it may change freely.
Json requestOf(const AdRequest& request) {
    return request ? *request : Json();
}

}  // namespace fw::LobbyEvent
