// The message box. (Least form until the UI kit builds it: the text goes to the log.)
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace eng {
class Node;
}

namespace fw {

enum MsgBoxStyle : int { BtnOkay = 0, BtnOkCancel = 1, BtnAgree = 2, BtnAgreeRefuse = 3 };

namespace MessageBox {

// Receives true for OK, false for Cancel, nothing for a tap outside; returning true keeps
// the box open.
using Callback = std::function<bool(std::optional<bool>)>;

void show(Callback callback, eng::Node* parent, const std::string& text,
          const std::string& title = {}, std::optional<int> style = std::nullopt);

}  // namespace MessageBox
}  // namespace fw
