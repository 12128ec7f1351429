// Yesterday's ranking: the settled board of the day before (the score board, or the luck
// board for board 2), paged and drawn as the ranking screen draws today's, without the own
// row; its rules button shows the layout's reward panel. Created with the board number.
#pragma once

#include "app/lobby/popui/RankView.h"

namespace fw {

class YesterdayRank : public RankView {
  public:
    static constexpr const char* kPath = RankView::kYesterdayPath;
    static constexpr const char* kLayout = "popup/paihangbang/YesterdayRank.csb";

    YesterdayRank(std::string name, std::string path);
    std::string_view getDescription() const override { return "YesterdayRank"; }
};

}  // namespace fw
