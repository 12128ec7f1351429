// The collected amount shown over a dark backdrop: a manor contribution in yuan, or a
// diligence value. Made with (amount, move flag, callback, diligence flag). It fades in,
// then shrinks away where it stands (move flag) or flies towards its counter, calls the
// callback once and removes itself. An amount of 0 calls the callback at once and shows
// nothing.
#pragma once

#include <functional>

#include "engine/ui/Timeline.h"
#include "mvc/ViewBase.h"

namespace fw {

namespace tools {
class ShelterLayer;
}

class qinlaozhi : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.qinlaozhi";
    static constexpr const char* kLayout = "popup/kejizhi/Node.csb";
    static constexpr const char* kManorAnimation = "zhuangyuan/kjq.csb";
    static constexpr const char* kDiligenceAnimation = "animations/qlz/kjzs1_0.csb";
    static constexpr const char* kFlySound = "sound/Hardworking1.mp3";
    static constexpr float kMaxAmountWidth = 104.f;

    qinlaozhi(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    // Removed at once, with no close animation.
    void closeView(eng::Widget* sender) override;
    using ViewBase::closeView;

    eng::Node* content() const;
    // The shown amount's label (the yuan text of the manor form, or Text_1).
    eng::Node* amountLabel() const { return amountLabel_; }

  private:
    void end();

    double amount_ = 0;
    bool move_ = false;
    bool started_ = false;
    std::function<void()> callback_;
    eng::Node* amountLabel_ = nullptr;
    eng::TimelinePtr timeline_;
    std::shared_ptr<tools::ShelterLayer> backdrop_;
};

}  // namespace fw
