// The lucky eggs: every play costs a rewarded video; three eggs then open one after the
// other and show what the play won from the red-envelope pool all players fill. The screen
// shows the pool counting up, the plays left, the previous winner, and opens the rules and
// the winners' record.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "mvc/ViewBase.h"

namespace eng {
class Timeline;
}

namespace fw {

class LuckSmashEggsView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.LuckSmashEggsView";
    static constexpr const char* kLayout = "popup/xingyunzadan/LuckSmashEggsView.csb";
    static constexpr int kEggs = 3;
    static constexpr int kPageDepth = 1000;
    static constexpr int kDimmed = 180;
    static constexpr float kPollSeconds = 10;
    static constexpr float kCountSeconds = 1;
    static constexpr float kEggGap = 1.3f;
    static constexpr float kRevealSeconds = 5;
    static constexpr float kValueWidth = 165;
    static constexpr double kNameWidth = 6;
    static constexpr double kAsciiWidth = 0.6;
    static constexpr const char* kStencil = "common/box/head_da.png";

    // The icon of an egg's item (E_ItemValue); a no-prize item takes one of its four.
    static std::string iconOf(int item);

    LuckSmashEggsView(std::string name, std::string path);
    std::string_view getDescription() const override { return "LuckSmashEggsView"; }

    void onCreate(const EventArgs& args) override;
    void onExitTransitionStart() override;
    void setClickCloseCallFunc(std::function<void()> callback) {
        closeCallback_ = std::move(callback);
    }

    void onSmash();
    void onRule();
    void onRecord();
    void onClose();

    bool busy() const { return busy_; }
    bool hasPendingWin() const { return pending_.has_value(); }
    // The pool value shown now and the one counted to.
    double poolShown() const { return poolShown_; }
    double poolTarget() const { return poolTarget_; }
    // The icon an egg shows after the last reveal began.
    const std::string& eggIcon(int egg) const { return icons_[static_cast<std::size_t>(egg - 1)]; }
    eng::Node* find(const char* path) const;
    eng::Widget* smashButton() const;

  private:
    struct Win {
        eng::Json award, winLog, reply;
    };

    void refreshButtons();
    void refreshPool();
    void countTo(double value);
    void refreshWinner();
    void onSmashSuccess(const eng::Json& items, const eng::Json& award, const eng::Json& winLog,
                        const eng::Json& reply);
    void revealEnded();
    void deliverPending();
    void playEgg(int egg, const char* animation, bool loop);

    std::array<std::shared_ptr<eng::Timeline>, kEggs> timelines_;
    std::array<std::string, kEggs> icons_;
    bool busy_ = false;
    std::optional<Win> pending_;
    double poolShown_ = 0;
    double poolTarget_ = 0;
    double countFrom_ = 0;
    float countElapsed_ = 0;
    std::function<void()> closeCallback_;
};

}  // namespace fw
