// The fruit market's submit popup: the amount of one fruit handed over to its task, chosen
// with minus, plus, the max button or typed into the amount field, and sent to the server
// (bazaar.buy at collection level 9, exp_bazaar.buy below it). Created by the market for a
// row's submit button, as the market's child, with the pair {fruit row, fruit-tree row}.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/network/NetReply.h"
#include "engine/base/Json.h"
#include "engine/ui/EditBox.h"
#include "mvc/ViewBase.h"

namespace fw {

// The amount being chosen: `stock` kilograms held, `remain` still asked for by the task.
// The cap is the stock until the max button lowers it to the smaller of the two.
class MarketAmount {
  public:
    MarketAmount(std::int64_t stock, std::int64_t remain)
        : stock_(stock), remain_(remain), cap_(stock) {}
    void minus() { set(amount_ - 1); }
    void plus() { set(amount_ + 1); }
    void max();
    // A typed text: accepted (true) when it is digits of a value within the smaller of stock
    // and remainder, or empty (0); anything else leaves the amount alone.
    bool typed(const std::string& text);
    std::int64_t amount() const { return amount_; }
    std::int64_t cap() const { return cap_; }
    std::int64_t stock() const { return stock_; }

  private:
    // Above the cap becomes the cap, below 0 wraps to the cap.
    void set(std::int64_t value);

    std::int64_t stock_, remain_, cap_;
    std::int64_t amount_ = 0;
};

class FruitMarketSubmitLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.FruitMarketSubmitLayer";
    static constexpr const char* kLayout = "popup/zhonzishichang/FruitMarketSubmitLayer.csb";
    static constexpr const char* kZeroAmount = "提交果实数量必须大于0";
    static constexpr int kMaxDigits = 10;
    static constexpr int kDimmed = 180;

    FruitMarketSubmitLayer(std::string name, std::string path);
    // Arguments: the pair [fruit row {id, name, imagePath}, fruit-tree row {name}].
    void onCreate(const EventArgs& args) override;
    // Opens over a dimmed backdrop, a tap on which closes the popup until the first submit.
    void onEnterTransitionFinish() override;

    void onBtnMinus();
    void onBtnPlus();
    void onBtnMax();
    void onBtnCancel();
    void onBtnSubmit();
    void onClickInput();
    void onBackdrop();
    // The amount field's editing events ("began", "changed", "return") with its text.
    void onTyping(const std::string& event, const std::string& text);

    const MarketAmount& amount() const { return *amount_; }
    bool sending() const { return sending_; }

  private:
    void redraw();
    void onReply(const NetReply& reply);

    int fruitId_ = 0;
    std::optional<MarketAmount> amount_;
    eng::EditBoxPtr input_;
    bool sending_ = false;
    bool submitted_ = false;
};

}  // namespace fw
