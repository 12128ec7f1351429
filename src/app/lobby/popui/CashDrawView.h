// The cash lucky draw: a ring of eight prize cells around a centre that is a progress gauge
// until the server's draw record reaches a full gauge, then a draw button. The server
// chooses the prize; the screen runs the light around the ring onto the prize's cell and
// shows it in the reward popup, or on the seven-reel slot for the grand cell. A marquee of
// made-up winners runs over the screen.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/tools/LuckDrawSudoku.h"
#include "mvc/ViewBase.h"

namespace fw {

class LightButton;
struct NetReply;

class CashDrawView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.CashDrawView";
    static constexpr const char* kLayout = "popup/cashdraw/CashDrawView.csb";
    static constexpr const char* kGrandIcon = "popup/cashdraw/icon_grand.png";
    static constexpr const char* kGaugeTip = "观看任意视频即可获取抽奖进度";
    static constexpr double kSpinSeconds = 8;
    static constexpr int kGrandCell = 1;
    static constexpr double kGrandShown = 1280000;  // "最高128元"
    static constexpr int kChildDepth = 666;
    // The amounts of cells 2 to 8 (1/10000 yuan); every other amount is the grand cell's.
    static constexpr std::array<double, 7> kCellAmounts{500000, 200000, 280000, 650000,
                                                        80000,  380000, 150000};

    CashDrawView(std::string name, std::string path);
    ~CashDrawView() override;
    std::string_view getDescription() const override { return "CashDrawView"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void onExitTransitionStart() override;

    // The cell that shows a won amount: an exact match, else the grand cell.
    static int cellOf(double amount);
    // True while a draw screen is up (the reward popup reads it).
    static bool isPopDailyBonus();

    void setClickCloseCallFunc(std::function<void()> callback) {
        closeCallback_ = std::move(callback);
    }
    void closeFunc(eng::Widget* sender = nullptr);
    // The gauge or the draw button, by the draw record held; nothing while drawing.
    void refreshProgress();
    void onDraw();

    bool drawing() const { return drawing_; }
    bool closed() const { return closed_; }
    LuckDrawSudoku* ring() const { return ring_.get(); }
    eng::Widget* closeButton() const;
    eng::Widget* drawButton() const;
    eng::Node* gauge() const;

  private:
    void buildRing();
    void buildDrawButton();
    void addWinnersMarquee();
    void sendInfo();
    void onDrawReply(const NetReply& reply);
    void onLightStopped(double amount);
    void setButtons(bool enabled);

    std::shared_ptr<LuckDrawSudoku> ring_;
    std::shared_ptr<LightButton> close_;
    std::shared_ptr<LightButton> draw_;
    std::function<void()> closeCallback_;
    bool drawing_ = false;
    bool closed_ = false;
};

}  // namespace fw
