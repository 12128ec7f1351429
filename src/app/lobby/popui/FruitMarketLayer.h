// The fruit market: the day's collection tasks (up to four rows, each asking for kilograms
// of one fruit), the hint bubble that cycles its lines every five seconds, the rules for
// the player's collection-task level and a banner title. Below level 9 a day whose tasks
// are all complete is settled and the withdrawal activity opens on its collection tab; at
// level 9 each complete task is claimed for its reward. The withdrawal activity opens in the
// node the market stands in (its popup node).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "mvc/ViewBase.h"

namespace fw {

class FruitMarketLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.FruitMarketLayer";
    static constexpr const char* kLayout = "popup/zhonzishichang/FruitMarketLayer.csb";
    static constexpr const char* kActivityPath = "app.lobby.popui.WithdrawalActivityLayer";
    static constexpr const char* kStampBelow9 = "popup/zhonzishichang/yilingqu2.png";
    static constexpr const char* kStampAt9 = "popup/zhonzishichang/yilingqu.png";
    static constexpr int kRows = 4;
    static constexpr int kActivityTab = 4;
    static constexpr int kTopDepth = 999;
    static constexpr long long kHintSeconds = 5;

    FruitMarketLayer(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    // The texts of a collection-task level.
    static std::string rulesText(int level);
    static std::string bannerTitle(int level);
    static const std::vector<std::string>& hintLines(int level);
    // The rows a market record shows: the day's rows with a fruit, the first four.
    static eng::Json shownRows(const eng::Json& record);

    void onBtnGet(int fruitId);
    void onBtnSubmit(int fruitId);
    void onBtnClose() { closeView(); }
    // A tap on the rules panel: the next hint line at once.
    void onRules() { showNextHint(); }
    void passTime(long long seconds);

    int hintIndex() const { return hintIndex_; }
    eng::Node* slot(int index) const;

  private:
    void fill();
    void rebuildRows();
    void showRow(eng::Node& slot, const eng::Json& row, bool top);
    void showNextHint();
    void onClaimed(const eng::Json& data);
    void onSubmitted();
    void showAward(const eng::Json& award, int category, std::function<void()> then);
    void openActivity();

    int hintIndex_ = 0;
    long long hintSeconds_ = 0;
};

}  // namespace fw
