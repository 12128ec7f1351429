#include "app/lobby/LobbyEvent.h"

#include <cmath>
#include <vector>

#include "G.h"
#include "app/lobby/LobbyFrame.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/LobbyTools.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/WebGlobals.h"
#include "app/public/Enumerations.h"
#include "app/tools/MessageBox.h"
#include "app/tools/RewardFlight.h"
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

NewLobbyScene& lobbyOf(ViewBase& v) {
    return static_cast<NewLobbyScene&>(v);
}

// An entry handler that opens a screen without arguments.
ViewBase::Handler opens(const char* path) {
    return [path](ViewBase& v, const Call&) { lobbyOf(v).openPopup(path); };
}

void onInviteFriends(NewLobbyScene& scene) {
    const auto channel = G::WebGlobals().packChannelID;
    scene.openPopup(channel && *channel == kInviteChannel ? kInviteFriend : kManor);
}

// The withdrawal screen; the flag (true from "openRed") keeps the interstitial away.
void onRed(NewLobbyScene& scene, const EventArgs& flag) {
    scene.openPopup(kWithdraw, flag);
}

void onGoldCoin() {
    G::app().notify("openOneNodeView", Json{{"index", 1}});
}

void onsurprised(NewLobbyScene& scene) {
    scene.openPopup(kSurprise);
}

// ---- the rules

void offlineView(NewLobbyScene& scene, const EventArgs& args) {
    BaseDataMgr& base = G::BaseDataMgr();
    const double away = base.getLeaveTime();
    if (away < G::NetConfig().offlineAwardTime) return;
    EventArgs popupArgs = EventArgs::of(away);
    if (!args.empty()) popupArgs.push(args.raw(0));
    scene.openPopup(kOffline, popupArgs);
    base.setLeaveTime(0);
}

void surprised(NewLobbyScene& scene) {
    if (eng::random().range(1, 100) > kSurpriseChance) return;
    LobbyFrame* frame = G::MainGame().lobbyFrame.get();
    if (!frame || frame->isOpenSurpriseView) return;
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
    const auto day = [](double t) { return std::floor(t / kDaySeconds); };
    const bool due = last <= 0 || day(now) != day(last);
    local.setIsPopGonggaoTime(now);
    local.save();
    if (!due || day(tasks.taskreshtime) == day(now)) return;
    tasks.refreshTaskdata();
    local.setIsPopTixian(0);
    local.setIsPopFenghong(0);
    local.save();
}

void popNotice(const EventArgs& args) {
    const Json textArg = args.json(0);
    const std::string text = textArg.is_string() ? textArg.get<std::string>() : textArg.dump();
    bool advert = args.json(1).is_boolean() && args.json(1).get<bool>();
    if (text == kWithdrawDone) advert = true;
    MessageBox::advState = advert;
    std::function<void()> done;
    if (const auto* cb = args.get<std::function<void()>>(2)) done = *cb;
    MessageBox::show(
        [done](std::optional<bool> choice) {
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
            return;
        }
    }
}

FlyAwardList flyListOf(const EventArgs& args) {
    if (const auto* list = args.get<FlyAwardList>(0)) return *list;
    FlyAwardList out;
    const Json j = args.json(0);
    if (j.is_array()) {
        for (const auto& item : j) out.push_back(FlyAwardItem::fromJson(item));
    }
    return out;
}

std::function<void()> doneOf(const EventArgs& args, std::size_t i) {
    if (const auto* cb = args.get<std::function<void()>>(i)) return *cb;
    return {};
}

// The congratulation popup, shown and, when asked, marked as watched.
void congratulate(NewLobbyScene& scene, const EventArgs& args, bool watched) {
    ViewPtr view = scene.openPopup(kCongratulations, args);
    if (!view) return;
    view->showView();
    if (watched && view->hasEventFunc("setInfo"))
        view->callEventFunc("setInfo", EventArgs::of(true));
}

void freeRedPackAward(NewLobbyScene& scene, const EventArgs& args) {
    const Json award = Json::array({Json{{"category", kCategoryRed}, {"value", args.json(0)}}});
    PopupCallback end;
    if (const auto* cb = args.get<PopupCallback>(3)) end = *cb;
    PopupCallback handOn = [end](const EventArgs& results) {
        if (end) end(EventArgs::of(results.json(0)));
    };
    EventArgs popup = EventArgs::of(award, handOn, args.json(1), args.json(4));
    ViewPtr view = scene.openPopup(kCongratulations, popup);
    if (view) view->showView();
}

void smashEggsAward(NewLobbyScene& scene, const EventArgs& args) {
    const Json info = args.json(0);
    const double count = eng::json::getNumber(info, "count");
    const double count1 = eng::json::getNumber(info, "count1");
    Json award = Json::array();
    if (count > 0) award.push_back({{"category", kCategoryBaoChi}, {"value", count}});
    if (count1 > 0) award.push_back({{"category", kCategoryRed}, {"value", count1}});
    PopupCallback nothing = [](const EventArgs&) {};
    EventArgs popup = EventArgs::of(award, nothing, nullptr, 1);
    if (args.size() > 2) popup.push(args.raw(2));
    ViewPtr view = scene.openPopup(kCongratulations, popup);
    if (view) view->showView();
}

void speedUp(NewLobbyScene& scene, const char* farmCall) {
    if (auto* game = dynamic_cast<ViewBase*>(scene.gameLayer); game && game->hasEventFunc(farmCall))
        game->callEventFunc(farmCall);
    lobby::delayCall(scene, 0.3f, [] { G::SoundMng().playEffect(kSpeedSound); });
}

void farmCall(NewLobbyScene& scene, const char* name) {
    if (auto* game = dynamic_cast<ViewBase*>(scene.gameLayer); game && game->hasEventFunc(name))
        game->callEventFunc(name);
}

void playFishAni(NewLobbyScene& scene, const EventArgs& args) {
    eng::Node* pond = scene.FileNode_bg ? scene.FileNode_bg->getChildByName("FileNode_1") : nullptr;
    const Json locked = args.json(0);
    const bool isLocked = locked.is_boolean() ? locked.get<bool>() : !locked.is_null();
    lobby::playNamed(pond, isLocked ? "animation0" : "animation1", true);
}

void openPlantView(NewLobbyScene& scene, const EventArgs& args) {
    if (scene.links().isGuide && scene.links().isGuide()) G::app().notify("refreshGuide");
    scene.openPopup(kGoldShop, args);
}

void popupUI(NewLobbyScene& scene, const EventArgs& args) {
    ViewPtr view;
    if (const auto* v = args.get<ViewPtr>(0)) view = *v;
    scene.popPopup(view);
}

// ---- the bus table

using BusHandler = void (*)(NewLobbyScene& scene, const EventArgs& args);

struct BusEntry {
    const char* event;
    BusHandler handle;
};

const BusEntry kBus[] = {
    {"userLoginData", [](NewLobbyScene& s, const EventArgs&) { s.updateUI(); }},
    {"refreshRedEnvelopes", [](NewLobbyScene& s, const EventArgs&) { s.refreshRed(); }},
    {"refreshCashRed", [](NewLobbyScene& s, const EventArgs&) { s.refreshRed(); }},
    {"refreshGoldCoin", [](NewLobbyScene& s, const EventArgs&) { s.refreshMoneyCoins(); }},
    {"refreshLevel", [](NewLobbyScene& s, const EventArgs&) { s.refreshLevel(); }},
    {"refreshPiggyBank", [](NewLobbyScene& s, const EventArgs&) { s.refreshPiggyBank(); }},
    {"longTaskRefresh", [](NewLobbyScene& s, const EventArgs&) { s.refreshCqrw(); }},
    {"refreshRedEffect", [](NewLobbyScene& s, const EventArgs&) { s.refreshRedEffect(); }},
    {"refreshMoneyCoinsEffect",
     [](NewLobbyScene& s, const EventArgs&) { s.refreshMoneyCoinsEffect(); }},
    {"refreshPiggyBankEffect",
     [](NewLobbyScene& s, const EventArgs&) { s.refreshPiggyBankEffect(); }},
    {"refreshLobbyRedTip",
     [](NewLobbyScene& s, const EventArgs& a) {
         const Json kind = a.json(0);
         const Json show = a.json(1);
         if (!kind.is_number()) return;
         const bool shown = show.is_boolean()  ? show.get<bool>()
                            : show.is_number() ? show.get<double>() != 0
                                               : false;
         s.refreshLobbyRedTip(kind.get<int>(), shown);
     }},
    {"openPopNotice", [](NewLobbyScene&, const EventArgs& a) { popNotice(a); }},
    {"openOtherNotice", [](NewLobbyScene& s, const EventArgs& a) { s.openPopup(kPopNotice, a); }},
    {"openGiftView", [](NewLobbyScene& s, const EventArgs& a) { s.openPopup(kGift, a); }},
    {"openChangEGiftView",
     [](NewLobbyScene& s, const EventArgs& a) { s.openPopup(kFairyGift, a); }},
    {"openAllupSpeed", [](NewLobbyScene& s, const EventArgs& a) { s.openPopup(kUpSpeed, a); }},
    {"openOneNodeView", [](NewLobbyScene& s, const EventArgs& a) { s.openPopup(kOneNode, a); }},
    {"openPlantView", openPlantView},
    {"OpenCangKu", [](NewLobbyScene& s, const EventArgs&) { s.openPopup(kWarehouse); }},
    {"openRed", [](NewLobbyScene& s, const EventArgs&) { onRed(s, EventArgs::of(true)); }},
    {"openDailyBonus", [](NewLobbyScene& s, const EventArgs&) { s.openPopup(kDailyBonus); }},
    {"popupUI", popupUI},
    {"OfflineView", offlineView},
    {"opensurprised", [](NewLobbyScene& s, const EventArgs&) { surprised(s); }},
    {"PopuAdvRedPack", [](NewLobbyScene& s, const EventArgs& a) { s.openPopup(kRedView, a); }},
    {"freeRedPackAward", freeRedPackAward},
    {"openCongratulationsView",
     [](NewLobbyScene& s, const EventArgs& a) { congratulate(s, a, true); }},
    {"openSmashEggsAward", smashEggsAward},
    {"deletepopCongratulations", [](NewLobbyScene&, const EventArgs&) { deleteCongratulations(); }},
    {"open_onLimitedTimeLayer",
     [](NewLobbyScene&, const EventArgs& a) {
         tools::onLimitedTimeLayer(flyListOf(a), doneOf(a, 1));
     }},
    {"FlightAction",
     [](NewLobbyScene& s, const EventArgs& a) {
         tools::onLimitedTimeLayer(flyListOf(a), doneOf(a, 1), s.nodePopup);
     }},
    {"open_gonggao", [](NewLobbyScene&, const EventArgs&) { onceADay(); }},
    {"refreshGuide", [](NewLobbyScene& s, const EventArgs&) { s.refreshGuide(); }},
    {"updateLandCD", [](NewLobbyScene& s, const EventArgs&) { farmCall(s, "updateLandCD"); }},
    {"allSpeed", [](NewLobbyScene& s, const EventArgs&) { speedUp(s, "allSpeed"); }},
    {"aniAllSpeed", [](NewLobbyScene& s, const EventArgs&) { speedUp(s, "aniAllSpeed"); }},
    {"cook",
     [](NewLobbyScene& s, const EventArgs& a) {
         const Json id = a.json(0);
         s.playHouseAni(id.is_number() ? id.get<int>() : 0);
     }},
    {"playFishAni", playFishAni},
    {"WatchGuangGao", [](NewLobbyScene& s, const EventArgs& a) { s.WatchGuangGaoFunc(a); }},
};

}  // namespace

std::shared_ptr<const ViewBase::HandlerTable> table() {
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

void createEventListener(NewLobbyScene& scene) {
    std::weak_ptr<eng::Node> weak = scene.weak_from_this();
    for (const auto& entry : kBus) {
        BusHandler handle = entry.handle;
        scene.connections.push_back(G::app().on(entry.event, [weak, handle](const EventArgs& a) {
            auto self = weak.lock();
            if (self) handle(static_cast<NewLobbyScene&>(*self), a);
        }));
    }
}

Json requestOf(const EventArgs& args, std::size_t index) {
    if (const auto* p = args.get<std::shared_ptr<Json>>(index)) return *p ? **p : Json();
    return args.json(index);
}

}  // namespace fw::LobbyEvent
