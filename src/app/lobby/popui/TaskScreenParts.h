// What the task, clock-in and sign-in screens share: finding widgets by path, writing their
// texts, binding a cloned control to a handler with the click sound, world positions as
// the reward flight takes them, and the toast of a failed socket reply.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/network/NetReply.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace eng {
class Widget;
}

namespace fw::taskui {

// The descendant along the dotted path, as a T; nullptr when missing or of another kind.
template <class T = eng::Node>
T* find(const eng::Node* root, std::string_view path) {
    return root ? dynamic_cast<T*>(root->getChildByPath(path)) : nullptr;
}

// Writes the text of the Text widget at the path, when there is one.
void setText(const eng::Node* root, std::string_view path, const std::string& text);
// The Text widget's text at the path; empty when there is none.
std::string textOf(const eng::Node* root, std::string_view path);
// Shows or hides the node at the path, when there is one.
void setShown(const eng::Node* root, std::string_view path, bool shown);

// Makes the widget call `fn` on a click, after the click sound.
void onClick(eng::Widget* widget, std::function<void()> fn);

// The world position of the node's anchor point.
eng::Vec2 worldPos(const eng::Node& node);

// A number below 10 with a leading "0", else as it is.
std::string twoDigits(long long n);

// An amount of 10000 units to the yuan in yuan: cut to the fen, in its shortest form, with
// "元" (5000 reads "0.5元", 1999 "0.19元").
std::string yuanText(double units);

// Toasts what a reply without data says: the server's error text when it carries a code,
// else the connection's text.
void toastFailure(const NetReply& reply);

}  // namespace fw::taskui
