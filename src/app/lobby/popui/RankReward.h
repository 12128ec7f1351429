// The rank rewards of a board: which places earn how many yuan, band by band.
#pragma once

#include <string>

#include "mvc/ViewBase.h"

namespace fw {

class RankReward : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.RankReward";
    static constexpr const char* kLayout = "popup/paihangbang/RankReward.csb";

    RankReward(std::string name, std::string path);
    std::string_view getDescription() const override { return "RankReward"; }

    // Argument: the board (1 the score board, 2 the luck board).
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void onChangeRank(int board);

    // "第1名", "第4~10名".
    static std::string placesText(int best, int worst);
    std::size_t rowCount() const;

  private:
    eng::NodePtr template_;
};

}  // namespace fw
