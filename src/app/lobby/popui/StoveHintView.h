// The ingredients a dish still lacks: one row per ingredient with the held and needed
// counts (green when enough, red when short) and a plant button, and a video button that
// cooks the dish for free. Made with (dish id, end callback(result)): kCookFree after a
// watched video, kWentPlanting after a plant button, kClosed after the close button.
#pragma once

#include <functional>
#include <vector>

#include "app/lobby/popui/FarmPopup.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/manager/AdsEvents.h"
#include "app/table/GreensTable.h"

namespace fw {

class StoveHintView : public FarmPopup {
  public:
    static constexpr const char* kPath = "app.lobby.popui.StoveHintView";
    static constexpr const char* kLayout = "popup/stoveView/hintView.csb";
    static constexpr const char* kRowLayout = "popup/stoveView/hintItem.csb";
    static constexpr const char* kFinger = "animations/shouzhi/Node.csb";
    static constexpr int kCookFree = 1, kWentPlanting = -1, kClosed = 0;
    static constexpr int kVideoRole = 6;        // EC_UiType freeGreens
    static constexpr int kFingerChance = 3000;  // in 10000
    static constexpr float kFingerDelay = 1.f;

    StoveHintView(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    void onLookAdv();
    // The plant button of the ingredient row at the index (from 0).
    void onPlant(std::size_t row);
    void onClose() { finish(kClosed); }

    eng::Node* rowNode(std::size_t index) const;
    eng::Node* finger() const { return finger_.get(); }

    farmvideo::Player video = farmvideo::request;

  private:
    void finish(int result);
    void onWatched(const NetReply& reply, const AdRequest& request);
    void showFinger();
    void removeFinger();
    void setVideoEnabled(bool on);

    int greensId_ = 0;
    std::vector<FoodNeed> foods_;
    std::vector<eng::Node*> rows_;
    std::function<void(int)> ended_;
    bool waitingVideo_ = false;
    eng::NodePtr finger_;
};

}  // namespace fw
