// The lobby's handlers: the entry handlers its layout binds by callback name, and every bus
// event the lobby listens to (app/lobby/LobbyEvents.h, the data managers' requests in
// app/manager/PopupRequestEvents.h, and the events it shows), each run
// with the lobby scene as its object. A request whose popup cannot be made is answered
// "declined" to its opener. Three rules
// decide whether a popup opens at all: the offline-earnings trigger (once per login), the
// surprise red envelope (a chance, one at a time) and the once-a-day check.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/manager/AdsEvents.h"
#include "mvc/ViewBase.h"

namespace fw {

class NewLobbyScene;

namespace LobbyEvent {

// Popup paths the lobby opens.
inline constexpr const char* kJubaopen = "app.lobby.popui.JubaopenLayer";
inline constexpr const char* kInviteFriend = "app.lobby.popui.InviteFriendLayer";
inline constexpr const char* kManor = "app.manor.ManorScene";
inline constexpr const char* kClockin = "app.lobby.popui.ClockinLayer";
inline constexpr const char* kParkManage = "app.lobby.popui.parkManage";
inline constexpr const char* kTaskView = "app.lobby.popui.TaskView";
inline constexpr const char* kWithdraw = "app.lobby.popui.MyWithdrawLayer";
inline constexpr const char* kOneNode = "app.lobby.popui.popOneNodeView";
inline constexpr const char* kPersonalCenter = "app.lobby.popui.PersonalCenterLayer";
inline constexpr const char* kTaskLong = "app.lobby.popui.TaskLong";
inline constexpr const char* kWarehouse = "app.lobby.popui.WarehouseView";
inline constexpr const char* kAllOrders = "app.lobby.popui.allOrderView";
inline constexpr const char* kSurprise = "app.lobby.popui.PopCongratulationsLayer";
inline constexpr const char* kPopNotice = "app.lobby.popui.popNotice";
inline constexpr const char* kGift = "app.lobby.popui.popGiftNode";
inline constexpr const char* kFairyGift = "app.lobby.popui.ChangEGiftNode";
inline constexpr const char* kUpSpeed = "app.lobby.popui.upSpeedView";
inline constexpr const char* kGoldShop = "app.lobby.popui.GoldShopView";
inline constexpr const char* kDailyBonus = "app.lobby.popui.DailyBonus";
inline constexpr const char* kFruitMarket = "app.lobby.popui.FruitMarketLayer";
inline constexpr const char* kOffline = "app.lobby.popui.offLineView";
inline constexpr const char* kRedView = "app.lobby.popui.CongratulationsRedView";
inline constexpr const char* kCongratulations = "app.lobby.popui.CongratulationsView";
inline constexpr const char* kSignIn = "app.lobby.popui.RegisterLayer";
inline constexpr const char* kSignInOffer = "app.lobby.popui.SignInOffer";
inline constexpr const char* kConvert = "app.lobby.popui.ConvertView";
inline constexpr const char* kBindPhone = "app.lobby.popui.Bindphoneview";
inline constexpr const char* kSevenDayBind = "app.lobby.popui.taskBindLayer";

inline constexpr int kInviteChannel = 104;
inline constexpr int kSurpriseChance = 7;  // in 100
inline constexpr int kCongratulationTag = 9636;
inline constexpr int kCategoryRed = 9;
inline constexpr int kCategoryBaoChi = 200;
inline constexpr const char* kWithdrawDone = "提现成功";
inline constexpr const char* kSpeedSound = "sound/speed.mp3";

// The handlers bound by the layout, as the scene's EVENT_FILE.
std::shared_ptr<const ViewBase::HandlerTable> table();
// Subscribes every bus handler, with the scene as their object; once per lobby scene.
void createEventListener(NewLobbyScene& scene);

// The request of a watched-video report, as JSON (null when absent).
eng::Json requestOf(const AdRequest& request);

}  // namespace LobbyEvent
}  // namespace fw
