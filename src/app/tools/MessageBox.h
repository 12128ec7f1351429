// The message boxes: a text in a dialog box that tells the caller whether the player
// pressed OK, pressed Cancel or tapped outside. MessageBox lays the text out as plain text,
// MessageBoxEx as rich-text markup. Without a parent a box sits 80 units above the centre of
// the screen at depth 9999 on the running scene; with one, at the parent's origin at depth
// 666. A box whose class flag `advState` is set asks for a native advert under itself.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/tools/DialogBox.h"

namespace fw {

enum MsgBoxStyle : int { BtnOkay = 0, BtnOkCancel = 1, BtnAgree = 2, BtnAgreeRefuse = 3 };

class MessageBox : public DialogBox {
  public:
    static constexpr const char* kPath = "app.tools.MessageBox";
    // Depth on the running scene, and inside a parent.
    static constexpr int kSceneDepth = 9999;
    static constexpr int kParentDepth = 666;
    static constexpr float kRaise = 80.f;
    static constexpr float kPanelWidth = 594.f;
    static constexpr float kFontSize = 32.f;
    static constexpr float kMinPanelHeight = 200.f;
    // The visible height of a panel is at most the screen's height less this.
    static constexpr float kScreenMargin = 500.f;
    static constexpr const char* kFont = "fonts/ziti.ttf";

    // What a box is made with.
    struct Options {
        std::string text;
        Title title;
        std::optional<int> style;  // BtnOkay when absent
        std::optional<float> fontSize;
        std::optional<float> panelWidth;
    };

    // Shows a box on the parent, or on the running scene without one (nothing without
    // either), and emits "hideInfo".
    static std::shared_ptr<MessageBox> show(Callback callback, eng::Node* parent,
                                            const std::string& text, const Title& title = {},
                                            std::optional<int> style = std::nullopt,
                                            std::optional<float> fontSize = std::nullopt,
                                            std::optional<float> panelWidth = std::nullopt);
    // The topmost message box on the running scene, if any.
    static MessageBox* current() { return DialogBox::current<MessageBox>(); }

    // While set, every new box of the class asks for a native advert under itself.
    static inline bool advState = false;
    // The largest visible panel height, taken at first use: the screen height less 500.
    static float maxVisibleHeight();

    MessageBox(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    const std::string& text() const { return text_; }
    // The text node in the inner panel.
    eng::Node* getTextNode() const { return textNode_.get(); }

  protected:
    struct Laid {
        eng::NodePtr node;
        eng::Size size;
    };
    // Makes the text node and gives the size it takes.
    virtual Laid layText(const Options& o, float width, float fontSize);
    virtual bool& advertFlag() { return advState; }
    // Centres the text node in the panel.
    virtual void centre(eng::Node& text, eng::Vec2 at);

    template <class Box>
    static std::shared_ptr<Box> showBox(Callback callback, eng::Node* parent, Options options);

  private:
    void requestAdvert();

    std::string text_;
    eng::NodePtr textNode_;
};

class MessageBoxEx : public MessageBox {
  public:
    static constexpr const char* kPath = "app.tools.MessageBoxEx";

    static std::shared_ptr<MessageBoxEx> show(Callback callback, eng::Node* parent,
                                              const std::string& markup, const Title& title = {},
                                              std::optional<int> style = std::nullopt,
                                              std::optional<float> fontSize = std::nullopt,
                                              std::optional<float> panelWidth = std::nullopt);
    static MessageBoxEx* current() { return DialogBox::current<MessageBoxEx>(); }

    // The flag of this class, apart from MessageBox's.
    static inline bool advState = false;

    using MessageBox::MessageBox;

  protected:
    Laid layText(const Options& o, float width, float fontSize) override;
    bool& advertFlag() override { return advState; }
    void centre(eng::Node& text, eng::Vec2 at) override;
};

}  // namespace fw
