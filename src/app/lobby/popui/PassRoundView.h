// The round result: a won round offers a red envelope opened by a rewarded video, whose
// award the shared reward popup then shows and credits; a lost round, or an envelope that
// needs no video, is only acknowledged. The opener hears (isGet, isWatched) once: from
// this popup on every way out but a watched video, and from the reward popup after one.
#pragma once

#include <functional>
#include <optional>

#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/CashPopupTools.h"
#include "app/lobby/popui/MiniGameTools.h"
#include "app/manager/AdsEvents.h"
#include "app/public/Enumerations.h"
#include "mvc/ViewBase.h"

namespace fw {

class PassRoundView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.PassRoundView";
    static constexpr const char* kLayout = "animations/passround/PassRoundView.csb";
    static constexpr const char* kNoVideoPicture = "animations/passround/tgcg_11.png";
    static constexpr const char* kWinSound = "res/sound/win.mp3";
    static constexpr const char* kLoseSound = "res/sound/failed.mp3";
    static constexpr double kTapGuard = 2;  // whole seconds between accepted releases
    static constexpr int kTipOpacity = 188;
    static constexpr int kNoVideo = 1;  // the display value of an envelope without a video

    // The first creation argument: the round and the video offer that pays its envelope.
    struct Award {
        bool isWin = false;
        ExtensionEntryPtr extension;
        eng::Json extraArg1 = 0;
        eng::Json extraArg2 = 0;
    };
    using VideoPlayer = minigame::VideoPlayer;

    PassRoundView(std::string name, std::string path);
    std::string_view getDescription() const override { return "PassRoundView"; }

    // Arguments: the Award, the end callback (PopupCallback), the display value (absent: -1).
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void onExitTransitionStart() override;

    void onClose();
    // The open button's touch phases.
    void onOpen(int phase);
    void onWatched(const NetReply& reply, const AdRequest& request);

    // The awards of a video report as the reward popup takes them ([{category, value}]):
    // the red envelope always, then draw progress, score, phone credit and cash when won.
    static eng::Json awardList(const eng::Json& data);
    // The ad kind as a video request carries it (null without one).
    static eng::Json extensionRecord(const ExtensionEntryPtr& kind);

    eng::Node* roundNode() const;
    eng::Widget* openButton() const;
    eng::Widget* closeButton() const;
    cashpopup::Adverts& adverts() { return adverts_; }
    VideoPlayer& videoPlayer() { return playVideo_; }
    bool halfAdvertShown() const { return halfAdvert_; }

  private:
    void release();
    void prepareNode(eng::Node& node);
    void tryAdverts();
    void end(bool isGet, bool isWatched);

    Award award_;
    PopupCallback endFunc_;
    int var_ = -1;
    std::optional<double> watchTime_;
    std::optional<long long> lastRelease_;
    bool halfAdvert_ = false;
    cashpopup::Adverts adverts_ = cashpopup::Adverts::defaults();
    VideoPlayer playVideo_;
};

}  // namespace fw
