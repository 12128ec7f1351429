// The luck value tip: the player's avatar and nickname, the luck value the web service keeps
// for the player and what it means; a button opens the ranking screen over it. A luck-board
// reply for the tip also shows the player's place on the board and the gap to the first.
#pragma once

#include <string>

#include "engine/base/Json.h"
#include "mvc/ViewBase.h"

namespace fw {

class redPackTishiView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.redPackTishiView";
    static constexpr const char* kLayout = "popup/redPackTishi/redPackTishiView.csb";
    static constexpr const char* kHeadMask = "popup/redPackTishi/txk2.png";
    static constexpr const char* kExplain =
        "幸运值与观看广告的内容和活跃度有关，它表示广告商对你的青睐度，幸运值越高青睐度越高，"
        "红包币金额将会越高。";
    static constexpr int kRankDepth = 1001;
    static constexpr int kRankBoard = 3;
    // How far below its designed place the place label stands after a reply without data.
    static constexpr float kPlaceDrop = 10;

    redPackTishiView(std::string name, std::string path);
    std::string_view getDescription() const override { return "redPackTishiView"; }
    void onCreate(const EventArgs& args) override;

    void onMyLucky(const eng::Json& reply);
    void onLuckyRank(const eng::Json& reply, int state);
    void onClickRank();
    void onClose();

  private:
    eng::Node* frame(const char* name) const;
    // A reply without its data: the place label a little lower, the gap hidden.
    void dropPlace();

    float placeY_ = 0;
};

}  // namespace fw
