/*
 * Gives the popups null-tolerant helpers for finding layout parts, binding taps and opening or
 * removing screens. Both tap functions end in bindTap and differ only in the click sound, so a
 * handler that plays its own sound needs the silent one. Removal and delayed callbacks rely on
 * shared and weak pointers to control how long a node lives.
 */
#include "app/lobby/popui/PersonalParts.h"

#include <exception>

#include "G.h"
#include "Log.h"
#include "app/login/LoginFrame.h"
#include "app/models/MainGame.h"
#include "app/tools/NodeTools.h"
#include "app/tools/Utilities.h"
#include "app/tools/ccfix.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw::personal {

namespace {

bool bindTap(const ViewBase& view, const char* name, std::function<void()> fn, bool mute) {
    auto* widget = partAs<eng::Widget>(view, name);
    // A missing part and a part that is not a widget look the same to the caller: false, and
    // nothing is bound.
    if (!widget) return false;
    ccfix::onClicked(
        *widget, [fn = std::move(fn)](eng::Widget&) { fn(); }, mute);
    return true;
}

}  // namespace

eng::Node* part(const ViewBase& view, const char* name) {
    return tools::seekChild(view.getResourceNode(), name);
}

bool onTap(const ViewBase& view, const char* name, std::function<void()> fn) {
    return bindTap(view, name, std::move(fn), false);
}

bool onTapSilent(const ViewBase& view, const char* name, std::function<void()> fn) {
    return bindTap(view, name, std::move(fn), true);
}

eng::NodePtr takeTemplate(eng::ListView& list, const char* name) {
    eng::NodePtr kept;
    if (eng::Node* found = list.getChildByName(name)) {
        // The owning pointer is taken before removal, otherwise the list could drop the last
        // reference. Passing false skips the cleanup, and detaching the template first keeps
        // removeAllItems from touching it.
        kept = found->self();
        list.removeChild(found, false);
    }
    list.removeAllItems();
    list.setScrollBarEnabled(false);
    return kept;
}

void dismiss(eng::Node& view) {
    tools::playPressButtonSound();
    // Holds the view until this function returns, since the parent may own the last other
    // reference.
    eng::NodePtr keep = view.self();
    view.removeFromParent();
}

bool closeOnTap(ViewBase& view, const char* name) {
    // The callback holds a weak pointer, so it neither keeps the view alive nor touches it once it
    // is gone.
    std::weak_ptr<eng::Node> weak = view.weak_from_this();
    return onTap(view, name, [weak] {
        if (auto self = weak.lock()) static_cast<ViewBase&>(*self).closeView();
    });
}

void logOut() {
    tools::playPressButtonSound();
    // Switched off before leaving, so that the login scene does not find automatic login still on.
    LoginFrame::setAutoLoginAccount(false);
    G::MainGame().onLoginOut();
}

ViewPtr openChild(eng::Node& parent, const std::string& path, const EventArgs& args) {
    // A screen that throws while being made is logged and reported as null, so a failed popup does
    // not unwind through the opener's tap handler.
    try {
        ViewPtr view = G::app().createView(path, args);
        if (view) parent.addChild(view, kChildDepth);
        return view;
    } catch (const std::exception& e) {
        log_error(e.what());
        return nullptr;
    }
}

}  // namespace fw::personal
