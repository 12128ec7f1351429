/*
 * Takes a mobile number and sends it through TaskDataMgr as a first binding or as a change of the
 * bound one. onCreate builds the edit box and wires the two buttons; onBind checks the number,
 * sends it and handles the reply, which may come after the popup is gone. Both a successful reply
 * and onClose send kChangePhoneState, but only onClose runs the callback set from outside.
 */
#include "app/lobby/popui/Bindphoneview.h"

#include "G.h"
#include "app/lobby/popui/PhoneRule.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/EditBoxReplacement.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<Bindphoneview> registration(Bindphoneview::kPath);

constexpr const char* kPanel = "Panel_bindview";
constexpr int kBind = 1, kChange = 2;
// What the phone lines hear from this popup: no kind.
constexpr int kNoKind = 0;

TaskDataMgr& tasks() {
    return G::MainGame().get<TaskDataMgr>();
}

}  // namespace

Bindphoneview::Bindphoneview(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

eng::Widget* Bindphoneview::bindButton() const {
    return taskui::find<eng::Widget>(getResourceNode(), std::string(kPanel) + ".Button_ok");
}

void Bindphoneview::onCreate(const EventArgs& args) {
    eng::Node* panel = taskui::find(getResourceNode(), kPanel);
    if (!panel) return;
    const Json kind = args.json(0);
    // Only the number 1 selects the binding title; a missing or non-numeric argument falls to the
    // change title. The type is tested first so that get<double> is never asked of another kind of
    // value.
    const bool binding = kind.is_number() && kind.get<double>() == kBind;
    taskui::setShown(panel, "Image_4", binding);
    taskui::setShown(panel, "Image_5", !binding);
    auto* node = taskui::find(panel, "Image_bg.TextField_2");
    if (auto field = node ? std::dynamic_pointer_cast<eng::TextField>(node->self()) : nullptr) {
        tools::EditBoxRecord record;
        record.textField = field;
        record.inputMode = eng::EditBox::InputMode::NUMERIC;
        box_ = tools::temptToEditBox1(record);
        // Each editing starts from an empty entry.
        if (box_) {
            tools::bindEditBoxHandler(*box_, [](const std::string& event, eng::EditBox& b) {
                if (event == "began") b.setText("");
            });
        }
    }
    taskui::onClick(bindButton(), [this] { onBind(); });
    taskui::onClick(taskui::find<eng::Widget>(panel, "Button_bindclose"), [this] { onClose(); });
}

void Bindphoneview::onBind() {
    eng::Widget* button = bindButton();
    // Blocks a second tap while a request is under way. Each failure path has to switch touch on
    // again; success leaves it off because the view closes.
    if (button) button->setTouchEnabled(false);
    const std::string number = box_ ? box_->getText() : std::string();
    if (auto error = PhoneRule::check(number, kHint)) {
        G::app().showFadeOnTop(*error);
        if (button) button->setTouchEnabled(true);
        return;
    }
    // The request kind follows the number held now, not the argument that chose the title in
    // onCreate: phonenum 0 sends 1, anything above 0 sends 2.
    const int kind = tasks().phonenum > 0 ? kChange : kBind;
    std::weak_ptr<eng::Node> weak = self();
    tasks().sendBindPhone(kind, number, [weak, kind](const NetReply& reply) {
        // The locked pointer keeps the view alive for the whole callback. When the view is already
        // gone, view is null, yet the toast and the notification still go out, since the binding
        // changed on the server all the same.
        auto node = weak.lock();
        auto* view = static_cast<Bindphoneview*>(node.get());
        if (!reply.data) {
            taskui::toastFailure(reply);
            if (eng::Widget* b = view ? view->bindButton() : nullptr) b->setTouchEnabled(true);
            return;
        }
        G::app().showFadeOnTop(kind == kChange ? kChanged : kBound);
        G::app().notify(kChangePhoneState, kNoKind);
        if (view) view->closeView();
    });
}

void Bindphoneview::onClose() {
    // The exchange empties onClose_ before the call, so a callback that leads back here is not run
    // twice.
    if (auto done = std::exchange(onClose_, nullptr)) done();
    G::app().notify(kChangePhoneState, kNoKind);
    closeView();
}

}  // namespace fw
