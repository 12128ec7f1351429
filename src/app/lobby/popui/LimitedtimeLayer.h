// The limited-time prize: a red envelope the player signs up for on one server day and
// claims with a rewarded video on a later one. The prize record decides what the screen
// offers: the sign-up, the claim, or the notice that the prizes are all given out. A claim
// shows the red-envelope popup, then the reward flight, then asks for the record again.
#pragma once

#include <functional>

#include "app/manager/AdsEvents.h"
#include "mvc/ViewBase.h"

namespace fw {

class LimitedtimeLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.LimitedtimeLayer";
    static constexpr const char* kLayout = "popup/Xianshiyoujiang/LimitedtimeLayer.csb";
    static constexpr const char* kGivenOut = "已领完";
    static constexpr const char* kNoRecord = "拉取数据失败，请重新进入";
    static constexpr const char* kSignUpFailed = "报名失败，请重新报名";
    // The ad role of the claim's video, no other screen's.
    static constexpr int kReceiveAward = 108;
    static constexpr int kPopupDepth = 999;

    enum class State { Loading, GivenOut, SignUp, Claimable, SignedUp };

    LimitedtimeLayer(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    void setClickCloseCallFunc(std::function<void()> callback) { onClose_ = std::move(callback); }

    // The state a record shows on the server day `today`.
    static State stateOf(const Json& record, std::int64_t today);
    State state() const { return state_; }

    void onSignUp();
    void onReceive();
    void onClose();
    void onRecord(const Json& record);
    void onSignedUp(const Json& answer);
    void onWatched(const NetReply& reply, const AdRequest& request);
    void onReceived(const Json& answer);

  private:
    void redraw();
    void lockClose(bool locked);
    eng::Widget* widget(const char* path) const;

    std::function<void()> onClose_;
    Json record_;
    State state_ = State::Loading;
    bool claiming_ = false;
};

}  // namespace fw
