// The piggy-bank screen: today's savings from videos with a countdown to the server's
// midnight while nothing can be collected, and the collect button once yesterday's
// savings can be collected (after enough videos today). A collection credits the red
// envelopes, flies them to the red counter and counts the new day's savings up.
#pragma once

#include <functional>
#include <memory>

#include "mvc/ViewBase.h"

namespace fw {

class RichTextFormat;

class JubaopenLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.JubaopenLayer";
    static constexpr const char* kLayout = "cunqianguan/Node.csb";
    static constexpr const char* kVoice = "sound/jubaopeng.mp3";
    static constexpr const char* kSavingText =
        "每次观看<color 149,65,48>视频</color>，都会有<color 149,65,48>一笔额外的元宝</color>存入"
        "          存钱袋，别忘了每天都要来<color 149,65,48>领取</color>哦";
    static constexpr const char* kCollectText =
        "每日<color 149,65,48>0点清零</color>，赶快领取哦！";
    static constexpr const char* kFewVideos = "任意观看%d次视频即可领取，提现秒到账";
    static constexpr const char* kTomorrow = "明日可领取";

    // What the screen needs outside itself; tests put fakes in.
    struct Links {
        // Opens the guide tip with the amount sentence; `closed` runs when it closes.
        std::function<void(double amount, std::function<void()> closed)> openTip;
    };

    JubaopenLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "JubaopenLayer"; }

    void onCreate(const EventArgs& args) override;

    void setClickCloseCallFunc(std::function<void()> callback) { onClosed_ = std::move(callback); }
    void onClose();
    // The collect button's touch phases; ENDED runs the collect.
    void onReceive(int phase);
    void onTomorrow();
    void onRecord(const eng::Json& record);
    void onCollected(const eng::Json& reply);
    void onPassTime();

    // Amount label ("+" and the amount, millions as "百万+") and yuan label texts.
    static std::string amountText(double amount);
    static std::string yuanLabel(double amount);
    // "%H:%M:%S" of the time left until the server's midnight.
    static std::string countdownText(double serverTime);

    Links& links() { return links_; }
    bool countdownOn() const { return countdown_; }

  private:
    eng::Node* part(const char* path) const;
    eng::Widget* button(const char* name) const;
    void setAmounts(double amount);
    void showTexts(bool saving);
    void showCountdown();
    void toSaving(double amount);
    void collectFinished(double today);

    Links links_;
    std::function<void()> onClosed_;
    std::shared_ptr<RichTextFormat> savingText_;
    std::shared_ptr<RichTextFormat> collectText_;
    bool countdown_ = false;
    bool haveRecord_ = false;
    bool collecting_ = false;
};

}  // namespace fw
