// The message box. (Least form until the UI kit builds it: a node named "MessageBox" that
// holds its text, title and style and takes presses, placed on the parent or else on the
// running scene; it draws nothing yet, and its text goes to the log.)
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Node.h"

namespace fw {

enum MsgBoxStyle : int { BtnOkay = 0, BtnOkCancel = 1, BtnAgree = 2, BtnAgreeRefuse = 3 };

class MessageBox : public eng::Node {
  public:
    static constexpr const char* kNodeName = "MessageBox";
    // Depth on the running scene, and inside a parent.
    static constexpr int kSceneDepth = 9999;
    static constexpr int kParentDepth = 666;

    // Receives true for OK, false for Cancel, nothing for a tap outside; returning true
    // keeps the box open.
    using Callback = std::function<bool(std::optional<bool>)>;

    // Shows a box on the parent, or on the running scene without one (nothing without
    // either); OK only when no style is given.
    static std::shared_ptr<MessageBox> show(Callback callback, eng::Node* parent,
                                            const std::string& text, const std::string& title = {},
                                            std::optional<int> style = std::nullopt);
    // The topmost box on the running scene, if any.
    static MessageBox* current();

    const std::string& text() const { return text_; }
    const std::string& title() const { return title_; }
    int style() const { return style_; }

    // A press of OK (true), Cancel (false) or outside the box (nothing).
    void press(std::optional<bool> choice);
    void closeView();

  private:
    Callback callback_;
    std::string text_;
    std::string title_;
    int style_ = BtnOkay;
};

}  // namespace fw
