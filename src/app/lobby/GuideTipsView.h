// A tip in the style of the new-player guide: a rich text in the guide's bubble, optionally
// over a layer that blocks the screen beneath, darkens it or closes the tip on any touch,
// and optionally with one node of the screen beneath shown above that layer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/EventDispatcher.h"
#include "mvc/ViewBase.h"

namespace eng {
class Widget;
}

namespace fw {

class GuideTipsView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.GuideTipsView";
    static constexpr const char* kLayout = "yindao/GuideTipsView.csb";
    static constexpr const char* kSheet = "yindao/Plist.plist";
    static constexpr const char* kBadMode = "无此模式，请以正确的模式创建";
    static constexpr const char* kRewardSentence =
        "由于您的辛勤劳作，系统再奖励您<color 149,65,48>%d元宝</color>，快快收下吧。";

    // Blocking modes.
    static constexpr int NONE = 0, BLOCK = 1, BLOCK_AND_GRAY = 2, BLOCK_CLOSE = 3,
                         BLOCK_AND_GRAY_CLOSE = 4;
    static constexpr int kRewardType = 10;

    // The record the tip is created with (the first argument of createView).
    struct Params {
        int type = 1;
        int mode = NONE;
        // The text (markup), or the amount of the reward sentence with type 10.
        Json des = "";
        std::function<void(bool bContains)> closeCallBack;
        eng::NodePtr lightNode;
        bool lightNodeTouchEvent = false;
    };

    // Whether a tip of the mode shows its OK button: it blocks the screen and no tap on
    // the blocking layer closes it.
    static bool closesByOk(int mode);

    GuideTipsView(std::string name, std::string path);
    std::string_view getDescription() const override { return "GuideTipsView"; }

    void onCreate(const EventArgs& args) override;
    // No opening animation.
    void onEnterTransitionFinish() override;
    void onExitTransitionStart() override;

    // Replaces the OK button's images (sheet frames when they exist, else files).
    void setTexture(const std::string& normalImage, const std::string& pressedImage = {});
    // Enables or disables the OK button's touches.
    void SetStyleOkbtn(bool enabled);
    // Asks the tip to close; `touch` is the blocking layer's touch, absent otherwise.
    void removeSelf(const eng::Touch* touch = nullptr);

    int mode() const { return params_.mode; }
    eng::Node* blocker() const { return blocker_.get(); }
    eng::Node* lightNode() const { return light_.get(); }
    eng::Node* okButton() const { return ok_; }
    // The text the tip shows (markup).
    const std::string& text() const { return text_; }

  private:
    void buildStyle();
    void buildText();
    void buildBlocker();
    void buildLightNode();
    void placeCopy();

    Params params_;
    std::string text_;
    eng::NodePtr blocker_;
    eng::TouchListenerPtr listener_;
    eng::NodePtr light_;
    eng::Node* ok_ = nullptr;
    eng::Node* style_ = nullptr;
    bool closed_ = false;
};

}  // namespace fw
