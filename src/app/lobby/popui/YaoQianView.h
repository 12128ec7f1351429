// The wishing well: nine shakes a day, the third, sixth and ninth after a rewarded video.
// Each shake asks the server for its prize; the tree shakes, the prize's icon shows and the
// reward popup pays the award. Taps within two whole seconds of a counted one are dropped.
#pragma once

#include <array>
#include <optional>

#include "app/lobby/popui/MiniGameTools.h"
#include "app/manager/AdsEvents.h"
#include "mvc/ViewBase.h"

namespace fw {

class YaoQianView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.YaoQianView";
    static constexpr const char* kLayout = "popup/yaoqian/YaoQianView.csb";
    static constexpr int kShakesPerDay = 9;
    // The well's own ad role: no other screen's requests carry it.
    static constexpr int kRoleXuyuanchi = 1408;
    static constexpr int kExtensionType = 4;
    static constexpr int kDimmed = 180;
    static constexpr int kPopupDepth = 999;
    static constexpr double kTapGuard = 2;
    static constexpr const char* kNoShakes = "许愿次数不足";
    static constexpr const char* kShakeSound = "res/sound/yaoyiyao.mp3";
    static constexpr const char* kTreeSound = "res/sound/xuyuanchi.mp3";
    static constexpr std::array<const char*, 5> kPrizeIcons{
        "public/gongxi_shuidi.png", "public/gongxi_jinbiS.png", "public/gongxi_chuchong.png",
        "public/gongxi_chucao.png", "public/gongxi_feiliao.png"};

    YaoQianView(std::string name, std::string path);
    std::string_view getDescription() const override { return "YaoQianView"; }

    void onCreate(const EventArgs& args) override;
    void onYao();
    void onYao2();
    void onClose();
    void onWatched(const NetReply& reply, const AdRequest& request);

    // Shakes used today, from the base data's record.
    static int shakesUsed();
    int shakesLeft() const { return left_; }
    bool busy() const { return busy_; }
    eng::Widget* button(const char* name) const;
    minigame::VideoPlayer& videoPlayer() { return playVideo_; }

  private:
    void refresh();
    void refreshButtons();
    // Takes touches at full opacity, or refuses them dimmed.
    void setUsable(const char* name, bool enabled);
    void setShakeButtons(bool enabled);
    void setCloseButton(bool enabled);
    bool tapCheck();
    void startShake();
    void unlock();
    void result(const eng::Json& data);
    void prizeShown(const eng::Json& award);
    void prizeClosed();

    int left_ = kShakesPerDay;
    bool busy_ = false;
    std::optional<long long> lastTap_;
    minigame::VideoPlayer playVideo_;
};

}  // namespace fw
