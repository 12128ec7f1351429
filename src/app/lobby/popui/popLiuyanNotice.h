// The farm's notice: a fixed text in a scrollable box on the facilities and on leaving
// messages, opened by the park facilities screen and by the leave-a-message popup.
#pragma once

#include <string>

#include "mvc/ViewBase.h"

namespace fw {

class popLiuyanNotice : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.popLiuyanNotice";
    static constexpr const char* kLayout = "popup/TalkMsg/Node1.csb";

    popLiuyanNotice(std::string name, std::string path);
    std::string_view getDescription() const override { return "popLiuyanNotice"; }
    // One argument, not used.
    void onCreate(const EventArgs& args) override;
    void onClickClose();
};

}  // namespace fw
