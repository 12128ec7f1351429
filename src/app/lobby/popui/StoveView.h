// The kitchen: the stove facility's level, six stoves (locked, free, cooking with their
// countdown, or holding a finished dish) and the list of dishes to cook. A locked stove
// opens by a video, a finished one is collected by a tap, a cooking one sped up; a dish
// short of ingredients offers the missing-ingredients popup. Made with an optional dish id:
// a finger then points at what to do next for that dish.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/lobby/popui/FarmPopup.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/manager/AdsEvents.h"
#include "app/table/GreensTable.h"
#include "engine/ui/TableView.h"

namespace fw {

struct StoveInfo;

class StoveView : public FarmPopup {
  public:
    static constexpr const char* kPath = "app.lobby.popui.StoveView";
    static constexpr const char* kLayout = "popup/stoveView/stoveView.csb";
    static constexpr const char* kRowLayout = "popup/stoveView/greensItem.csb";
    static constexpr const char* kEmptyStove = "popup/stoveView/zaotai/kx.png";
    static constexpr const char* kFinger = "animations/shouzhi/Node.csb";
    static constexpr const char* kNothingToSpeed = "无需加速";
    static constexpr int kStoves = 6;
    static constexpr int kUnlockRole = 7;  // EC_UiType unlockStove
    static constexpr int kSpeedUpIndex = 2;
    static constexpr std::int64_t kMaxShown = 999;

    StoveView(std::string name, std::string path);
    ~StoveView() override;
    void onCreate(const EventArgs& args) override;

    void onStove(int idx);
    // The make button of the dish row numbered from 1.
    void onMake(int row);
    void onJiaSu();
    void onGoOrder();
    void onClose() { closeWith(); }

    // Every stove after the manager's finish test.
    void refreshAll();
    void drawStove(int idx);
    eng::Node* stoveNode(int idx) const;
    eng::TableView* table() const { return table_.get(); }
    eng::Node* rowNode(std::size_t index) const;
    // The node the finger points at, while it shows.
    eng::Node* fingerTarget() const { return fingerTarget_; }
    eng::Node* finger() const { return finger_.get(); }
    double speedRatio() const { return ratio_; }
    // A dish's cooking time in the list: minutes and seconds, not rounded up.
    static std::string listTime(double makTime, double ratio);

    farmvideo::Player video = farmvideo::request;

  private:
    void fillRow(eng::TableViewCell& cell, std::size_t index);
    void setStovesTouchable(bool on);
    void requestSpeedUp();
    void openHint(int greensId);
    void onWatched(const NetReply& reply, const AdRequest& request);
    void pointAtGuide(int greensId);
    void showFinger(eng::Node* target);
    void removeFinger();

    std::vector<GreensRow> dishes_;
    eng::TableViewPtr table_;
    double ratio_ = 1;
    bool waitingUnlock_ = false;
    eng::NodePtr finger_;
    eng::Node* fingerTarget_ = nullptr;
};

}  // namespace fw
