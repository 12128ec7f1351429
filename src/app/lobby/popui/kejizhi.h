// The floating amount that ends a reward flight: "+" and the amount (with the small sign of
// its kind), or for a red envelope with ingots both amounts. Made with (amount, end point,
// callback, kind, second amount); placed so that, with the view at the screen centre, it
// stands at the end point. Once on screen it rises for 0.6 s, stays 1.4 s, calls the
// callback and removes itself.
#pragma once

#include <functional>
#include <optional>

#include "mvc/ViewBase.h"

namespace fw {

class kejizhi : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.kejizhi";
    static constexpr float kRiseSeconds = 0.6f;
    // From the start of the rise to the callback and the removal.
    static constexpr float kLifeSeconds = 1.4f;
    static constexpr float kPiggyBankRise = 35.f;

    kejizhi(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;
    // The rise, without the popup's backdrop: the label never takes a touch.
    void onEnterTransitionFinish() override;
    // Removed at once, with no close animation.
    void closeView(eng::Widget* sender) override;
    using ViewBase::closeView;

    // The node that moves: the layout's content.
    eng::Node* content() const;
    // The flight's kind (EC_wPoskey), when it has one.
    std::optional<int> kind() const { return kind_; }

  private:
    std::optional<int> kind_;
    std::function<void()> callback_;
    eng::Node* label_ = nullptr;  // the shown amount's background
    bool rising_ = false;
};

}  // namespace fw
