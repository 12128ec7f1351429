// The offer of today's sign-in that the thirty-day grid asks for: the first sign-in is
// taken at once, every later one after a rewarded video whose request carries the sign-in
// ad kind. It answers its opener exactly once, also when closed, when the video fails and
// when no report will follow; a video that failed, or a close, also emits "adFailed" with
// the ad kind.
#pragma once

#include "app/lobby/popui/SignInEvents.h"
#include "app/manager/AdsEvents.h"
#include "mvc/ViewBase.h"

namespace fw {

class SignInOffer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.SignInOffer";
    static constexpr const char* kLayout = "popup/qiandao/SignOfferNode.csb";
    static constexpr const char* kFreeText = "首次签到免费领取奖励";
    static constexpr const char* kVideoText = "观看视频即可完成今日签到";
    static constexpr const char* kCashDayText = "今日签到可得微信现金红包";
    static constexpr const char* kFreeButton = "popup/qiandao/btn_free.png";
    static constexpr const char* kVideoButton = "popup/qiandao/btn_video.png";

    SignInOffer(std::string name, std::string path);
    // Arguments: the sign-in ad kind, the answer, the first-sign-in flag, the cash-day flag.
    void onCreate(const EventArgs& args) override;

    void onTake();
    void onClose();
    void onWatched(const NetReply& reply, const AdRequest& request);

    bool isFree() const { return free_; }

  private:
    void answer(bool claimed, const Json& record);
    void fail();
    bool ownVideo(const AdRequest& request) const;

    ExtensionEntryPtr kind_;
    SignOfferDone done_;
    bool free_ = false;
    bool waiting_ = false;
};

}  // namespace fw
