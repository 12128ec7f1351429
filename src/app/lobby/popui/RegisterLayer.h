// The thirty-day sign-in grid: thirty day cells in ten rows of three, the days signed so
// far stamped and today's cell lit while today is not signed. Every even day is a WeChat
// cash day with its amount; the other days show a red envelope. The sign-in button asks for
// the sign-in offer: the very first sign-in is free, every later one follows a rewarded
// video. The grid keeps no sign-in state of its own: it reads and moves on the task
// manager's (TaskSignIn). It also shows the phone credit, with the exchange button.
#pragma once

#include <functional>
#include <map>

#include "app/manager/AdsEvents.h"
#include "mvc/ViewBase.h"

namespace eng {
class ScrollView;
class Widget;
}  // namespace eng

namespace fw {

class GuideTipsView;

class RegisterLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.RegisterLayer";
    static constexpr const char* kLayout = "popup/qiandao/SigninNode.csb";
    static constexpr const char* kAllSigned = "已全部签到";
    static constexpr const char* kBadge = "微信秒到账";
    static constexpr const char* kTomorrowTip =
        "    <color 255,255,0>明天签到</color>可以获得<color 255,255,0>大量现金</color>哦，都是"
        "能<color 255,255,0>直接提现至微信</color>的，记得<color 255,255,0>明天来领取</color>"
        "哦！";
    static constexpr int kRows = 10, kColumns = 3;
    static constexpr int kPopupDepth = 999;

    RegisterLayer(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    void setClickCloseCallFunc(std::function<void()> callback) { onClose_ = std::move(callback); }

    // The k-th cash amount in yuan of a day, or nothing for a red-envelope day.
    static std::optional<double> cashAmount(int day);
    // The first scroll position (percent of the vertical range) for the focus day; nothing
    // for a grid that stays at the top.
    static std::optional<float> scrollPercent(int focusDay);

    // ---- what the player does
    void onSignIn();
    void onExchange();
    void onClose();

    // ---- what the grid hears
    void onWatched(const NetReply& reply, const AdRequest& request);
    void onRegistered(const Json& record);
    void onAdFailed(const ExtensionEntryPtr& kind);

    // The cell of day n (1 to 30), or nullptr.
    eng::Widget* cell(int day) const;
    eng::Widget* signButton() const { return sign_; }
    eng::Widget* closeButton() const { return close_; }
    eng::Widget* exchangeButton() const { return exchange_; }
    // The tip that tomorrow's sign-in pays cash, as the grid makes it (its OK closes it);
    // nullptr when it cannot be made.
    static std::shared_ptr<GuideTipsView> makeTomorrowTip();

  private:
    void buildGrid();
    void drawCell(eng::Widget& cell, int day);
    void drawToday();
    void markTodaySigned();
    void setButtons(bool enabled);
    void stopFrame();
    // The tomorrow tip at the screen's centre on the running scene, above every popup.
    static void showTomorrowTip();
    void drawCredit();
    bool isSignInKind(const ExtensionEntryPtr& kind) const;
    bool isSignInRequest(const AdRequest& request) const;

    std::function<void()> onClose_;
    ExtensionEntryPtr kind_;
    eng::Widget* close_ = nullptr;
    eng::Widget* sign_ = nullptr;
    eng::Widget* exchange_ = nullptr;
    eng::Node* bg_ = nullptr;
    eng::Node* frame_ = nullptr;
    eng::ScrollView* scroll_ = nullptr;
    std::map<int, eng::Widget*> cells_;
    // The day the running sign-in takes.
    int signing_ = 0;
};

}  // namespace fw
