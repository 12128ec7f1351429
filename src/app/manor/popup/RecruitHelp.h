// The rules of inviting: how an invited apprentice earns the player its direct reward and
// lasting contributions, an estimate of the earnings, and a button to the invitation
// poster. Made with an optional callback, run after it has closed.
#pragma once

#include <functional>

#include "mvc/ViewBase.h"

namespace fw {

class RecruitHelp : public ViewBase {
  public:
    static constexpr const char* kPath = "app.manor.popup.RecruitHelp";
    static constexpr const char* kLayout = "zhuangyuan/zhaomu/RecruitHelp.csb";
    static constexpr float kFontSize = 26, kLineHeight = 36;
    // The rules, in the rich-text markup.
    static const char* rulesText();

    RecruitHelp(std::string name, std::string path);
    std::string_view getDescription() const override { return "RecruitHelp"; }

    void onCreate(const EventArgs& args) override;
    // Its own close: the tapped control stops taking touches, the popup shrinks away, then
    // the callback runs and the popup goes; no advert follows.
    void closeView(eng::Widget* sender) override;
    using ViewBase::closeView;
    void onBtnShareFriend();

  private:
    std::function<void()> onClosed_;
    bool closing_ = false;
};

}  // namespace fw
