// The dividend note: one sentence on how limited-time dividend fruits are earned, beside
// the fruit-market girl's animation.
#pragma once

#include "mvc/ViewBase.h"

namespace fw {

class Fenhongshuoming : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.fenhongshuoming";
    static constexpr const char* kLayout = "yindao/Node.csb";
    static constexpr const char* kSkeleton = "animations/fruit_market_json/xmn";
    static constexpr const char* kFont = "fonts/ziti.ttf";
    static constexpr const char* kMarkup =
        "<color=253,255,50>收获果实</color>和领取≥2级土地的<color=253,255,50>水果图鉴</color>"
        "都能获得<color=253,255,50>限时分红果</color>，领取的<color=253,255,50>现金可提现</"
        "color>。";

    Fenhongshuoming(std::string name, std::string path);
    std::string_view getDescription() const override { return "Fenhongshuoming"; }

    void onCreate(const EventArgs& args) override;
    // The standard opening, without its dim backdrop.
    void onEnterTransitionFinish() override;
    void onOk();
};

}  // namespace fw
