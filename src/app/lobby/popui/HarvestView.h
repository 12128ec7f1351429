// The harvest popup of one crop plot: a normal harvest, or a video-boosted one ("超级领取"),
// whose rewards go to the shared reward popup. Made with (harvest request {landIdx,
// hardworkingCount, miniRedBagCount}, reward callback, ad role, button callback(plot)):
// the reward callback is handed on to the reward popup (or called with (false, plot, true)
// after a failed video), the button callback hears the plot after either button. No screen
// opens it yet.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/manager/AdsEvents.h"
#include "mvc/ViewBase.h"

namespace fw {

class HarvestView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.HarvestView";
    static constexpr const char* kLayout = "popup/harvest/harvest.csb";
    // The extension type the harvest video is reported with.
    static constexpr int kWatchType25 = 25;
    static constexpr int kRewardDepth = 999;
    static constexpr const char* kLimitReached = "(今日已达上限)";
    static constexpr const char* kSuperHarvest = "(超级领取)";

    using Rewards = std::vector<CongratulationsView::AwardEntry>;
    // The rewards of a normal harvest's answer {redbag_count, hardwork_value, gold_count}.
    static Rewards normalRewards(const eng::Json& result);
    // The rewards of a boosted harvest's video reply.
    static Rewards videoRewards(const eng::Json& data);

    HarvestView(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    void onBtnNormal();
    void onBtnVideo();
    void onBtnClose() { closeView(); }

    // How the popup plays its video (the advert flow unless a test puts in its own).
    std::function<void(const eng::Json& request, std::function<void(bool)> played)> video;
    // How the normal harvest is asked for (the farm save manager's unless a test's).
    std::function<void(int landIdx, std::function<void(const eng::Json&)> done)> harvest;

  private:
    void onWatched(const NetReply& reply, const AdRequest& request);
    void showRewards(const Rewards& rewards, const eng::Json& adData, bool first);
    void buttonDone() const;

    std::optional<int> landIdx_;
    PopupCallback reward_;
    eng::Json role_;
    std::function<void(int)> button_;
    std::optional<long long> watchTime_;
};

}  // namespace fw
