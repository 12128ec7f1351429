// The envelope of a tapped balloon. A free one waits to be opened (the balloon manager then
// claims it); a video one offers the rewarded video that pays it. Its opener hears once:
// true when the envelope was opened or the video's award granted, false otherwise.
#pragma once

#include "app/lobby/popui/MiniGameTools.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/AdsEvents.h"
#include "mvc/ViewBase.h"

namespace fw {

class LuckBalloonRedPack : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.LuckBalloonRedPack";
    static constexpr const char* kLayout = "popup/luckballoon/LuckBalloonRedPack.csb";
    static constexpr const char* kFreeTip = "幸运气球送你一个红包";
    static constexpr const char* kVideoTip = "看完视频，红包就是你的";

    LuckBalloonRedPack(std::string name, std::string path);
    ~LuckBalloonRedPack() override;
    std::string_view getDescription() const override { return "LuckBalloonRedPack"; }

    // Arguments: the balloon's entry, its kind (1 free, 2 video), the answer and the
    // reward popup's display value.
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void onOpen();
    void onVideo();
    void onClose();
    void onWatched(const NetReply& reply, const AdRequest& request);

    bool isVideo() const { return video_; }
    eng::Widget* button(const char* name) const;
    minigame::VideoPlayer& videoPlayer() { return playVideo_; }

  private:
    void answer(bool taken);
    void setButtons(bool usable);

    ExtensionEntryPtr entry_;
    bool video_ = false;
    bool waiting_ = false;  // a video was asked for and its report is due
    BalloonEnvelopeDone done_;
    minigame::VideoPlayer playVideo_;
};

}  // namespace fw
