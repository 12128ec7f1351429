// Light popups built from a layout without a view class: a widget the size of the screen
// over a dark layer, holding the layout at the screen's centre, that the screen keeps and
// shows and hides itself; and the scene-change curtain.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tools/TouchBlocker.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/Widget.h"

namespace fw::tools {

class PopupWidget : public eng::Widget {
  public:
    // The two stretches of an animation (pi / 10 and (e - 2) / 10 seconds).
    static constexpr float T1 = 0.31415926535897932f;
    static constexpr float T2 = 0.07182818284590452f;
    static constexpr float kOverscale = 1.08f;
    static constexpr std::uint8_t kLayerOpacity = 180;

    // Loads the layout; throws eng::LayoutError when it cannot be loaded.
    static std::shared_ptr<PopupWidget> create(const std::string& layoutFile);
    PopupWidget();
    std::string_view getDescription() const override { return "PopupWidget"; }

    // The dark layer beneath everything of the popup, and the loaded layout.
    eng::LayerColor* getLayer() const { return layer_.get(); }
    eng::Node* getNode() const { return node_.get(); }

    // Opening: visible at once, the layout grows past its size and settles while the popup
    // fades in; enabled when the fade ends. Every touch of the screen is held meanwhile.
    void show(std::function<void()> done = {});
    // Closing: disabled at once, the layout swells and shrinks to nothing while the popup
    // fades out; invisible when the fade ends. Every touch is held meanwhile.
    void hide(std::function<void()> done = {});
    // A click handler that hides: with a sender, the click sound first.
    void clickHide(eng::Widget* sender = nullptr);

    void onExit() override;

  private:
    void animate(eng::FiniteActionPtr layoutAction, eng::FiniteActionPtr fade,
                 std::function<void()> atEnd);

    eng::LayerColorPtr layer_;
    eng::NodePtr node_;
    std::vector<std::unique_ptr<TouchBlocker>> blockers_;
};

using PopupWidgetPtr = std::shared_ptr<PopupWidget>;

// A new, hidden popup of the layout. With a parent it is placed at the parent's centre and
// added with the depth and tag when given.
PopupWidgetPtr createPopupView(const std::string& layoutFile, eng::Node* parent = nullptr,
                               std::optional<int> z = std::nullopt,
                               std::optional<int> tag = std::nullopt);

// Starts the scene-change curtain on the running scene (replacing one already there): at
// its covering moment the current scene's callback, then the next scene's, are called.
void changeSceneAction(std::function<void()> current, std::function<void()> next);

}  // namespace fw::tools
