// A prompt box with a check mark by which the player asks not to be shown the prompt
// again. Made with a text and a close function that receives whether the mark was ticked.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Label.h"
#include "mvc/ViewBase.h"

namespace fw {

class HintBoxNoLongerPrompt : public ViewBase {
  public:
    static constexpr const char* kPath = "app.public.HintBoxNoLongerPrompt";
    static constexpr const char* kLayout = "common/HintBoxNoLongerPrompt.csb";
    static constexpr float kTextWidth = 542.f;
    // A text higher than this makes the background grow with it.
    static constexpr float kTextHeight = 129.f;
    static constexpr float kGrownBgExtra = 266.f;
    static constexpr float kTitleBelowTop = 43.f;

    using CloseFunc = std::function<void(bool noLonger)>;
    struct Options {
        std::string text;
        CloseFunc onClose;
    };

    HintBoxNoLongerPrompt(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    // Ticks (true) or empties the mark.
    void setIconVisible(bool ticked);
    bool isTicked() const { return ticked_; }
    eng::Label* getContent() const { return content_.get(); }

    // Opens with the backdrop; a tap on it closes the box as a button does.
    void onEnterTransitionFinish() override;
    // The button stops taking touches, the closing animation plays, then the close
    // function gets the choice and the box goes.
    void closeView(eng::Widget* sender) override;
    using ViewBase::closeView;

  private:
    eng::Node* find(const std::string& name) const;
    void finish();

    eng::LabelPtr content_;
    CloseFunc onClose_;
    bool ticked_ = false;
    bool closing_ = false;
};

}  // namespace fw
