// The dividend-fruit guide: a page of looping animations with the keeper, and a
// do-not-show-again tick kept per player in the local settings. No screen opens it yet.
#pragma once

#include "mvc/ViewBase.h"

namespace fw {

class FhgGongnue : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.FhgGongnue";
    static constexpr const char* kLayout = "animations/fhzz/UiNode.csb";
    static constexpr const char* kKeeper = "animations/fruit_market_json/guanliyuan";
    static constexpr const char* kSlotAnimations[] = {
        "animations/fhzz/Node1.csb", "animations/fhzz/Node2.csb", "animations/fhzz/Node3.csb",
        "animations/fhzz/Node.csb"};

    FhgGongnue(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    // Stores the tick and closes.
    void onBtnClose();
    bool ticked() const;
    void setTicked(bool on);
};

}  // namespace fw
