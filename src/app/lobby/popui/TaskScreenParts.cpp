/*
 * Small helpers that look up a widget by path and act on it, doing nothing when it is absent, so
 * callers need no null checks of their own.
 */
#include "app/lobby/popui/TaskScreenParts.h"

#include <cmath>

#include "G.h"
#include "app/network/cmd.h"
#include "app/tools/Formatting.h"
#include "app/widgets/SoundMng.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"

namespace fw::taskui {

void setText(const eng::Node* root, std::string_view path, const std::string& text) {
    if (auto* t = find<eng::Text>(root, path)) t->setString(text);
}

std::string textOf(const eng::Node* root, std::string_view path) {
    auto* t = find<eng::Text>(root, path);
    return t ? t->getString() : std::string();
}

void setShown(const eng::Node* root, std::string_view path, bool shown) {
    if (auto* n = find(root, path)) n->setVisible(shown);
}

void onClick(eng::Widget* widget, std::function<void()> fn) {
    // A null widget is accepted, so the result of a failed find can be passed straight in.
    if (!widget) return;
    widget->setTouchEnabled(true);
    widget->addClickEventListener([fn = std::move(fn)](eng::Node*) {
        G::SoundMng().playEffect(ViewBase::kClickSound);
        fn();
    });
}

eng::Vec2 worldPos(const eng::Node& node) {
    return node.convertToWorldSpaceAR({0, 0});
}

std::string twoDigits(long long n) {
    // Negative numbers get no leading zero: 7 gives "07", -7 stays "-7".
    return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
}

std::string yuanText(double units) {
    constexpr double kUnitsPerFen = 100;
    // Cutting happens at the fen, before the division to yuan: 12345 units are 123.45 fen, cut to
    // 123, shown as "1.23元".
    return tools::plainNumber(std::floor(units / kUnitsPerFen) / 100) + "元";
}

void toastFailure(const NetReply& reply) {
    if (auto code = reply.errCode()) {
        G::app().showFadeOnTop(cmd::err(*code));
    } else {
        G::app().showFadeOnTop(cmd::socket(reply.code));
    }
}

}  // namespace fw::taskui
