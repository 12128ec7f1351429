// The treasure chest button: a free red envelope at most once a minute while the day's
// grand prizes last. It takes over a button group of a host view's layout ("event" with its
// countdown, the chest "box", the tap effect "clickEffect"); the group owns it and its
// day-change subscription.
#pragma once

#include <memory>

#include "app/network/NetReply.h"
#include "mvc/HasSignals.h"

namespace eng {
class Node;
}

namespace fw {

class ViewBase;
struct ExtensionEntry;

class MiniGameTreasureChest : public std::enable_shared_from_this<MiniGameTreasureChest> {
  public:
    static constexpr double kWait = 60;
    static constexpr const char* kSound = "sound/XiaoEHongBao.mp3";
    static constexpr const char* kNoneToday = "今日次数已达上限，请明日再来";
    static constexpr const char* kTooSoon = "别着急，再等几秒就能领取了";
    static constexpr const char* kProp = "MiniGameTreasureChest";

    // Takes over the group (which then holds the controller) and asks for the day's grand
    // prizes; the reward popup opens in the host view.
    static std::shared_ptr<MiniGameTreasureChest> attach(eng::Node& group, ViewBase& host);

    MiniGameTreasureChest(eng::Node& group, ViewBase& host);

    void updateCountdownShow();
    void onBtnTreasureChest();
    void requireOpenTreasureChest(const ExtensionEntry& entry);
    // Asks the server for the day's grand prizes, then redraws.
    void requestAllowance();

    bool isRequest() const { return isRequest_; }
    bool notReceivable() const { return notReceivable_; }

  private:
    void start();
    void playClick();
    void claimed(const NetReply& reply);
    void showSpentIfNone();
    // Seconds since the last claim; a clock set back before it counts as a claim now.
    double sinceClaim();
    void tickLabel();

    eng::Node* group_;
    std::weak_ptr<eng::Node> groupLife_;
    std::weak_ptr<eng::Node> view_;
    bool isRequest_ = false;
    std::optional<double> time_;
    bool notReceivable_ = false;
    ScopedSubscription connections;
};

}  // namespace fw
