// The player a search found: avatar, frame, name and level, and what may be done: ask them
// to be a friend (action 0), nothing but see that they were asked (1), or only a notice that
// they cannot be asked (2). It closes itself once the request was sent.
#pragma once

#include "engine/base/Json.h"
#include "mvc/ViewBase.h"

namespace fw {

class FriendSreachLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.FriendSreachLayer";
    static constexpr const char* kLayout = "popup/haoyou/FriendSreachLayer.csb";
    static constexpr double kNameWidth = 8;

    FriendSreachLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "FriendSreachLayer"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    void onBtnApply();
    void onBtnCancel();
    const eng::Json& found() const { return found_; }

  private:
    eng::Json found_ = eng::Json::object();
};

}  // namespace fw
