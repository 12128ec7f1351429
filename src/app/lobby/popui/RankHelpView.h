// The rules of the rankings, in a scrolling text.
#pragma once

#include <string>

#include "mvc/ViewBase.h"

namespace fw {

class RankHelpView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.RankHelpView";
    static constexpr const char* kLayout = "popup/paihangbang/RankHelpView.csb";
    static const char* const kRules;

    RankHelpView(std::string name, std::string path);
    std::string_view getDescription() const override { return "RankHelpView"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
};

}  // namespace fw
