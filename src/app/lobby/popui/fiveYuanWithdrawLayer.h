// The five-yuan withdrawal: seven days of cumulative tasks of twelve kinds; claiming a
// finished task adds its points to a withdrawal progress out of 100, and at 100 the player
// withdraws the five-yuan red packet once. Tasks not done yet lead to the screen where they
// are done, or give a hint. Everything comes from the game server (`task.sdt_*`).
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>

#include "app/network/NetReply.h"
#include "mvc/ViewBase.h"

namespace fw {

class fiveYuanWithdrawLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.fiveYuanWithdrawLayer";
    static constexpr const char* kLayout = "popup/wuyuantixian/fiveYuanWithdrawLayer.csb";
    static constexpr const char* kIconFolder = "popup/wuyuantixian/renwu_icon/";
    static constexpr const char* kRedDot = "animations/zjmxgn/yd_30.csb";
    static constexpr int kDays = 7, kKinds = 12, kFull = 100;
    static constexpr int kChildDepth = 999;
    static constexpr float kHintDelay = 0.2f;

    // A task kind: its name, icon, and the screen (a view path) or the hint of its jump.
    struct KindInfo {
        const char* name;
        const char* icon;
        const char* screen;
        const char* hint;
    };
    static const std::array<KindInfo, kKinds>& kinds();
    static const std::array<const char*, kDays>& dayNames();

    // The info reply as the popup keeps it.
    struct Info {
        int day = 0;
        int nowRate = 0;
        bool withdrawn = false;
        std::array<std::array<int, kKinds>, kDays> need{}, state{}, rate{};
        std::array<int, kKinds> done{};
        static Info of(const eng::Json& record);
        // The newest open day, 1 to 7.
        int newestDay() const;
        // A task of the day with a target is not claimed yet.
        bool hasUnclaimed(int day) const;
    };

    fiveYuanWithdrawLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "fiveYuanWithdrawLayer"; }

    void onCreate(const EventArgs& args) override;

    // Taps.
    void onDay(int day, bool automatic = false);
    void onJump(int kind);
    void onClaim(int day, int kind);
    void onWithdraw();
    void onClose();

    // The toast of a refused request: the popup's own texts, else the server's number, or
    // the connection's text.
    static std::string failureText(const NetReply& reply);
    static std::string progressText(int done, int need);

    const std::optional<Info>& info() const { return info_; }
    std::optional<int> selectedDay() const { return selected_; }
    // The task rows of the selected day, in kind order.
    std::vector<eng::Node*> taskRows() const;
    eng::Node* dayItem(int day) const;
    bool claiming(int day, int kind) const { return claiming_.count({day, kind}) != 0; }

  private:
    eng::Node* find(const char* path) const;
    void onInfo(const NetReply& reply);
    void drawProgress();
    void drawWithdrawn();
    void fillDay(int day);
    void showRedDot(int day, bool shown);
    void onClaimed(int day, int kind, const NetReply& reply);

    std::optional<Info> info_;
    std::optional<int> selected_;
    std::set<std::pair<int, int>> claiming_;
    bool withdrawing_ = false;
    eng::NodePtr rowTemplate_;
};

}  // namespace fw
