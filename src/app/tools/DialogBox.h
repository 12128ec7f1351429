// The modal dialog frame: the layout "denglu/dlgbox.csb" with a title, one inner content
// panel and up to two buttons. A press of OK (true), Cancel (false) or a tap outside the
// box's background (nothing) goes to the callback, whose true answer keeps the box open;
// otherwise the box plays the click sound and closes. The message boxes place it and fill
// its panel.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/tools/CtrlTable.h"
#include "engine/scene/Director.h"
#include "engine/ui/Layout.h"
#include "mvc/ViewBase.h"

namespace fw {

class DialogBox : public ViewBase {
  public:
    static constexpr const char* kLayout = "denglu/dlgbox.csb";
    // Every dialog box and message box carries this view name.
    static constexpr const char* kViewName = "dlgbox";
    static constexpr const char* kTitleFrame = "denglu/dlgbox/title.png";
    static constexpr const char* kTitleFont = "fonts/ziti.ttf";
    static constexpr float kTitleFontSize = 40.f;
    // The inner panel is the placeholder "content" less this in width and in height.
    static constexpr float kContentInset = 6.f;
    static constexpr float kLightTurnSeconds = 2.f;
    // The buttons are light buttons when this program builds, else engine buttons.
    static constexpr const char* kButtonShader = "shaders/colormat.glsl";
    // The Cancel light button grows by this share of its size while pressed.
    static constexpr float kCancelZoom = 0.08f;

    // The kinds of inner panel.
    enum PanelKind : int { kPanel = 1, kScroll = 2, kList = 3, kPage = 4 };
    // A text, a ready node, or nothing for the default title picture.
    using Title = std::variant<std::monostate, std::string, eng::NodePtr>;
    // True for OK, false for Cancel, nothing for a tap outside; true keeps the box open.
    using Callback = std::function<bool(std::optional<bool> result)>;

    DialogBox(std::string name, std::string path);
    // Arguments: a DialogBox::Options.
    struct Options {
        Title title;
        int kind = kPanel;
        std::optional<int> style;  // none: no buttons
    };
    void onCreate(const EventArgs& args) override;

    eng::Layout* getInnerPanel() const { return inner_.get(); }
    eng::Widget* getOkayButton() const { return okay_.get(); }
    eng::Widget* getCancelButton() const { return cancel_.get(); }
    // Makes the inner panel exactly this size by resizing the whole box around it.
    void setInnerSize(float width, float height);

    Callback callback;

    // Once on screen: the outside-tap watcher, then the opening animation.
    void onEnterTransitionFinish() override;
    // A press of OK, Cancel or outside; ignored once the box is closing.
    void press(std::optional<bool> result);
    bool isClosing() const { return closing_; }
    using ViewBase::closeView;
    void closeView(eng::Widget* sender) override;

    // The topmost box of type T on the running scene, if any.
    template <class T = DialogBox>
    static T* current() {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        const auto& children = scene->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (auto* box = dynamic_cast<T*>(it->get())) return box;
        }
        return nullptr;
    }

  protected:
    // Builds the box: panel, title and buttons. Subclasses call it from their onCreate.
    void build(const Title& title, int kind, std::optional<int> style);

  private:
    void makePanel(int kind);
    void makeTitle(const Title& title);
    void makeButtons(int style);
    eng::WidgetPtr makeButton(const std::string& frame, bool result);
    void watchOutside();

    tools::CtrlTable ctrls_;
    std::shared_ptr<eng::Layout> inner_;
    eng::Size margins_;
    eng::WidgetPtr okay_;
    eng::WidgetPtr cancel_;
    eng::TouchListenerPtr watcher_;
    bool closing_ = false;
};

}  // namespace fw
