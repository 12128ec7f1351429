// The golden eggs: eight eggs rock on the screen; a tap smashes one, the server decides the
// prize, the smashed egg shows it and the other seven show the other prizes; the reward
// popup pays the award. Three smashes a day are free, each watched video adds one while the
// day's video slots last.
#pragma once

#include <array>
#include <memory>

#include "app/lobby/popui/MiniGameTools.h"
#include "app/manager/AdsEvents.h"
#include "mvc/ViewBase.h"

namespace eng {
class Timeline;
}

namespace fw {

class EggSmashLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.EggSmashLayer";
    static constexpr const char* kLayout = "popup/zajindan/EggSmashLayer.csb";
    static constexpr const char* kIdleEgg = "popup/zajindan/EggIdle.csb";
    static constexpr const char* kOpenEgg = "popup/zajindan/EggOpen.csb";
    static constexpr int kEggs = 8;
    // The golden eggs' own ad role: no other screen's requests carry it.
    static constexpr int kRoleZaJinDan = 1406;
    static constexpr int kExtensionType = 2;
    static constexpr int kDimmed = 150;
    static constexpr int kPopupDepth = 999;
    static constexpr float kSmashSpeed = 1.5f;
    static constexpr float kOpenSpeed = 2.f;
    static constexpr float kSoundDelay = 0.5f;
    static constexpr float kOpenDelay = 1.5f;
    static constexpr float kPopupDelay = 3.f;
    static constexpr const char* kNoSmashes = "砸蛋次数不足";
    static constexpr const char* kNoSlots = "今日次数已达上限";
    static constexpr const char* kSmashSound = "res/sound/smashEgg.mp3";
    static constexpr std::array<const char*, kEggs> kPrizeIcons{
        "public/gongxi_shuidi.png",   "public/gongxi_shuidiS.png", "public/gongxi_jinbiS.png",
        "public/gongxi_chuchong.png", "public/gongxi_chucao.png",  "public/gongxi_feiliao.png",
        "public/gongxi_feiliaoS.png", "public/gongxi_hongbao.png"};

    // The prize index (1 to 8) of a 0-based prize number: 7 and above are the red envelope.
    static int iconIndex(int area);
    static const char* iconOf(int area) {
        return kPrizeIcons[static_cast<std::size_t>(iconIndex(area) - 1)];
    }

    EggSmashLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "EggSmashLayer"; }

    void onCreate(const EventArgs& args) override;
    void onBtnEgg(int egg);
    void onBtnSmashegg();
    void onBtnRule();
    void onBtnRecording();
    void onBtnClose();
    void onWatched(const NetReply& reply, const AdRequest& request);

    int smashesLeft() const { return left_; }
    bool busy() const { return busy_; }
    bool shieldShown() const;
    eng::Widget* widget(const char* name) const;
    eng::Widget* egg(int number) const;
    // The icon an egg shows after the last smash (empty while it still rocks).
    std::string eggIcon(int number) const;
    minigame::VideoPlayer& videoPlayer() { return playVideo_; }

  private:
    struct Egg {
        eng::NodePtr node;
        std::shared_ptr<eng::Timeline> timeline;
        std::string icon;
    };

    void refreshCount();
    void dimVideoWithoutSlots();
    void setButtons(bool enabled);
    void showShield(bool shown);
    void unlock();
    void buildEggs();
    void clearEgg(int number);
    void showOpened(int number, const std::string& icon, float speed);
    void onSmashReply(const eng::Json& data);
    void playSmash();
    void openOthers();
    void showPrize();
    void prizeClosed();
    void onFreeEgg(int code);
    void afterRefresh();

    std::array<Egg, kEggs> eggs_;
    int left_ = 0;
    int smashed_ = 0;
    bool busy_ = false;
    bool videoPending_ = false;  // a video asked for, not yet answered
    eng::Json award_;            // the award of the smash being shown
    minigame::VideoPlayer playVideo_;
};

}  // namespace fw
