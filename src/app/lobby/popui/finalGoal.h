// The ultimate prize: the grand prize the server holds for the player, its amount, the
// progress towards it and a withdraw button behind the progress, video, login-day, level
// and count conditions. Its figures come from the game server (`ultimate`), read again at
// each opening; the server decides and pays the withdrawal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/network/NetReply.h"
#include "mvc/ViewBase.h"

namespace fw {

class finalGoal : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.finalGoal";
    static constexpr const char* kLayout = "popup/zhongjidajiang/finalGoal.csb";
    static constexpr const char* kSound = "sound/finalGoal.mp3";
    static constexpr const char* kTipText = "你离终极目标更近一步啦，继续加油啊！";
    static constexpr std::int64_t kFull = 1000000;  // progress in millionths
    static constexpr int kLevelUnknown = 100;
    static constexpr float kBarFloor = 8.f, kBarSpan = 92.f, kBarSeconds = 0.2f;
    static constexpr float kTipSeconds = 2.5f;

    // A condition of the server: done of needed.
    struct Fraction {
        std::int64_t molecule = 0, denominator = 0;
        bool met() const { return molecule >= denominator; }
        static Fraction of(const eng::Json& record);
    };
    // What the screen holds of the server's record.
    struct Prize {
        std::int64_t progress = 0;           // millionths, at most kFull
        std::optional<std::int64_t> amount;  // fen
        int level = kLevelUnknown;
        Fraction videos, logins, draws;
        bool withdrawnToday = false;
        static Prize of(const eng::Json& record);
    };

    finalGoal(std::string name, std::string path);
    std::string_view getDescription() const override { return "finalGoal"; }

    // Argument: bFirst, whether the once-a-day encouragement may show.
    void onCreate(const EventArgs& args) override;
    void onExitTransitionStart() override;
    void setClickCloseCallFunc(std::function<void()> callback) { onClosed_ = std::move(callback); }

    void tixian();
    void help();
    void closeUI();

    // "当前进度:50.00%" of a progress in millionths (rounded to the hundredth).
    static std::string progressText(std::int64_t progress);
    // The toast of the first condition not met, or nothing.
    static std::optional<std::string> conditionOf(const Prize& prize, int level);
    static std::string helpText();

    const Prize& prize() const { return prize_; }
    bool tipDue() const { return tipDue_; }
    bool withdrawing() const { return withdrawing_; }
    eng::Node* tip() const { return tip_.lock().get(); }

  private:
    eng::Node* find(const char* path) const;
    void onInfo(const NetReply& reply);
    void onWithdrawn(const NetReply& reply);
    void showTip();

    Prize prize_;
    bool tipDue_ = false;
    bool withdrawing_ = false;
    std::function<void()> onClosed_;
    std::weak_ptr<eng::Node> tip_;
};

}  // namespace fw
