// The fruits book: a page per kind the farm raises (in id order, three to a row), each
// unlocked by harvesting its kind and holding a reward in fen that is claimed into the
// book's balance once the book's videos reach the page's requirement; the balance is
// withdrawn from a minimum on. Videos are watched from the book up to a daily limit. The
// book's record is the base manager's (FruitBook). Opened by the newcomer screen's second
// task and by the unlock popup, without arguments. An unlocked page's picture opens the
// details page of its kind.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/ui/ListView.h"
#include "mvc/ViewBase.h"

namespace fw {

namespace FruitsBookState {
inline constexpr int State_0 = 0, State_1 = 1, State_2 = 2;
}

struct FruitsBookPage {
    int id = 0;
    std::string name;
    std::string iconPath;
    int state = FruitsBookState::State_0;
    double money = 0;  // fen
    int adsNeedNumber = 0;
    bool isCanGet = false;
    bool isAlreadyGet = false;
    double startPercent = 0, endPercent = 0, everyPercent = 0;
};

class FruitsBookLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.FruitsBookLayer";
    static constexpr const char* kLayout = "popup/tujian/FruitsBookLayer.csb";
    static constexpr const char* kExplainPath = "app.lobby.popui.FruitsBookExplainLayer";
    static constexpr const char* kDetailsPath = "app.lobby.popui.FruitsBookDetailsLayer";
    static constexpr const char* kGlow = "animations/tujian_meirijindu/tujian_jindu.csb";
    static constexpr int ColCount = 3;
    static constexpr int PercentSpace = 10;
    static constexpr float kTick = 0.05f;
    static constexpr float kBudget = 0.5f;
    static constexpr float kBudgetStep = 0.04f;
    static constexpr int kClaimType = 2;
    static constexpr int kExplainDepth = 999;
    static constexpr int kBookVideoExtension = 16;

    FruitsBookLayer(std::string name, std::string path);
    ~FruitsBookLayer() override;
    void onCreate(const EventArgs& args) override;

    // Progress of a page with `total` book videos: per cent, cut to three decimals, at most 100.
    static double progressOf(int total, int adsNeedNumber);
    // "19.607%"
    static std::string percentText(double percent);
    // "12.34元" from fen.
    static std::string yuanText(double fen);
    // The first failed withdrawal test's toast, or empty when the withdrawal may go.
    std::string withdrawRefusal() const;

    void setClickCloseCallFunc(std::function<void()> callback) { onClose_ = std::move(callback); }
    void onBtnClose(bool byButton = true);
    void onBtnVideo();
    void onBtnWithdraw();
    void onBtnHelp();
    void onBtnGet(int index);
    // An unlocked page's picture: the fruit's details page over the book.
    void onBtnPage(int index);
    // After a watched book video.
    void videoWatched();

    const std::vector<FruitsBookPage>& pages() const { return pages_; }
    int scrollTarget() const { return scrollTarget_; }
    int videosLeft() const { return videosLeft_; }
    double balance() const { return balance_; }
    // The row list's rows (ColCount pages each).
    std::size_t rowCount() const;
    eng::Node* pageWidget(int index) const;
    // One tick of the bar animation; false once the budget is spent.
    bool animationTick();

  private:
    void onInfo(bool refresh);
    void readRecord();
    void recompute(bool fromPrevious);
    void rebuildGrid();
    void drawPage(int index);
    void drawCounters();
    void startAnimation(bool glow);
    void stopAnimation();

    std::vector<FruitsBookPage> pages_;
    std::vector<eng::Node*> widgets_;
    eng::NodePtr rowTemplate_, itemTemplate_;
    std::function<void()> onClose_;
    double balance_ = 0;
    int videosLeft_ = 0;
    int videoTotal_ = 0;
    int mustUnlockAll_ = 0;
    double withdrawMin_ = 0;
    int needLevel_ = 0;
    int scrollTarget_ = 0;
    float budget_ = 0;
    bool closed_ = false;
};

}  // namespace fw
